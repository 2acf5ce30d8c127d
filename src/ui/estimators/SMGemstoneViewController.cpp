#include "ui/estimators/SMGemstoneViewController.h"

#include "core/Alert.h"
#include "ui/widgets/FocusAwareTextField.h"
#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"
#include "core/NumericText.h"
#include "core/AppData.h"
#include "ui/estimators/DimensionFields.h"
#include "core/EstimatorAlert.h"
#include "core/GemstoneEstimatorSharedValues.h"
#include "ui/estimators/GemstoneSpecificationDelegate.h"
#include "core/SgEstimator.h"
#include "core/Record.h"

#include <QComboBox>
#include <QDebug>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Background of the locked length field: 236/255 grey, opaque.
const QColor lockedFieldColour = QColor::fromRgbF(236 / 255.0f, 236 / 255.0f, 236 / 255.0f, 1.0f);

GemstoneEstimatorSharedValues& sharedValues()
{
    return GemstoneEstimatorSharedValues::shared();
}

void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

void showWarning(const char* message)
{
    showAlert(QString::fromLatin1(EstimatorMessages::warningTitle), QString::fromLatin1(message), AlertStyle::Warning);
}

} // namespace

SMGemstoneViewController::SMGemstoneViewController(QWidget* parent)
    : QWidget(parent), decimalSeparator(NumericText::localeDecimalSeparator()), m_shapes(AppData::shared().gemStoneShapes())
{
    setObjectName(QStringLiteral("SMGemstoneViewController"));
    buildLayout();

    // Loading: observers, focus delegates, then the shape list with its first entry chosen.
    subscribe();
    for (FocusAwareTextField* field : {txtfLength, txtfWidth, txtfDepth})
        field->setFocusAwareDelegate(this);
    fillShapes();
}

void SMGemstoneViewController::buildLayout()
{
    const auto caption = [this](const QString& text) {
        auto* label = new QLabel(text, this);
        label->setMinimumWidth(72);
        return label;
    };
    const auto unit = [this](const QString& text) { return new QLabel(text, this); };

    dropdownShape = new QComboBox(this);
    dropdownShape->setObjectName(QStringLiteral("dropdownShape"));
    lblLength = caption(tr("Length"));
    lblWidth = caption(tr("Width"));
    lblLengthSIUnit = unit(tr("mm"));
    txtfLength = new FocusAwareTextField(this);
    txtfWidth = new FocusAwareTextField(this);
    txtfDepth = new FocusAwareTextField(this);
    txtfWeight = new QLineEdit(this);
    txtfSG = new QLineEdit(this);
    txtfLength->setObjectName(QStringLiteral("txtfLength"));
    txtfWidth->setObjectName(QStringLiteral("txtfWidth"));
    txtfDepth->setObjectName(QStringLiteral("txtfDepth"));
    txtfWeight->setObjectName(QStringLiteral("txtfWeight"));
    txtfSG->setObjectName(QStringLiteral("txtfSG"));
    txtfWeight->setToolTip(tr("Weight of the stone in carats; Enter calculates"));
    txtfSG->setToolTip(tr("Specific gravity computed from the weight and the dimensions"));

    // The result is what the user came for: large and easy to read.
    QFont resultFont = txtfSG->font();
    resultFont.setPointSizeF(resultFont.pointSizeF() * 1.6);
    resultFont.setBold(true);
    txtfSG->setFont(resultFont);
    txtfSG->setMinimumHeight(QFontMetrics(resultFont).height() + 12);

    btnCalculate = new QPushButton(tr("Calculate"), this);
    btnCalculate->setObjectName(QStringLiteral("btnCalculate"));
    btnCalculate->setMinimumHeight(32);

    const auto heading = [this](const QString& text) {
        auto* label = new QLabel(text, this);
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        return label;
    };
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    // One grid for all rows, so that captions, fields and units line up.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 10, 12, 10);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    grid->setColumnStretch(1, 1);
    int row = 0;
    const auto addRow = [&](QWidget* label, QWidget* field, QWidget* unitLabel) {
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1, 1, unitLabel ? 1 : 2);
        if (unitLabel)
            grid->addWidget(unitLabel, row, 2);
        ++row;
    };
    grid->addWidget(heading(tr("Gemstone Estimator")), row++, 0, 1, 3);
    addRow(caption(tr("Shape")), dropdownShape, nullptr);
    grid->addWidget(heading(tr("Measurements")), row++, 0, 1, 3);
    addRow(lblLength, txtfLength, lblLengthSIUnit);
    addRow(lblWidth, txtfWidth, unit(tr("mm")));
    addRow(caption(tr("Depth")), txtfDepth, unit(tr("mm")));
    addRow(caption(tr("Weight")), txtfWeight, unit(tr("ct")));
    grid->addWidget(btnCalculate, row++, 0, 1, 3);
    grid->addWidget(line, row++, 0, 1, 3);
    grid->addWidget(heading(tr("Specific Gravity")), row++, 0, 1, 3);
    addRow(caption(tr("S.G.")), txtfSG, unit(QString()));
    grid->setRowStretch(row, 1);

    for (QLineEdit* field : {static_cast<QLineEdit*>(txtfLength), static_cast<QLineEdit*>(txtfWidth),
                             static_cast<QLineEdit*>(txtfDepth), txtfWeight, txtfSG}) {
        field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        connect(field, &QLineEdit::textEdited, this, [this, field] { controlTextDidChange(field); });
    }
    connect(btnCalculate, &QPushButton::clicked, this, &SMGemstoneViewController::calculateAction);
    // Enter in the weight field, typically the last input, calculates.
    connect(txtfWeight, &QLineEdit::returnPressed, this, [this] {
        if (btnCalculate->isEnabled())
            calculateAction();
    });

    setTabOrder(dropdownShape, txtfLength);
    setTabOrder(txtfLength, txtfWidth);
    setTabOrder(txtfWidth, txtfDepth);
    setTabOrder(txtfDepth, txtfWeight);
    setTabOrder(txtfWeight, btnCalculate);
    setTabOrder(btnCalculate, txtfSG);
}

