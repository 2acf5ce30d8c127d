#include "ui/estimators/WeightMeasurementsViewController.h"

#include "ui/widgets/FocusAwareTextField.h"
#include "ui/home/MeasurementsViewController.h"
#include "ui/estimators/DimensionFields.h"
#include "core/WeightEstimatorSharedValues.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace {

// Draws a vector picture as large as the widget allows, in proportion and centred.
class ShapePicture : public QWidget
{
public:
    explicit ShapePicture(QWidget* parent) : QWidget(parent)
    {
        setMinimumSize(200, 160);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    QString resource() const { return m_resource; }

    void setResource(const QString& resource)
    {
        m_resource = resource;
        m_renderer.load(resource);
        if (!m_renderer.isValid())
            qWarning().noquote() << "missing shape picture" << resource;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_renderer.isValid())
            return;
        const QRect area = rect().adjusted(12, 12, -12, -12);
        QSize size = m_renderer.defaultSize();
        if (size.isEmpty())
            size = area.size();
        size.scale(area.size(), Qt::KeepAspectRatio);
        QRect target(QPoint(0, 0), size);
        target.moveCenter(area.center());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        m_renderer.render(&painter, target);
    }

private:
    QSvgRenderer m_renderer;
    QString m_resource;
};

} // namespace

WeightMeasurementsViewController::WeightMeasurementsViewController(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("WeightMeasurementsViewController"));
    buildLayout();

    // Loading: observers, the shared dimensions emptied (which empties both views), delegates.
    dimensionFields().mirror(this);
    clearMeasurements();
    for (FocusAwareTextField* field : {txtfLength, txtfWidth, txtfDepth}) {
        field->setFocusAwareDelegate(this);
        connect(field, &QLineEdit::textEdited, this, [this, field] { controlTextDidChange(field); });
    }
}

void WeightMeasurementsViewController::buildLayout()
{
    auto* picture = new ShapePicture(this);
    picture->setObjectName(QStringLiteral("shapeImageView"));
    shapeImageView = picture;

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
        label->setMinimumWidth(QFontMetrics(fieldFont).horizontalAdvance(QStringLiteral("Diameter")) + 16);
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

DimensionFields WeightMeasurementsViewController::dimensionFields() const
{
    return DimensionFields(WeightEstimatorSharedValues::shared(), txtfLength, txtfWidth, txtfDepth);
}

// ---- shape --------------------------------------------------------------------------------

void WeightMeasurementsViewController::setShape(const std::optional<Shape>& newShape)
{
    m_shape = newShape;
    if (MeasurementsViewController* panel = DimensionFields::embeddedReadingPanel(this))
        panel->setSelectedShape(m_shape);
    lengthStackView->show();
    const ShapeLabels::DetailView labels = ShapeLabels::forDetailView(m_shape);
    if (m_shape) {
        static_cast<ShapePicture*>(shapeImageView)->setResource(QStringLiteral(":/shapes/%1.svg").arg(m_shape->imageName));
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

QString WeightMeasurementsViewController::shapeImageResource() const
{
    return static_cast<const ShapePicture*>(shapeImageView)->resource();
}

// ---- shared values ------------------------------------------------------------------------

void WeightMeasurementsViewController::controlTextDidChange(QLineEdit* field)
{
    if (!dimensionFields().storeTypedText(field))
        qInfo().noquote() << "unsupported";
}

// ---- focus and readings -------------------------------------------------------------------

void WeightMeasurementsViewController::textFieldDidGainFocus(FocusAwareTextField* field)
{
    dimensionFields().selectReadingField(DimensionFields::embeddedReadingPanel(this), field,
                                         lengthStackView->isHidden());
}

void WeightMeasurementsViewController::measurementEntered(DimensionType dimension, const QString& value)
{
    qInfo().noquote() << "Enter in Weight";
    qInfo().noquote() << dimensionTypeName(dimension);
    qInfo().noquote() << value;
    dimensionFields().enter(dimension, value);
}

void WeightMeasurementsViewController::clearMeasurements()
{
    WeightEstimatorSharedValues::shared().clear();
}

// ---- side menu reports --------------------------------------------------------------------

void WeightMeasurementsViewController::updateShape(const Shape& newShape)
{
    setShape(newShape);
}

// The detail view shows only the shape and the dimensions; the rest is the report's business.
void WeightMeasurementsViewController::updateGemstone(const Gemstone&) {}
void WeightMeasurementsViewController::updateWeight(const QString&) {}
void WeightMeasurementsViewController::updatePrice(const QString&) {}
void WeightMeasurementsViewController::updatePricePerCarat(const QString&) {}
void WeightMeasurementsViewController::addRecordRequested(const RecordPtr&) {}
void WeightMeasurementsViewController::removeRecordRequested() {}
