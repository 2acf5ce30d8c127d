#include "ui/estimators/WeightEstimatorInputs.h"

#include "core/register/Stone.h"
#include "ui/stones/StoneIntake.h"

#include "core/app/AppEvents.h"
#include "core/app/DimensionValues.h"
#include "core/base/Alert.h"
#include "core/base/NumericText.h"
#include "core/catalogue/Catalogue.h"
#include "core/estimate/MeasurementWarnings.h"
#include "core/estimate/RefinedEstimate.h"
#include "core/estimate/WeightEstimator.h"
#include "ui/estimators/RefinedEstimateView.h"
#include "ui/widgets/DimensionFields.h"
#include "ui/widgets/FocusAwareTextField.h"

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

WeightEstimatorInputs::WeightEstimatorInputs(const Catalogue& catalogue,
                                             DimensionValues& dimensions, AppEvents& events,
                                             QWidget* parent)
    : QWidget(parent), decimalSeparator(NumericText::localeDecimalSeparator()),
      m_dimensions(dimensions), m_events(events), m_shapes(catalogue.weightShapes()),
      m_gemstones(catalogue.gemstones())
{
    setObjectName(QStringLiteral("WeightEstimatorInputs"));
    buildLayout();

    // Loading: the mirrored dimensions, the events, the length slot and a reset, then the lists
    // with their first entries chosen (each choice goes through the selection handler).
    m_dimensionFields = new DimensionFields(dimensions, txtfLength, txtfDiameter, txtfDepth, this);
    connect(m_dimensionFields, &DimensionFields::readingDimensionSelected, this,
            &WeightEstimatorInputs::readingDimensionSelected);
    connect(&events, &AppEvents::clearAllRequested, this, &WeightEstimatorInputs::resetValue);
    connect(&events, &AppEvents::weightRecordRequested, this, &WeightEstimatorInputs::addRecord);
    connectControls();

    setLengthSlotEnabled(true);
    resetValue();
    fillComboBoxes();

    // After the selection handlers, so that the inputs compared are the ones just chosen.
    connect(&dimensions, &DimensionValues::lengthChanged, this,
            &WeightEstimatorInputs::dropStaleResults);
    connect(&dimensions, &DimensionValues::widthChanged, this,
            &WeightEstimatorInputs::dropStaleResults);
    connect(&dimensions, &DimensionValues::depthChanged, this,
            &WeightEstimatorInputs::dropStaleResults);
    for (QComboBox* box : {dropdownGemstone, dropdownShape})
        connect(box, &QComboBox::currentIndexChanged, this,
                &WeightEstimatorInputs::dropStaleResults);
    connect(txtfPricePerCarat, &QLineEdit::textChanged, this,
            &WeightEstimatorInputs::dropStaleResults);
    connect(refinedView, &RefinedEstimateView::correctionChanged, this,
            &WeightEstimatorInputs::dropStaleResults);
}

// ---- layout -------------------------------------------------------------------------------

void WeightEstimatorInputs::buildLayout()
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
    txtfLength = new FocusAwareTextField(this);
    txtfLength->setObjectName(QStringLiteral("txtfLength"));
    txtfDiameter = new FocusAwareTextField(this);
    txtfDiameter->setObjectName(QStringLiteral("txtfDiameter"));
    txtfDepth = new FocusAwareTextField(this);
    txtfDepth->setObjectName(QStringLiteral("txtfDepth"));
    txtfDepth->setToolTip(tr("Depth in mm; Enter calculates"));
    lblLength->setBuddy(txtfLength);
    lblDiameter->setBuddy(txtfDiameter);
    lblDepth->setBuddy(txtfDepth);

    txtfPricePerCarat = new QLineEdit(this);
    txtfPricePerCarat->setObjectName(QStringLiteral("txtfPricePerCarat"));
    txtfPricePerCarat->setToolTip(tr("Price per carat; Enter calculates"));
    for (QLineEdit* field :
         {static_cast<QLineEdit*>(txtfLength), static_cast<QLineEdit*>(txtfDiameter),
          static_cast<QLineEdit*>(txtfDepth), txtfPricePerCarat})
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
    sizeForm->addRow(lblLength, withUnit(txtfLength, lblLengthSIUnit));
    sizeForm->addRow(lblDiameter, withUnit(txtfDiameter, new QLabel(tr("mm"), this)));
    sizeForm->addRow(lblDepth, withUnit(txtfDepth, new QLabel(tr("mm"), this)));
    sizeForm->addRow(tr("Price / ct"), withUnit(txtfPricePerCarat, new QLabel(this)));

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
    lblMeasurementNote = new QLabel(this);
    lblMeasurementNote->setObjectName(QStringLiteral("lblMeasurementNote"));
    lblMeasurementNote->setWordWrap(true);
    setTextColor(lblMeasurementNote, QColor(176, 0, 0));
    lblMeasurementNote->hide();
    layout->addWidget(lblMeasurementNote);
    refinedView = new RefinedEstimateView(this);
    layout->addWidget(sectionHeading(tr("Refined"), this));
    layout->addWidget(refinedView);
    layout->addSpacing(6);
    layout->addWidget(addRemoveContainer);
    layout->addStretch(1);

    // The labels of the two forms line up.
    const int labelWidth = fontMetrics().horizontalAdvance(tr("Price / ct")) + 12;
    for (QFormLayout* form : {stoneForm, sizeForm, resultForm}) {
        for (int row = 0; row < form->rowCount(); ++row) {
            if (QLayoutItem* item = form->itemAt(row, QFormLayout::LabelRole);
                item && item->widget())
                item->widget()->setMinimumWidth(labelWidth);
        }
    }
}

