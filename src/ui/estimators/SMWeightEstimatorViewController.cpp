#include "ui/estimators/SMWeightEstimatorViewController.h"

#include "core/Alert.h"
#include "ui/widgets/FocusAwareTextField.h"
#include "core/Global.h"
#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"
#include "core/NumericText.h"
#include "core/AppData.h"
#include "ui/estimators/DimensionFields.h"
#include "ui/estimators/GemstoneWeightDelegate.h"
#include "core/WeightEstimator.h"
#include "core/WeightEstimatorSharedValues.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDebug>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int roundIndex = int(ShapeType::Round);

WeightEstimatorSharedValues& sharedValues()
{
    return WeightEstimatorSharedValues::shared();
}

void setTextIfChanged(QLineEdit* field, const QString& text)
{
    // Rewriting the same text would move the caret of the field being typed in.
    if (field->text() != text)
        field->setText(text);
}

void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

QLabel* sectionHeading(const QString& text, QWidget* parent)
{
    auto* heading = new QLabel(text, parent);
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    return heading;
}

// A field with its unit caption on the right.
QHBoxLayout* withUnit(QLineEdit* field, QLabel* unit)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(field, 1);
    unit->setMinimumWidth(24);
    row->addWidget(unit);
    return row;
}

} // namespace

SMWeightEstimatorViewController::SMWeightEstimatorViewController(QWidget* parent)
    : QWidget(parent), decimalSeparator(NumericText::localeDecimalSeparator())
{
    setObjectName(QStringLiteral("SMWeightEstimatorViewController"));
    m_shapes = AppData::shared().weightShapes();
    m_gemstones = AppData::shared().gemstones();
    buildLayout();

    // Loading: observers, the reading shown as zero, delegates, the length slot and a reset, then
    // the lists with their first entries chosen (each choice goes through the selection handler).
    dimensionFields().mirror(this);
    auto& center = NotificationCenter::defaultCenter();
    center.addObserver(this, NotificationNames::ClearAllFields, [this](const QVariant&) { resetValue(); });
    center.addObserver(this, NotificationNames::AddReport, [this](const QVariant&) { addRecord(); });

    Global::shared().set_usb_device_reading(QStringLiteral("0") + decimalSeparator + QStringLiteral("00"));
    for (FocusAwareTextField* field : {txfLength, txtfDiameter, txtfDepth})
        field->setFocusAwareDelegate(this);
    connectControls();

    setLengthSlotEnabled(true);
    resetValue();
    fillComboBoxes();
}

// ---- layout -------------------------------------------------------------------------------

