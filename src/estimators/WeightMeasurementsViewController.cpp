#include "estimators/WeightMeasurementsViewController.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

WeightMeasurementsViewController::WeightMeasurementsViewController(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("WeightMeasurementsViewController"));
    shapeImageView = new QLabel(this);
    shapeImageView->setAlignment(Qt::AlignCenter);
    shapeImageView->setMinimumSize(240, 240);

    lblLength = new QLabel(tr("Length"), this);
    lblWidth = new QLabel(tr("Width"), this);
    lblDepth = new QLabel(tr("Depth"), this);
    txtfLength = new QLineEdit(this);
    txtfWidth = new QLineEdit(this);
    txtfDepth = new QLineEdit(this);

    lengthStackView = new QWidget(this);
    auto* lengthRow = new QHBoxLayout(lengthStackView);
    lengthRow->setContentsMargins(0, 0, 0, 0);
    lengthRow->addWidget(lblLength);
    lengthRow->addWidget(txtfLength, 1);

    auto* fields = new QFormLayout;
    fields->addRow(lengthStackView);
    fields->addRow(lblWidth, txtfWidth);
    fields->addRow(lblDepth, txtfDepth);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(shapeImageView, 1);
    layout->addLayout(fields);
    layout->addStretch(1);
}

void WeightMeasurementsViewController::measurementEntered(DimensionType dimension, const QString& value)
{
    QLineEdit* const target[] = {txtfLength, txtfWidth, txtfDepth};
    target[int(dimension)]->setText(value);
}

void WeightMeasurementsViewController::clearMeasurements()
{
    for (QLineEdit* field : {txtfLength, txtfWidth, txtfDepth})
        field->clear();
}

void WeightMeasurementsViewController::updateShape(const Shape& newShape)
{
    shape = newShape;
}

void WeightMeasurementsViewController::updateGemstone(const Gemstone&) {}
void WeightMeasurementsViewController::updateWeight(const QString&) {}
void WeightMeasurementsViewController::updatePrice(const QString&) {}
void WeightMeasurementsViewController::updatePricePerCarat(const QString&) {}
void WeightMeasurementsViewController::addRecordRequested(const RecordPtr&) {}
void WeightMeasurementsViewController::removeRecordRequested() {}
