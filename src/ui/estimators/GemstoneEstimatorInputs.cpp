#include "ui/estimators/GemstoneEstimatorInputs.h"

#include "core/register/Stone.h"
#include "ui/stones/StoneIntake.h"

#include "core/app/AppEvents.h"
#include "core/app/DimensionValues.h"
#include "core/base/Alert.h"
#include "core/base/NumericText.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/GemstoneMatching.h"
#include "core/estimate/EstimatorAlert.h"
#include "core/estimate/MeasurementWarnings.h"
#include "core/estimate/SgEstimator.h"
#include "core/report/Record.h"
#include "ui/widgets/DimensionFields.h"
#include "ui/widgets/FocusAwareTextField.h"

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

void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

void showWarning(const char* message)
{
    showAlert(QString::fromLatin1(EstimatorMessages::warningTitle), QString::fromLatin1(message),
              AlertStyle::Warning);
}

} // namespace

GemstoneEstimatorInputs::GemstoneEstimatorInputs(const Catalogue& catalogue,
                                                 DimensionValues& dimensions, AppEvents& events,
                                                 QWidget* parent)
    : QWidget(parent), decimalSeparator(NumericText::localeDecimalSeparator()),
      m_catalogue(catalogue), m_dimensions(dimensions), m_events(events),
      m_shapes(catalogue.gemstoneShapes())
{
    setObjectName(QStringLiteral("GemstoneEstimatorInputs"));
    buildLayout();

    // Loading: the mirrored dimensions and the events, then the shape list with its first entry
    // chosen.
    m_dimensionFields = new DimensionFields(dimensions, txtfLength, txtfWidth, txtfDepth, this);
    connect(m_dimensionFields, &DimensionFields::readingDimensionSelected, this,
            &GemstoneEstimatorInputs::readingDimensionSelected);
    connect(&events, &AppEvents::clearAllRequested, this, &GemstoneEstimatorInputs::resetValue);
    connect(&events, &AppEvents::gemstoneRecordRequested, this,
            &GemstoneEstimatorInputs::addRecord);
    // The Round lock holds whatever enables the menu's controls.
    txtfLength->installEventFilter(this);
    fillShapes();

    connect(&dimensions, &DimensionValues::lengthChanged, this,
            &GemstoneEstimatorInputs::dropStaleResults);
    connect(&dimensions, &DimensionValues::widthChanged, this,
            &GemstoneEstimatorInputs::dropStaleResults);
    connect(&dimensions, &DimensionValues::depthChanged, this,
            &GemstoneEstimatorInputs::dropStaleResults);
    connect(txtfWeight, &QLineEdit::textChanged, this, &GemstoneEstimatorInputs::dropStaleResults);
}

void GemstoneEstimatorInputs::buildLayout()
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
    lblMeasurementNote = new QLabel(this);
    lblMeasurementNote->setObjectName(QStringLiteral("lblMeasurementNote"));
    lblMeasurementNote->setWordWrap(true);
    setTextColour(lblMeasurementNote, QColor(176, 0, 0));
    lblMeasurementNote->hide();
    grid->addWidget(lblMeasurementNote, row++, 0, 1, 3);
    grid->setRowStretch(row, 1);

    for (QLineEdit* field :
         {static_cast<QLineEdit*>(txtfLength), static_cast<QLineEdit*>(txtfWidth),
          static_cast<QLineEdit*>(txtfDepth), txtfWeight, txtfSG}) {
        field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        connect(field, &QLineEdit::textEdited, this,
                [this, field] { controlTextDidChange(field); });
    }
    connect(btnCalculate, &QPushButton::clicked, this, &GemstoneEstimatorInputs::calculateAction);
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

void GemstoneEstimatorInputs::fillShapes()
{
    {
        const QSignalBlocker quiet(dropdownShape);
        dropdownShape->clear();
        for (const Shape& shape : m_shapes)
            dropdownShape->addItem(shape.name);
        dropdownShape->setCurrentIndex(-1);
    }
    // A selection made here is reported like a user's: the first shape is chosen at once.
    connect(dropdownShape, &QComboBox::currentIndexChanged, this,
            &GemstoneEstimatorInputs::comboBoxSelectionDidChange);
    dropdownShape->setCurrentIndex(0);
}

bool GemstoneEstimatorInputs::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtfLength && event->type() == QEvent::EnabledChange &&
        txtfLength->isEnabled() && !m_lengthEditable)
        txtfLength->setEnabled(false);
    return QWidget::eventFilter(watched, event);
}

// ---- shape ---------------------------------------------------------------------------------

void GemstoneEstimatorInputs::comboBoxSelectionDidChange()
{
    const int index = dropdownShape->currentIndex();
    // Nothing selected (the list being emptied): no shape is chosen.
    if (index < 0 || index >= m_shapes.size())
        return;
    setSelectedShape(m_shapes.at(index));
}

void GemstoneEstimatorInputs::setSelectedShape(const Shape& shape)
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
    Q_EMIT shapeChanged(shape);
    for (QLineEdit* field :
         {static_cast<QLineEdit*>(txtfLength), static_cast<QLineEdit*>(txtfWidth),
          static_cast<QLineEdit*>(txtfDepth)})
        field->clearFocus();
}

void GemstoneEstimatorInputs::setLengthFieldEnabled(bool enabled)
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
        field.setColor(QPalette::Disabled, QPalette::Base,
                       palette().color(QPalette::Disabled, QPalette::Base));
    } else {
        field.setColor(QPalette::Base, lockedFieldColour);
    }
    txtfLength->setPalette(field);
}

// ---- fields --------------------------------------------------------------------------------