void WeightEstimatorInputs::connectControls()
{
    connect(dropdownGemstone, &QComboBox::currentIndexChanged, this,
            [this] { comboBoxSelectionDidChange(dropdownGemstone); });
    connect(dropdownShape, &QComboBox::currentIndexChanged, this,
            [this] { comboBoxSelectionDidChange(dropdownShape); });
    connect(dropdownGemstone->lineEdit(), &QLineEdit::editingFinished, this,
            &WeightEstimatorInputs::restoreStoneText);

    for (QLineEdit* field :
         {static_cast<QLineEdit*>(txtfLength), static_cast<QLineEdit*>(txtfDiameter),
          static_cast<QLineEdit*>(txtfDepth), txtfPricePerCarat, txtfWeight, txtfPrice})
        connect(field, &QLineEdit::textEdited, this,
                [this, field] { controlTextDidChange(field); });

    connect(btnCalculate, &QPushButton::clicked, this, &WeightEstimatorInputs::calculateAction);
    for (QLineEdit* field : {static_cast<QLineEdit*>(txtfDepth), txtfPricePerCarat}) {
        connect(field, &QLineEdit::returnPressed, this, [this] {
            if (btnCalculate->isEnabled())
                calculateAction();
        });
    }
    connect(btnAdd, &QPushButton::clicked, this, &WeightEstimatorInputs::addAction);
    connect(btnRemove, &QPushButton::clicked, this, &WeightEstimatorInputs::removeAction);

    // The screen beside the menu changes when the add/remove row is shown or hidden (report mode
    // and back): the new one is told the shape then, as on every embedding.
    addRemoveContainer->installEventFilter(this);
    // The Round lock holds whatever enables the menu's controls.
    txtfLength->installEventFilter(this);
}

void WeightEstimatorInputs::fillComboBoxes()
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

bool WeightEstimatorInputs::event(QEvent* event)
{
    if (event->type() == QEvent::ShowToParent)
        appear();
    return QWidget::event(event);
}

bool WeightEstimatorInputs::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == addRemoveContainer &&
        (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        appear();
    if (watched == txtfLength && event->type() == QEvent::EnabledChange &&
        txtfLength->isEnabled() && !isLengthEditable())
        txtfLength->setEnabled(false);
    return QWidget::eventFilter(watched, event);
}

void WeightEstimatorInputs::setReportMode(bool reportMode)
{
    addRemoveContainer->setVisible(reportMode);
}

bool WeightEstimatorInputs::isReportMode() const
{
    return !addRemoveContainer->isHidden();
}

// The shape in the list becomes the selected one directly, without the species rules, so that
// the screen now beside the menu shows it.
void WeightEstimatorInputs::appear()
{
    const int index = dropdownShape ? dropdownShape->currentIndex() : -1;
    if (index >= 0 && index < m_shapes.size())
        setSelectedShape(m_shapes.at(index));
}

// ---- selection ----------------------------------------------------------------------------

void WeightEstimatorInputs::comboBoxSelectionDidChange(QComboBox* comboBox)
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

void WeightEstimatorInputs::setSelectedGemstone(const Gemstone& gemstone)
{
    m_selectedGemstone = gemstone;
}

void WeightEstimatorInputs::setSelectedShape(const Shape& shape)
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
    Q_EMIT shapeChanged(shape);
    for (QLineEdit* field : {txtfLength, txtfDiameter, txtfDepth})
        field->clearFocus();
}