void SMWeightEstimatorViewController::buildLayout()
{
    dropdownGemstone = new QComboBox(this);
    dropdownGemstone->setObjectName(QStringLiteral("dropdownGemstone"));
    // Typing jumps to a catalogue stone; a typed name is never added to the list.
    dropdownGemstone->setEditable(true);
    dropdownGemstone->setInsertPolicy(QComboBox::NoInsert);
    dropdownGemstone->setMaxVisibleItems(20);
    dropdownGemstone->setToolTip(tr("Species of the stone: type to search the catalogue"));
    auto* completer = new QCompleter(dropdownGemstone->model(), dropdownGemstone);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    dropdownGemstone->setCompleter(completer);

    dropdownShape = new QComboBox(this);
    dropdownShape->setObjectName(QStringLiteral("dropdownShape"));
    dropdownShape->setMaxVisibleItems(int(m_shapes.size()));

    lblLength = new QLabel(tr("Length"), this);
    lblDiameter = new QLabel(tr("Width"), this);
    auto* lblDepth = new QLabel(tr("Depth"), this);
    lblLengthSIUnit = new QLabel(tr("mm"), this);
    txfLength = new FocusAwareTextField(this);
    txfLength->setObjectName(QStringLiteral("txfLength"));
    txtfDiameter = new FocusAwareTextField(this);
    txtfDiameter->setObjectName(QStringLiteral("txtfDiameter"));
    txtfDepth = new FocusAwareTextField(this);
    txtfDepth->setObjectName(QStringLiteral("txtfDepth"));
    txtfDepth->setToolTip(tr("Depth in mm; Enter calculates"));
    lblLength->setBuddy(txfLength);
    lblDiameter->setBuddy(txtfDiameter);
    lblDepth->setBuddy(txtfDepth);

    txtfPricePerCatet = new QLineEdit(this);
    txtfPricePerCatet->setObjectName(QStringLiteral("txtfPricePerCatet"));
    txtfPricePerCatet->setToolTip(tr("Price per carat; Enter calculates"));
    for (QLineEdit* field : {static_cast<QLineEdit*>(txfLength), static_cast<QLineEdit*>(txtfDiameter),
                             static_cast<QLineEdit*>(txtfDepth), txtfPricePerCatet})
        field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    btnCalculate = new QPushButton(tr("Calculate"), this);
    btnCalculate->setObjectName(QStringLiteral("btnCalculate"));
    btnCalculate->setMinimumHeight(32);

    // The results are what the trader reads off and copies: large, selectable, and still
    // editable so that a weight from the scale can go into the report instead.
    txtfWeight = new QLineEdit(this);
    txtfWeight->setObjectName(QStringLiteral("txtfWeight"));
    txtfPrice = new QLineEdit(this);
    txtfPrice->setObjectName(QStringLiteral("txtfPrice"));
    for (QLineEdit* result : {txtfWeight, txtfPrice}) {
        QFont big = result->font();
        big.setPointSizeF(big.pointSizeF() * 1.6);
        big.setBold(true);
        result->setFont(big);
        result->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    txtfWeight->setToolTip(tr("Estimated weight in carats"));
    txtfPrice->setToolTip(tr("Estimated price: weight × price per carat"));

    addRemoveContainer = new QWidget(this);
    addRemoveContainer->setObjectName(QStringLiteral("addRemoveContainer"));
    btnAdd = new QPushButton(tr("Add to Report"), addRemoveContainer);
    btnAdd->setToolTip(tr("Add this stone to the report"));
    btnRemove = new QPushButton(tr("Remove Selected"), addRemoveContainer);
    btnRemove->setToolTip(tr("Remove the selected row from the report"));
    auto* addRemove = new QHBoxLayout(addRemoveContainer);
    addRemove->setContentsMargins(0, 0, 0, 0);
    addRemove->addWidget(btnAdd);
    addRemove->addWidget(btnRemove);

    auto* stoneForm = new QFormLayout;
    stoneForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    stoneForm->addRow(tr("Stone"), dropdownGemstone);
    stoneForm->addRow(tr("Shape"), dropdownShape);

    auto* sizeForm = new QFormLayout;
    sizeForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    sizeForm->addRow(lblLength, withUnit(txfLength, lblLengthSIUnit));
    sizeForm->addRow(lblDiameter, withUnit(txtfDiameter, new QLabel(tr("mm"), this)));
    sizeForm->addRow(lblDepth, withUnit(txtfDepth, new QLabel(tr("mm"), this)));
    sizeForm->addRow(tr("Price / ct"), withUnit(txtfPricePerCatet, new QLabel(this)));

    auto* resultForm = new QFormLayout;
    resultForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    resultForm->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    resultForm->addRow(tr("Weight"), withUnit(txtfWeight, new QLabel(tr("ct"), this)));
    resultForm->addRow(tr("Price"), withUnit(txtfPrice, new QLabel(this)));

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(8);
    layout->addWidget(sectionHeading(tr("Weight Estimator"), this));
    layout->addLayout(stoneForm);
    layout->addWidget(sectionHeading(tr("Measurements"), this));
    layout->addLayout(sizeForm);
    layout->addWidget(btnCalculate);
    layout->addWidget(line);
    layout->addWidget(sectionHeading(tr("Estimate"), this));
    layout->addLayout(resultForm);
    layout->addSpacing(6);
    layout->addWidget(addRemoveContainer);
    layout->addStretch(1);

    // The labels of the two forms line up.
    const int labelWidth = fontMetrics().horizontalAdvance(tr("Price / ct")) + 12;
    for (QFormLayout* form : {stoneForm, sizeForm, resultForm}) {
        for (int row = 0; row < form->rowCount(); ++row) {
            if (QLayoutItem* item = form->itemAt(row, QFormLayout::LabelRole); item && item->widget())
                item->widget()->setMinimumWidth(labelWidth);
        }
    }
}

void SMWeightEstimatorViewController::connectControls()
{
    connect(dropdownGemstone, &QComboBox::currentIndexChanged, this,
            [this] { comboBoxSelectionDidChange(dropdownGemstone); });
    connect(dropdownShape, &QComboBox::currentIndexChanged, this, [this] { comboBoxSelectionDidChange(dropdownShape); });
    connect(dropdownGemstone->lineEdit(), &QLineEdit::editingFinished, this,
            &SMWeightEstimatorViewController::restoreStoneText);

    for (QLineEdit* field : {static_cast<QLineEdit*>(txfLength), static_cast<QLineEdit*>(txtfDiameter),
                             static_cast<QLineEdit*>(txtfDepth), txtfPricePerCatet, txtfWeight, txtfPrice})
        connect(field, &QLineEdit::textEdited, this, [this, field] { controlTextDidChange(field); });

    connect(btnCalculate, &QPushButton::clicked, this, &SMWeightEstimatorViewController::calculateAction);
    for (QLineEdit* field : {static_cast<QLineEdit*>(txtfDepth), txtfPricePerCatet}) {
        connect(field, &QLineEdit::returnPressed, this, [this] {
            if (btnCalculate->isEnabled())
                calculateAction();
        });
    }
    connect(btnAdd, &QPushButton::clicked, this, &SMWeightEstimatorViewController::addAction);
    connect(btnRemove, &QPushButton::clicked, this, &SMWeightEstimatorViewController::removeAction);

    // The screen beside the menu changes when the add/remove row is shown or hidden (report mode
    // and back): the new one is told the shape then, as on every embedding.
    addRemoveContainer->installEventFilter(this);
}

void SMWeightEstimatorViewController::fillComboBoxes()
{
    {
        const QSignalBlocker blockStones(dropdownGemstone);
        const QSignalBlocker blockShapes(dropdownShape);
        dropdownGemstone->clear();
        for (const Gemstone& stone : std::as_const(m_gemstones))
            dropdownGemstone->addItem(stone.StoneName);
        dropdownShape->clear();
        for (const Shape& shape : std::as_const(m_shapes))
            dropdownShape->addItem(shape.name);
        dropdownGemstone->setCurrentIndex(-1);
        dropdownShape->setCurrentIndex(-1);
    }
    dropdownGemstone->setCurrentIndex(0);
    dropdownShape->setCurrentIndex(0);
}

// ---- appearing ----------------------------------------------------------------------------

bool SMWeightEstimatorViewController::event(QEvent* event)
{
    if (event->type() == QEvent::ShowToParent)
        appear();
    return QWidget::event(event);
}

bool SMWeightEstimatorViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == addRemoveContainer
        && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        appear();
    return QWidget::eventFilter(watched, event);
}