void GemstoneEstimatorInputs::resetValue()
{
    m_dimensions.clear();
    txtfWeight->clear();
    dropStaleResults();
    txtfSG->clear();
}

void GemstoneEstimatorInputs::dropStaleResults()
{
    if (!m_calculatedInputs || *m_calculatedInputs == calculationInputs())
        return;
    m_calculatedInputs.reset();
    txtfSG->clear();
    lblMeasurementNote->clear();
    lblMeasurementNote->hide();
    m_matches.clear();
    Q_EMIT gemstonesMatched(m_matches);
}

void GemstoneEstimatorInputs::controlTextDidChange(QLineEdit* field)
{
    if (m_dimensionFields->slotOf(field) >= 0)
        return;
    if (field == txtfSG || field == txtfWeight) {
        const QString kept =
            NumericText::applyNumberFieldRule(field->text(), field == txtfWeight, decimalSeparator);
        if (kept != field->text())
            field->setText(kept);
    } else {
        qInfo().noquote() << "unsupported";
    }
}

// ---- calculation ---------------------------------------------------------------------------

void GemstoneEstimatorInputs::calculateAction()
{
    SgInput input;
    input.shape = m_selectedShape;
    input.length = m_dimensions.length();
    input.width = m_dimensions.width();
    input.depth = m_dimensions.depth();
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
    const auto number = [this](const QString& text) {
        return double(
            NumericText::leadingFloat(NumericText::withDotDecimal(text, decimalSeparator)));
    };
    const QStringList notes =
        MeasurementWarnings::forDimensions(m_selectedShape ? shapeTypeFromRaw(m_selectedShape->id)
                                                           : std::nullopt,
                                           input.lengthEnabled ? number(input.length) : 0.0,
                                           number(input.width), number(input.depth)) +
        MeasurementWarnings::forSg(double(result.sg));
    const auto showNotes = [this, &notes] {
        lblMeasurementNote->setText(notes.join(u'\n'));
        lblMeasurementNote->setVisible(!notes.isEmpty());
    };
    showNotes();
    m_matches = GemstoneMatching::matchCatalogue(result.sgText, m_catalogue);
    Q_EMIT gemstonesMatched(m_matches);
    if (const std::optional<ShapeType> type =
            shapeTypeFromRaw(m_selectedShape ? m_selectedShape->id : -1)) {
        const auto read = [this](const QString& text) {
            return NumericText::leadingFloat(NumericText::withDotDecimal(text, decimalSeparator));
        };
        Identification::Input measured;
        measured.dimensions =
            Identification::DimensionMeasurement{*type, read(input.length), read(input.width),
                                                 read(input.depth), read(input.weightField)};
        Q_EMIT measurementCalculated(measured);
    }
    if (!m_matches.isEmpty())
        return;
    showAlert(QString::fromLatin1(EstimatorMessages::resultTitle),
              QString::fromLatin1(EstimatorMessages::notFound), AlertStyle::Warning);
    // Same as the status panel's Clear All: the inputs are emptied. The notes say why nothing
    // matched, so they stay.
    Q_EMIT m_events.clearAllRequested();
    showNotes();
}

QString GemstoneEstimatorInputs::concatenatedStones() const
{
    return GemstoneMatching::concatenatedStones(m_matches, NumericText::localeDecimalSeparator());
}

QStringList GemstoneEstimatorInputs::calculationInputs() const
{
    return {m_selectedShape ? m_selectedShape->name : QString(), txtfLength->text(),
            txtfWidth->text(), txtfDepth->text(), txtfWeight->text()};
}

// ---- report record -------------------------------------------------------------------------

RecordInput GemstoneEstimatorInputs::recordInput() const
{
    RecordInput input;
    input.stoneName = concatenatedStones();
    input.shape = m_selectedShape;
    input.lengthUsed = isLengthEditable();
    input.length = txtfLength->text();
    input.width = txtfWidth->text();
    input.depth = txtfDepth->text();
    input.weight = txtfWeight->text();
    return input;
}

void GemstoneEstimatorInputs::addRecord()
{
    const RecordInput input = recordInput();
    // Without matches there is no name to record.
    if (!RecordBuilder::hasRequiredFields(input, {*input.stoneName})) {
        showWarning(EstimatorMessages::insertAllValues);
        return;
    }
    // The matches name the stone that was calculated; a record of other measurements under those
    // names would be wrong.
    if (m_calculatedInputs != calculationInputs()) {
        showAlert(
            QString::fromLatin1(EstimatorMessages::warningTitle),
            tr("The values have changed since the last calculation. Please press Calculate again."),
            AlertStyle::Warning);
        return;
    }

    qInfo().noquote() << "Creating record in gemstone estimator....";
    const RecordPtr record = RecordBuilder::build(input);
    Stone stone = StoneIntake::fromRecordInput(input, decimalSeparator);
    // The weight the S.G. was found from is the balance's.
    stone.scaleWeightMct = StoneIntake::milliCarats(txtfWeight->text(), decimalSeparator);
    stone.sg = StoneIntake::number(txtfSG->text(), decimalSeparator);
    if (stone.sg)
        stone.sgMethod = SgMethod::EstimatedFromDimensions;
    if (m_matches.size() == 1) {
        stone.species = m_matches.first().StoneName;
        stone.speciesId = m_matches.first().StoneID;
    } else if (!m_matches.isEmpty())
        stone.comments = tr("Gemstone Estimator matches: %1").arg(*input.stoneName);
    Q_EMIT stoneRecorded(stone, record);
    Q_EMIT m_events.recordAdded(record);
    // An alert in the warning style, unless the user asked for the status line instead.
    showConfirmation(QStringLiteral("Success"), QStringLiteral("Successfully add to report"));
}