// Round has no length: its slot is greyed and locked. Otherwise the field takes input again, but
// only while the menu's controls are enabled (the home screen disables them without the gauge).
void WeightEstimatorInputs::setLengthSlotEnabled(bool enabled)
{
    const QColor caption = enabled ? QColor(Qt::black) : QColor(Qt::gray);
    setTextColor(lblLength, caption);
    setTextColor(lblLengthSIUnit, caption);
    // The disabled look (no gauge) stays the style's own.
    QPalette palette = txtfLength->palette();
    const QColor base = enabled ? QColor(Qt::white) : QColor(236, 236, 236);
    palette.setColor(QPalette::Active, QPalette::Base, base);
    palette.setColor(QPalette::Inactive, QPalette::Base, base);
    txtfLength->setPalette(palette);
    txtfLength->setReadOnly(!enabled);
    txtfLength->setEnabled(enabled && dropdownShape->isEnabled());
}

bool WeightEstimatorInputs::isLengthEditable() const
{
    return !txtfLength->isReadOnly();
}

void WeightEstimatorInputs::restoreStoneText()
{
    // A typed name that is not a catalogue stone never stays: the field shows the chosen stone.
    if (QCompleter* completer = dropdownGemstone->completer();
        completer && completer->popup()->isVisible())
        return;
    const int index = dropdownGemstone->currentIndex();
    const QString chosen = index >= 0 ? dropdownGemstone->itemText(index) : QString();
    if (dropdownGemstone->currentText() != chosen)
        dropdownGemstone->setEditText(chosen);
}

// ---- text changes -------------------------------------------------------------------------

void WeightEstimatorInputs::controlTextDidChange(QLineEdit* field)
{
    if (m_dimensionFields->slotOf(field) >= 0)
        return;
    if (field == txtfPricePerCarat || field == txtfPrice || field == txtfWeight) {
        // Only the price per carat is read as a number here, so only it checks the separator.
        const bool checkSeparator = field == txtfPricePerCarat;
        setTextIfChanged(field, NumericText::applyNumberFieldRule(field->text(), checkSeparator,
                                                                  decimalSeparator));
        if (field == txtfPricePerCarat)
            Q_EMIT pricePerCaratEdited(field->text());
    } else {
        qInfo().noquote() << "unsupported";
    }
}

// ---- actions ------------------------------------------------------------------------------

void WeightEstimatorInputs::calculateAction()
{
    const DimensionValues& values = m_dimensions;
    WeightInput input;
    input.shape = m_selectedShape;
    input.stone = m_selectedGemstone;
    input.length = values.length();
    input.width = values.width();
    input.depth = values.depth();
    input.pricePerCarat = txtfPricePerCarat->text();
    input.lengthEditable = isLengthEditable();
    input.lengthField = txtfLength->text();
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
    const auto read = [this](const QString& text) {
        return double(
            NumericText::leadingFloat(NumericText::withDotDecimal(text, decimalSeparator)));
    };
    const QStringList notes = MeasurementWarnings::forDimensions(
        m_selectedShape ? shapeTypeFromRaw(m_selectedShape->id) : std::nullopt,
        input.lengthEditable ? read(input.length) : 0.0, read(input.width), read(input.depth));
    lblMeasurementNote->setText(notes.join(u'\n'));
    lblMeasurementNote->setVisible(!notes.isEmpty());

    std::optional<RefinedEstimate> refined;
    if (const auto refinedInput =
            RefinedEstimator::inputFor(input, refinedView->girdle(), refinedView->adjustPercent()))
        refined = RefinedEstimator::estimate(*refinedInput);
    refinedView->showEstimate(refined, refinedKey(), decimalSeparator);
    m_calculatedInputs = resultInputs();
}

QStringList WeightEstimatorInputs::resultInputs() const
{
    return refinedKey() << txtfPricePerCarat->text() << QString::number(int(refinedView->girdle()))
                        << QString::number(refinedView->adjustPercent());
}

void WeightEstimatorInputs::dropStaleResults()
{
    if (!m_calculatedInputs || *m_calculatedInputs == resultInputs())
        return;
    m_calculatedInputs.reset();
    txtfWeight->clear();
    txtfPrice->clear();
    refinedView->clearEstimate();
    lblMeasurementNote->clear();
    lblMeasurementNote->hide();
}

QStringList WeightEstimatorInputs::refinedKey() const
{
    return {m_selectedShape ? m_selectedShape->name : QString(),
            m_selectedGemstone ? m_selectedGemstone->StoneName : QString(), m_dimensions.length(),
            m_dimensions.width(), m_dimensions.depth()};
}