// The shape in the list becomes the selected one directly, without the species rules, so that
// the screen now beside the menu shows it.
void SMWeightEstimatorViewController::appear()
{
    const int index = dropdownShape ? dropdownShape->currentIndex() : -1;
    if (index >= 0 && index < m_shapes.size())
        setSelectedShape(m_shapes.at(index));
}

// ---- selection ----------------------------------------------------------------------------

void SMWeightEstimatorViewController::comboBoxSelectionDidChange(QComboBox* comboBox)
{
    const int index = comboBox->currentIndex();
    if (index < 0)
        return;
    if (comboBox == dropdownGemstone) {
        if (index >= m_gemstones.size())
            return;
        setSelectedGemstone(m_gemstones.at(index));
        const QString name = m_gemstones.at(index).StoneName.toLower();
        if (name == u"diamond" || name == u"moissanite")
            dropdownShape->setCurrentIndex(roundIndex);
    } else if (comboBox == dropdownShape) {
        if (index >= m_shapes.size())
            return;
        const Shape shape = m_shapes.at(index);
        if (const auto refusal = WeightEstimator::shapeRefusal(m_selectedGemstone, shape)) {
            showAlert(refusal->title, refusal->message, AlertStyle::Warning);
            dropdownShape->setCurrentIndex(roundIndex);
            return;
        }
        setSelectedShape(shape);
    } else {
        qInfo().noquote() << "no defaute";
    }
}