void SMGemstoneViewController::subscribe()
{
    dimensionFields().mirror(this);
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, NotificationNames::ClearAllFields, [this](const QVariant&) { resetValue(); });
    center.addObserver(this, NotificationNames::AddReport2, [this](const QVariant&) { addRecord2(); });
}

void SMGemstoneViewController::fillShapes()
{
    {
        const QSignalBlocker quiet(dropdownShape);
        dropdownShape->clear();
        for (const Shape& shape : m_shapes)
            dropdownShape->addItem(shape.name);
        dropdownShape->setCurrentIndex(-1);
    }
    // A selection made here is reported like a user's: the first shape is chosen at once.
    connect(dropdownShape, &QComboBox::currentIndexChanged, this, &SMGemstoneViewController::comboBoxSelectionDidChange);
    dropdownShape->setCurrentIndex(0);
}

bool SMGemstoneViewController::event(QEvent* event)
{
    // The delegate is wired after this menu is created; the first time the menu is placed in the
    // home screen, its detail view learns the shape chosen at load.
    if (event->type() == QEvent::ParentChange && delegate && delegate != m_delegateToldShape && m_selectedShape
        && DimensionFields::homeScreenOf(this)) {
        m_delegateToldShape = delegate;
        delegate->updateShape(*m_selectedShape);
    }
    return QWidget::event(event);
}

// ---- shape ---------------------------------------------------------------------------------

void SMGemstoneViewController::comboBoxSelectionDidChange()
{
    const int index = dropdownShape->currentIndex();
    // Nothing selected (the list being emptied): no shape is chosen.
    if (index < 0 || index >= m_shapes.size())
        return;
    setSelectedShape(m_shapes.at(index));
}

void SMGemstoneViewController::setSelectedShape(const Shape& shape)
{
    m_selectedShape = shape;
    setLengthFieldEnabled(true);
    resetValue();

    const ShapeLabels::SideMenu labels = ShapeLabels::forSideMenu(shape);
    if (labels.recognised) {
        if (!labels.lengthEnabled)
            setLengthFieldEnabled(false);
        lblLength->setText(labels.lengthLabel);
        lblWidth->setText(labels.widthLabel);
    }
    if (delegate) {
        m_delegateToldShape = delegate;
        delegate->updateShape(shape);
    }
    for (QLineEdit* field : {static_cast<QLineEdit*>(txtfLength), static_cast<QLineEdit*>(txtfWidth),
                             static_cast<QLineEdit*>(txtfDepth)})
        field->clearFocus();
}

void SMGemstoneViewController::setLengthFieldEnabled(bool enabled)
{
    m_lengthEditable = enabled;
    // Unlocking does not wake the field while the whole menu is switched off (gauge not connected).
    txtfLength->setEnabled(enabled && dropdownShape->isEnabled());
    const QColor text = enabled ? QColor(Qt::black) : QColor(Qt::gray);
    setTextColour(lblLength, text);
    setTextColour(lblLengthSIUnit, text);
    QPalette field = txtfLength->palette();
    if (enabled) {
        field.setColor(QPalette::Active, QPalette::Base, Qt::white);
        field.setColor(QPalette::Inactive, QPalette::Base, Qt::white);
        field.setColor(QPalette::Disabled, QPalette::Base, palette().color(QPalette::Disabled, QPalette::Base));
    } else {
        field.setColor(QPalette::Base, lockedFieldColour);
    }
    txtfLength->setPalette(field);
}

