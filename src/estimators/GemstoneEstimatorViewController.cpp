#include "estimators/GemstoneEstimatorViewController.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

GemstoneEstimatorViewController::GemstoneEstimatorViewController(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GemstoneEstimatorViewController"));
    txtfLength = new QLineEdit(this);
    txtfWidth = new QLineEdit(this);
    txtfDepth = new QLineEdit(this);
    tableView = new QTableWidget(0, 1, this);
    tableView->setHorizontalHeaderLabels({tr("Matching gemstones")});

    auto* form = new QFormLayout;
    form->addRow(tr("Length"), txtfLength);
    form->addRow(tr("Width"), txtfWidth);
    form->addRow(tr("Depth"), txtfDepth);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(tableView, 1);
}

void GemstoneEstimatorViewController::measurementEntered(DimensionType, const QString&) {}
void GemstoneEstimatorViewController::clearMeasurements() {}

void GemstoneEstimatorViewController::updateShape(const Shape& newShape)
{
    shape = newShape;
}

void GemstoneEstimatorViewController::updateSpecificGravity(const QString&) {}

QString GemstoneEstimatorViewController::concatenatedStones()
{
    return QString();
}