void SMWeightEstimatorViewController::setSelectedGemstone(const Gemstone& gemstone)
{
    m_selectedGemstone = gemstone;
    if (delegate)
        delegate->updateGemstone(gemstone);
}

void SMWeightEstimatorViewController::setSelectedShape(const Shape& shape)
{
    m_selectedShape = shape;
    setLengthSlotEnabled(true);
    const ShapeLabels::SideMenu labels = ShapeLabels::forSideMenu(shape);
    if (labels.recognised) {
        lblLength->setText(labels.lengthLabel);
        lblDiameter->setText(labels.widthLabel);
        if (!labels.lengthEnabled)
            setLengthSlotEnabled(false);
    }
    if (delegate)
        delegate->updateShape(shape);
    for (QLineEdit* field : {txfLength, txtfDiameter, txtfDepth})
        field->clearFocus();
}

// Round has no length: its slot is greyed and locked. Otherwise the field takes input again, but
// only while the gauge is connected (the home screen keeps the inputs disabled without it).
void SMWeightEstimatorViewController::setLengthSlotEnabled(bool enabled)
{
    const QColor caption = enabled ? QColor(Qt::black) : QColor(Qt::gray);
    setTextColor(lblLength, caption);
    setTextColor(lblLengthSIUnit, caption);
    // The disabled look (no gauge) stays the style's own.
    QPalette palette = txfLength->palette();
    const QColor base = enabled ? QColor(Qt::white) : QColor(236, 236, 236);
    palette.setColor(QPalette::Active, QPalette::Base, base);
    palette.setColor(QPalette::Inactive, QPalette::Base, base);
    txfLength->setPalette(palette);
    txfLength->setReadOnly(!enabled);
    // The shape list is enabled exactly while the home screen has the gauge's inputs enabled.
    txfLength->setEnabled(enabled && dropdownShape->isEnabled());
}

bool SMWeightEstimatorViewController::isLengthEditable() const
{
    return !txfLength->isReadOnly();
}

void SMWeightEstimatorViewController::restoreStoneText()
{
    // A typed name that is not a catalogue stone never stays: the field shows the chosen stone.
    if (QCompleter* completer = dropdownGemstone->completer(); completer && completer->popup()->isVisible())
        return;
    const int index = dropdownGemstone->currentIndex();
    const QString chosen = index >= 0 ? dropdownGemstone->itemText(index) : QString();
    if (dropdownGemstone->currentText() != chosen)
        dropdownGemstone->setEditText(chosen);
}

// ---- text changes -------------------------------------------------------------------------

void SMWeightEstimatorViewController::controlTextDidChange(QLineEdit* field)
{
    if (dimensionFields().storeTypedText(field))
        return;
    if (field == txtfPricePerCatet || field == txtfPrice || field == txtfWeight) {
        // Only the price per carat is read as a number here, so only it checks the separator.
        const bool checkSeparator = field == txtfPricePerCatet;
        setTextIfChanged(field, NumericText::applyNumberFieldRule(field->text(), checkSeparator, decimalSeparator));
        if (!delegate)
            return;
        if (field == txtfPricePerCatet)
            delegate->updatePricePerCarat(field->text());
        else if (field == txtfPrice)
            delegate->updatePrice(field->text());
        else
            delegate->updateWeight(field->text());
    } else {
        qInfo().noquote() << "unsupported";
    }
}