// ---- fields --------------------------------------------------------------------------------

void SMGemstoneViewController::resetValue()
{
    sharedValues().clear();
    txtfWeight->clear();
    txtfSG->clear();
}

DimensionFields SMGemstoneViewController::dimensionFields() const
{
    return DimensionFields(sharedValues(), txtfLength, txtfWidth, txtfDepth);
}

void SMGemstoneViewController::controlTextDidChange(QLineEdit* field)
{
    if (dimensionFields().storeTypedText(field))
        return;
    if (field == txtfSG || field == txtfWeight) {
        const QString kept = NumericText::applyNumberFieldRule(field->text(), field == txtfWeight, decimalSeparator);
        if (kept != field->text())
            field->setText(kept);
    } else {
        qInfo().noquote() << "unsupported";
    }
}

void SMGemstoneViewController::textFieldDidGainFocus(FocusAwareTextField* field)
{
    dimensionFields().selectReadingField(DimensionFields::readingPanelOf(this), field, !isLengthEditable());
}

// ---- calculation ---------------------------------------------------------------------------

void SMGemstoneViewController::calculateAction()
{
    SgInput input;
    input.shape = m_selectedShape;
    input.length = sharedValues().length();
    input.width = sharedValues().width();
    input.depth = sharedValues().depth();
    input.lengthEnabled = isLengthEditable();
    input.lengthField = txtfLength->text();
    input.widthField = txtfWidth->text();
    input.depthField = txtfDepth->text();
    input.weightField = txtfWeight->text();
    input.decimalSeparator = decimalSeparator;

    const SgResult result = SgEstimator::calculate(input);
    if (result.alert) {
        showAlert(result.alert->title, result.alert->message, AlertStyle::Warning);
        return;
    }
    txtfSG->setText(result.displayText);
    m_calculatedInputs = calculationInputs();
    if (delegate)
        delegate->updateSpecificGravity(result.sgText);
}

QStringList SMGemstoneViewController::calculationInputs() const
{
    return {m_selectedShape ? m_selectedShape->name : QString(), txtfLength->text(), txtfWidth->text(),
            txtfDepth->text(), txtfWeight->text()};
}

// ---- report record -------------------------------------------------------------------------

bool SMGemstoneViewController::recordFieldsComplete()
{
    if (isLengthEditable() && txtfLength->text().isEmpty())
        return false;
    for (const QLineEdit* field : {static_cast<QLineEdit*>(txtfWidth), static_cast<QLineEdit*>(txtfDepth), txtfWeight}) {
        if (field->text().isEmpty())
            return false;
    }
    return !delegate || !delegate->concatenatedStones().isEmpty();
}

void SMGemstoneViewController::addRecord2()
{
    if (!recordFieldsComplete()) {
        showWarning(EstimatorMessages::insertAllValues);
        return;
    }
    // The matches name the stone that was calculated; a record of other measurements under those
    // names would be wrong.
    if (delegate && m_calculatedInputs != calculationInputs()) {
        showAlert(QString::fromLatin1(EstimatorMessages::warningTitle),
                  tr("The values have changed since the last calculation. Please press Calculate again."),
                  AlertStyle::Warning);
        return;
    }

    qInfo().noquote() << "Creating record in gemstone estimator....";
    auto record = RecordPtr::create();
    record->id = QStringLiteral("hi");
    if (delegate)
        record->stoneName = delegate->concatenatedStones();
    if (m_selectedShape)
        record->shape = m_selectedShape->name;
    record->depth = txtfDepth->text();
    record->weight = txtfWeight->text();
    switch (shapeGroupForName(m_selectedShape ? m_selectedShape->name : QString())) {
    case ShapeGroup::Straight:
        record->length = txtfLength->text();
        record->width = txtfWidth->text();
        break;
    case ShapeGroup::Oval:
        record->maxDia = txtfLength->text();
        record->minDia = txtfWidth->text();
        break;
    case ShapeGroup::Round:
        record->diameter = txtfWidth->text();
        break;
    case ShapeGroup::Unknown:
        qInfo().noquote() << "unsupportabe shape";
        break;
    }

    NotificationCenter::defaultCenter().post(NotificationNames::UpdateRecordList, QVariant::fromValue(record));
    showAlert(QStringLiteral("Success"), QStringLiteral("Successfully add to report"), AlertStyle::Warning);
}
