#include "ui/estimators/WeightEstimatorDetail.h"

#include "core/app/DimensionValues.h"
#include "ui/widgets/DimensionFields.h"
#include "ui/widgets/FocusAwareTextField.h"
#include "ui/widgets/ShapePicture.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

WeightEstimatorDetail::WeightEstimatorDetail(DimensionValues& dimensions, QWidget* parent)
    : QWidget(parent), m_dimensions(dimensions)
{
    setObjectName(QStringLiteral("WeightEstimatorDetail"));
    buildLayout();

    // Loading: the mirrored dimensions, then the values emptied (which empties every view of them).
    auto* fields = new DimensionFields(dimensions, txtfLength, txtfWidth, txtfDepth, this);
    connect(fields, &DimensionFields::readingDimensionSelected, this,
            &WeightEstimatorDetail::readingDimensionSelected);
    dimensions.clear();
}

void WeightEstimatorDetail::buildLayout()
{
    // The picture takes the room the fields leave.
    shapeImageView = new ShapePicture(this);
    shapeImageView->setObjectName(QStringLiteral("shapeImageView"));
    shapeImageView->setMargin(12);
    shapeImageView->setMinimumSize(200, 160);
    shapeImageView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    lblShapeName = new QLabel(this);
    lblShapeName->setAlignment(Qt::AlignCenter);
    QFont titleFont = lblShapeName->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    titleFont.setBold(true);
    lblShapeName->setFont(titleFont);

    lblLength = new QLabel(tr("Length"), this);
    lblWidth = new QLabel(tr("Width"), this);
    lblDepth = new QLabel(tr("Depth"), this);
    txtfLength = new FocusAwareTextField(this);
    txtfLength->setObjectName(QStringLiteral("txtfLength"));
    txtfWidth = new FocusAwareTextField(this);
    txtfWidth->setObjectName(QStringLiteral("txtfWidth"));
    txtfDepth = new FocusAwareTextField(this);
    txtfDepth->setObjectName(QStringLiteral("txtfDepth"));

    QFont fieldFont = txtfLength->font();
    fieldFont.setPointSizeF(fieldFont.pointSizeF() * 1.25);
    const std::pair<QLabel*, FocusAwareTextField*> rows[] = {
        {lblLength, txtfLength}, {lblWidth, txtfWidth}, {lblDepth, txtfDepth}};
    for (const auto& [label, field] : rows) {
        label->setFont(fieldFont);
        label->setBuddy(field);
        label->setMinimumWidth(
            QFontMetrics(fieldFont).horizontalAdvance(QStringLiteral("Diameter")) + 16);
        field->setFont(fieldFont);
        field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        field->setFixedWidth(140);
    }

    const auto slotRow = [&fieldFont](QLabel* label, QLineEdit* field, QWidget* row) {
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(label);
        layout->addWidget(field);
        auto* unit = new QLabel(tr("mm"), row);
        unit->setFont(fieldFont);
        layout->addWidget(unit);
        return row;
    };
    // The length caption and field share one row so that Round can hide both.
    lengthStackView = slotRow(lblLength, txtfLength, new QWidget(this));
    lengthStackView->setObjectName(QStringLiteral("lengthStackView"));

    auto* fields = new QVBoxLayout;
    fields->setSpacing(10);
    fields->addWidget(lengthStackView);
    fields->addWidget(slotRow(lblWidth, txtfWidth, new QWidget(this)));
    fields->addWidget(slotRow(lblDepth, txtfDepth, new QWidget(this)));

    auto* centred = new QHBoxLayout;
    centred->addStretch(1);
    centred->addLayout(fields);
    centred->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 24);
    layout->setSpacing(12);
    layout->addWidget(lblShapeName);
    layout->addWidget(shapeImageView, 1);
    layout->addLayout(centred);
}

// ---- shape --------------------------------------------------------------------------------

void WeightEstimatorDetail::setShape(const std::optional<Shape>& newShape)
{
    m_shape = newShape;
    lengthStackView->show();
    const ShapeLabels::DetailView labels = ShapeLabels::forDetailView(m_shape);
    if (m_shape) {
        shapeImageView->setResource(QStringLiteral(":/shapes/%1.svg").arg(m_shape->imageName));
        lblShapeName->setText(m_shape->name);
    }
    if (labels.recognised) {
        lblLength->setText(labels.length);
        lblWidth->setText(labels.width);
        lblDepth->setText(labels.depth);
        if (labels.hideLengthRow)
            lengthStackView->hide();
    }
    for (QLineEdit* field : {txtfLength, txtfWidth, txtfDepth})
        field->clearFocus();
}

QString WeightEstimatorDetail::shapeImageResource() const
{
    return shapeImageView->resource();
}

// ---- readings ------------------------------------------------------------------------------

void WeightEstimatorDetail::measurementEntered(DimensionType dimension, const QString& value)
{
    qInfo().noquote() << "Enter in Weight";
    qInfo().noquote() << dimensionTypeName(dimension);
    qInfo().noquote() << value;
    m_dimensions.assignReading(dimension, value);
}