DimensionFields SMWeightEstimatorViewController::dimensionFields() const
{
    return DimensionFields(sharedValues(), txfLength, txtfDiameter, txtfDepth);
}

// ---- focus --------------------------------------------------------------------------------

void SMWeightEstimatorViewController::textFieldDidGainFocus(FocusAwareTextField* field)
{
    dimensionFields().selectReadingField(DimensionFields::embeddedReadingPanel(this), field, !isLengthEditable());
}

// ---- actions ------------------------------------------------------------------------------

void SMWeightEstimatorViewController::calculateAction()
{
    const WeightEstimatorSharedValues& values = sharedValues();
    WeightInput input;
    input.shape = m_selectedShape;
    input.stone = m_selectedGemstone;
    input.length = values.length();
    input.width = values.width();
    input.depth = values.depth();
    input.pricePerCarat = txtfPricePerCatet->text();
    input.lengthEditable = isLengthEditable();
    input.lengthField = txfLength->text();
    input.widthField = txtfDiameter->text();
    input.depthField = txtfDepth->text();
    input.decimalSeparator = decimalSeparator;

    const WeightResult result = WeightEstimator::calculate(input);
    if (result.alert) {
        // The previous results stay on screen.
        showAlert(result.alert->title, result.alert->message, AlertStyle::Warning);
        return;
    }
    txtfWeight->setText(result.weightText);
    txtfPrice->setText(result.priceText);
}

void SMWeightEstimatorViewController::resetValue()
{
    sharedValues().clear();
    txtfPricePerCatet->setText(QStringLiteral("0"));
    txtfWeight->clear();
    txtfPrice->clear();
}

bool SMWeightEstimatorViewController::validateFields()
{
    qInfo().noquote() << "validatefields";
    // The price is not part of a record, so it is not required.
    const bool complete = !(isLengthEditable() && txfLength->text().isEmpty()) && !txtfDiameter->text().isEmpty()
                          && !txtfDepth->text().isEmpty() && !txtfPricePerCatet->text().isEmpty()
                          && !txtfWeight->text().isEmpty();
    if (!complete)
        showAlert(QStringLiteral("Warning"), QStringLiteral("Please insert all value"), AlertStyle::Warning);
    return complete;
}

RecordPtr SMWeightEstimatorViewController::createRecord() const
{
    qInfo().noquote() << "create record";
    auto record = RecordPtr::create();
    if (m_selectedGemstone) {
        record->id = m_selectedGemstone->StoneID;
        record->stoneName = m_selectedGemstone->StoneName;
    }
    if (m_selectedShape)
        record->shape = m_selectedShape->name;
    record->depth = txtfDepth->text();
    record->weight = txtfWeight->text();
    switch (m_selectedShape ? shapeGroupForName(m_selectedShape->name) : ShapeGroup::Unknown) {
    case ShapeGroup::Straight:
        record->length = txfLength->text();
        record->width = txtfDiameter->text();
        break;
    case ShapeGroup::Oval:
        record->maxDia = txfLength->text();
        record->minDia = txtfDiameter->text();
        break;
    case ShapeGroup::Round:
        record->diameter = txtfDiameter->text();
        break;
    case ShapeGroup::Unknown:
        qInfo().noquote() << "unsupportabe shape";
        break;
    }
    return record;
}

void SMWeightEstimatorViewController::addRecord()
{
    qInfo().noquote() << "add record";
    if (!validateFields())
        return;
    NotificationCenter::defaultCenter().post(NotificationNames::UpdateRecordList, QVariant::fromValue(createRecord()));
    // A confirmation, not a problem: shown without the warning sign.
    showAlert(QStringLiteral("Success"), QStringLiteral("Successfully add to report"), AlertStyle::Warning);
}

void SMWeightEstimatorViewController::addAction()
{
    qInfo().noquote() << "add action";
    if (validateFields() && delegate)
        delegate->addRecordRequested(createRecord());
}

void SMWeightEstimatorViewController::removeAction()
{
    qInfo().noquote() << "remove action";
    if (delegate)
        delegate->removeRecordRequested();
}