void WeightEstimatorInputs::restorePricePerCarat(const QString& text)
{
    // A text the field's own rule would refuse never enters it.
    if (!text.isEmpty() && NumericText::isNumericText(text) &&
        NumericText::usesLocaleDecimalSeparator(text))
        txtfPricePerCarat->setText(text);
}

void WeightEstimatorInputs::resetValue()
{
    m_dimensions.clear();
    txtfPricePerCarat->setText(QStringLiteral("0"));
    txtfWeight->clear();
    txtfPrice->clear();
    refinedView->reset();
    m_calculatedInputs.reset();
    lblMeasurementNote->clear();
    lblMeasurementNote->hide();
}

RecordInput WeightEstimatorInputs::recordInput() const
{
    RecordInput input;
    if (m_selectedGemstone) {
        input.id = m_selectedGemstone->StoneID;
        input.stoneName = m_selectedGemstone->StoneName;
    }
    input.shape = m_selectedShape;
    input.lengthUsed = isLengthEditable();
    input.length = txtfLength->text();
    input.width = txtfDiameter->text();
    input.depth = txtfDepth->text();
    input.weight = txtfWeight->text();
    return input;
}

bool WeightEstimatorInputs::validateFields()
{
    qInfo().noquote() << "validatefields";
    // The price is not part of a record, so it is not required; the price per carat is.
    RecordInput input = recordInput();
    const QStringList alsoRequired{txtfPricePerCarat->text()};
    if (RecordBuilder::hasRequiredFields(input, alsoRequired))
        return true;
    // Everything is there but the weight: it was never calculated, or a changed measurement
    // cleared it. What the user has to do is Calculate, not fill in a field.
    input.weight = QStringLiteral("0");
    if (txtfWeight->text().isEmpty() && RecordBuilder::hasRequiredFields(input, alsoRequired))
        showAlert(QStringLiteral("Warning"),
                  tr("The weight is not calculated for these measurements. Press Calculate, "
                     "then add the stone again."),
                  AlertStyle::Warning);
    else
        showAlert(QStringLiteral("Warning"), QStringLiteral("Please insert all value"),
                  AlertStyle::Warning);
    return false;
}

RecordPtr WeightEstimatorInputs::createRecord() const
{
    qInfo().noquote() << "create record";
    RecordPtr record = RecordBuilder::build(recordInput());
    record->setRefined(refinedView->recordFields(refinedKey()));
    return record;
}

Stone WeightEstimatorInputs::registerStone(const Record& record) const
{
    const QString& separator = decimalSeparator;
    Stone stone = StoneIntake::fromRecordInput(recordInput(), separator);
    if (m_selectedGemstone) {
        stone.species = m_selectedGemstone->StoneName;
        stone.speciesId = m_selectedGemstone->StoneID;
    }
    stone.estimatedWeightMct = StoneIntake::milliCarats(txtfWeight->text(), separator);
    stone.refinedLowMct =
        StoneIntake::milliCarats(record.refined().rangeLow.value_or(QString()), separator);
    stone.refinedHighMct =
        StoneIntake::milliCarats(record.refined().rangeHigh.value_or(QString()), separator);
    stone.pricePerCaratMinor =
        StoneIntake::minorUnits(txtfPricePerCarat->text(), separator, m_currency);
    stone.priceTotalMinor = StoneIntake::minorUnits(txtfPrice->text(), separator, m_currency);
    if (stone.pricePerCaratMinor || stone.priceTotalMinor)
        stone.currency = m_currency;
    return stone;
}

void WeightEstimatorInputs::addRecord()
{
    qInfo().noquote() << "add record";
    if (!validateFields())
        return;
    const RecordPtr record = createRecord();
    Q_EMIT stoneRecorded(registerStone(*record), record);
    Q_EMIT m_events.recordAdded(record);
    // An alert in the warning style, unless the user asked for the status line instead.
    showConfirmation(QStringLiteral("Success"), QStringLiteral("Successfully add to report"));
}

void WeightEstimatorInputs::addAction()
{
    qInfo().noquote() << "add action";
    if (!validateFields())
        return;
    const RecordPtr record = createRecord();
    Q_EMIT stoneRecorded(registerStone(*record), record);
    Q_EMIT recordAddRequested(record);
}

void WeightEstimatorInputs::removeAction()
{
    qInfo().noquote() << "remove action";
    Q_EMIT recordRemoveRequested();
}
