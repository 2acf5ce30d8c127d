#include "ui/identify/IdentifyInputs.h"

#include "core/register/Stone.h"
#include "core/register/StoneFields.h"
#include "ui/stones/StoneIntake.h"

#include <type_traits>
#include <utility>

#include "core/app/AppEvents.h"
#include "core/base/Alert.h"
#include "core/base/NumericText.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/GemstoneMatching.h"
#include "core/estimate/EstimatorAlert.h"
#include "core/report/RecordBuilder.h"
#include "ui/widgets/AppearanceNames.h"
#include "ui/widgets/DimensionFields.h"
#include "ui/widgets/FocusAwareTextField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr auto refusedProperty = "refused";

// A refused reading's field gets a red frame until it is edited.
void setRefusedMark(QWidget* widget, bool on)
{
    if (widget->property(refusedProperty).toBool() == on)
        return;
    widget->setProperty(refusedProperty, on);
    widget->setStyleSheet(on ? QStringLiteral("border: 2px solid #b00020;") : QString());
}

} // namespace

bool IdentifyInputs::isMarkedRefused(const QWidget* widget)
{
    return widget->property(refusedProperty).toBool();
}

void IdentifyInputs::markRefused(const QList<QWidget*>& widgets) const
{
    for (QWidget* widget : widgets)
        setRefusedMark(widget, true);
}

void IdentifyInputs::clearRefusedMarks() const
{
    for (QWidget* widget : findChildren<QWidget*>()) {
        if (isMarkedRefused(widget))
            setRefusedMark(widget, false);
    }
}

void IdentifyInputs::restoreBalanceResolution(const QString& text)
{
    if (NumericText::wholeNumber(text).value_or(0) > 0)
        txtfBalance->setText(QString(text).replace(u'.', decimalSeparator));
}

IdentifyInputs::IdentifyInputs(const Catalogue& catalogue, const StoneRanker& ranker,
                               AppEvents& events, QWidget* parent)
    : QWidget(parent), decimalSeparator(NumericText::localeDecimalSeparator()),
      m_catalogue(catalogue), m_ranker(ranker), m_events(events)
{
    setObjectName(QStringLiteral("IdentifyInputs"));
    buildLayout();
    m_dimensionFields = new DimensionFields(m_dimensions, txtfLength, txtfWidth, txtfDepth, this);
    connect(m_dimensionFields, &DimensionFields::readingDimensionSelected, this,
            &IdentifyInputs::readingDimensionSelected);
    connect(&events, &AppEvents::clearAllRequested, this, &IdentifyInputs::resetValue);
    connect(&events, &AppEvents::identifyRecordRequested, this, &IdentifyInputs::addRecord);

    connect(&m_dimensions, &DimensionValues::lengthChanged, this, &IdentifyInputs::dropStaleResult);
    connect(&m_dimensions, &DimensionValues::widthChanged, this, &IdentifyInputs::dropStaleResult);
    connect(&m_dimensions, &DimensionValues::depthChanged, this, &IdentifyInputs::dropStaleResult);
    for (QLineEdit* edit : {txtfWeight, txtfSG, txtfWeightInAir, txtfWeightInWater, txtfBalance,
                            txtfRI1, txtfRI2, txtfBirefringence, txtfHardness})
        connect(edit, &QLineEdit::textChanged, this, &IdentifyInputs::dropStaleResult);
    connect(txtfBalance, &QLineEdit::textEdited, this, [this] {
        Q_EMIT balanceResolutionEdited(
            NumericText::withDotDecimal(txtfBalance->text(), decimalSeparator));
    });
    // A marked field loses its mark once it is changed.
    for (QLineEdit* edit :
         {static_cast<QLineEdit*>(txtfLength), static_cast<QLineEdit*>(txtfWidth),
          static_cast<QLineEdit*>(txtfDepth), txtfWeight, txtfSG, txtfWeightInAir,
          txtfWeightInWater, txtfBalance, txtfRI1, txtfRI2, txtfBirefringence, txtfHardness})
        connect(edit, &QLineEdit::textChanged, this, [edit] { setRefusedMark(edit, false); });
    for (QComboBox* box : {dropdownOptic, dropdownColour, dropdownSecondColour})
        connect(box, &QComboBox::currentIndexChanged, this, [box] { setRefusedMark(box, false); });
    for (QCheckBox* box : {chkOverTheLimit, chkSpot}) {
        connect(box, &QCheckBox::toggled, this, [box] { setRefusedMark(box, false); });
        connect(box, &QCheckBox::toggled, this, &IdentifyInputs::dropStaleResult);
    }
    for (QComboBox* box :
         {dropdownShape, dropdownOptic, dropdownColour, dropdownSecondColour, dropdownPhenomenon})
        connect(box, &QComboBox::currentIndexChanged, this, &IdentifyInputs::dropStaleResult);
}

void IdentifyInputs::dropStaleResult()
{
    if (!m_rankedInputs || *m_rankedInputs == inputTexts())
        return;
    m_rankedInputs.reset();
    m_result.clear();
    m_verdict = {};
    Q_EMIT identified(m_result, m_verdict);
}

void IdentifyInputs::buildLayout()
{
    const auto caption = [this](const QString& text) {
        auto* label = new QLabel(text, this);
        label->setMinimumWidth(96);
        return label;
    };
    const auto heading = [this](const QString& text) {
        auto* label = new QLabel(text, this);
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        return label;
    };
    const auto field = [this](const char* name, const QString& tip) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setToolTip(tip);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return edit;
    };

    dropdownShape = new QComboBox(this);
    dropdownShape->setObjectName(QStringLiteral("dropdownShape"));
    dropdownShape->addItem(tr("(no dimensions)"));
    for (const Shape& shape : m_catalogue.gemstoneShapes())
        dropdownShape->addItem(shape.name);
    txtfLength = new FocusAwareTextField(this);
    txtfWidth = new FocusAwareTextField(this);
    txtfDepth = new FocusAwareTextField(this);
    txtfLength->setObjectName(QStringLiteral("txtfLength"));
    txtfWidth->setObjectName(QStringLiteral("txtfWidth"));
    txtfDepth->setObjectName(QStringLiteral("txtfDepth"));
    for (QLineEdit* edit : {static_cast<QLineEdit*>(txtfLength), static_cast<QLineEdit*>(txtfWidth),
                            static_cast<QLineEdit*>(txtfDepth)})
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtfWeight = field("txtfWeight", tr("Weight in carats, for the S.G. from the dimensions"));
    txtfSG = field("txtfSG", tr("S.G. measured another way (heavy liquids, a previous test)"));
    txtfWeightInAir = field("txtfWeightInAir", tr("Hydrostatic weighing: weight in air, ct"));
    txtfWeightInWater =
        field("txtfWeightInWater", tr("Hydrostatic weighing: apparent weight in water, ct"));
    txtfBalance = field("txtfBalance", tr("The balance's resolution, the last digit it shows: how "
                                          "far the weighings, and so the S.G., can be trusted"));
    txtfBalance->setText(QString::number(Identification::defaultBalanceResolution, 'f', 2)
                             .replace(u'.', decimalSeparator));
    txtfRI1 = field("txtfRI1", tr("Refractometer reading, or a reflectance meter's above 1.81"));
    chkOverTheLimit = new QCheckBox(tr("Over the limit (no edge seen)"), this);
    chkOverTheLimit->setObjectName(QStringLiteral("chkOverTheLimit"));
    chkOverTheLimit->setToolTip(tr("The refractometer showed no shadow edge: the R.I. lies above "
                                   "its limit of about 1.81"));
    txtfRI2 = field("txtfRI2", tr("Second reading of a doubly refractive stone"));
    txtfBirefringence = field("txtfBirefringence", tr("Birefringence, if read directly"));
    dropdownOptic = new QComboBox(this);
    dropdownOptic->setObjectName(QStringLiteral("dropdownOptic"));
    dropdownOptic->addItems({tr("(not tested)"), QStringLiteral("isotropic"),
                             QStringLiteral("uniaxial"), QStringLiteral("biaxial"),
                             QStringLiteral("aggregate")});
    dropdownOptic->setItemData(4,
                               tr("Stays light in every position: a polycrystalline or "
                                  "fibrous stone (jadeite, nephrite, chalcedony)"),
                               Qt::ToolTipRole);
    chkSpot = new QCheckBox(tr("Spot reading (cabochon)"), this);
    chkSpot->setObjectName(QStringLiteral("chkSpot"));
    chkSpot->setToolTip(tr("R.I. 1 is a spot reading of a curved surface, good to the second "
                           "decimal"));
    dropdownColour = new QComboBox(this);
    dropdownColour->setObjectName(QStringLiteral("dropdownColour"));
    AppearanceNames::fillColours(dropdownColour, tr("(not given)"));
    dropdownColour->setToolTip(tr("The colour seen: what separates the varieties of a species"));
    dropdownSecondColour = new QComboBox(this);
    dropdownSecondColour->setObjectName(QStringLiteral("dropdownSecondColour"));
    AppearanceNames::fillColours(dropdownSecondColour, tr("(none)"));
    dropdownSecondColour->setToolTip(
        tr("A second colour: bicolour, pleochroic, or the other colour of a colour change"));
    dropdownPhenomenon = new QComboBox(this);
    dropdownPhenomenon->setObjectName(QStringLiteral("dropdownPhenomenon"));
    AppearanceNames::fillPhenomena(dropdownPhenomenon, tr("(none seen)"));
    txtfHardness = field("txtfHardness", tr("Mohs hardness"));
    btnIdentify = new QPushButton(tr("Identify"), this);
    btnIdentify->setObjectName(QStringLiteral("btnIdentify"));
    btnIdentify->setMinimumHeight(32);
    btnUseEstimator = new QPushButton(tr("Use the Gemstone Estimator's measurement"), this);
    btnUseEstimator->setObjectName(QStringLiteral("btnUseEstimator"));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 10, 12, 10);
    grid->setVerticalSpacing(6);
    grid->setColumnStretch(1, 1);
    int row = 0;
    const auto addRow = [&](const QString& text, QWidget* widget, const QString& unit) {
        grid->addWidget(caption(text), row, 0);
        grid->addWidget(widget, row, 1, 1, unit.isEmpty() ? 2 : 1);
        if (!unit.isEmpty())
            grid->addWidget(new QLabel(unit, this), row, 2);
        ++row;
    };
    grid->addWidget(heading(tr("Identify")), row++, 0, 1, 3);
    grid->addWidget(heading(tr("Dimensions")), row++, 0, 1, 3);
    addRow(tr("Shape"), dropdownShape, QString());
    addRow(tr("Length"), txtfLength, tr("mm"));
    addRow(tr("Width"), txtfWidth, tr("mm"));
    addRow(tr("Depth"), txtfDepth, tr("mm"));
    addRow(tr("Weight"), txtfWeight, tr("ct"));
    grid->addWidget(btnUseEstimator, row++, 0, 1, 3);
    grid->addWidget(heading(tr("Specific gravity")), row++, 0, 1, 3);
    addRow(tr("S.G."), txtfSG, QString());
    addRow(tr("In air"), txtfWeightInAir, tr("ct"));
    addRow(tr("In water"), txtfWeightInWater, tr("ct"));
    addRow(tr("Balance"), txtfBalance, tr("ct"));
    grid->addWidget(heading(tr("Optics and hardness")), row++, 0, 1, 3);
    addRow(tr("R.I. 1"), txtfRI1, QString());
    grid->addWidget(chkSpot, row++, 1, 1, 2);
    addRow(tr("R.I. 2"), txtfRI2, QString());
    grid->addWidget(chkOverTheLimit, row++, 1, 1, 2);
    addRow(tr("Birefringence"), txtfBirefringence, QString());
    addRow(tr("Optic character"), dropdownOptic, QString());
    addRow(tr("Hardness"), txtfHardness, QString());
    grid->addWidget(heading(tr("Appearance")), row++, 0, 1, 3);
    addRow(tr("Colour"), dropdownColour, QString());
    addRow(tr("Second colour"), dropdownSecondColour, QString());
    addRow(tr("Phenomenon"), dropdownPhenomenon, QString());
    grid->addWidget(btnIdentify, row++, 0, 1, 3);
    grid->setRowStretch(row, 1);

    for (QLineEdit* edit : {txtfWeight, txtfSG, txtfWeightInAir, txtfWeightInWater, txtfBalance,
                            txtfRI1, txtfRI2, txtfBirefringence, txtfHardness}) {
        connect(edit, &QLineEdit::textEdited, this, [this, edit] {
            const QString kept =
                NumericText::applyNumberFieldRule(edit->text(), true, decimalSeparator);
            if (kept != edit->text())
                edit->setText(kept);
        });
        connect(edit, &QLineEdit::returnPressed, this, [this] {
            if (btnIdentify->isEnabled())
                identifyAction();
        });
    }
    connect(dropdownShape, &QComboBox::currentIndexChanged, this, &IdentifyInputs::shapeSelected);
    connect(btnIdentify, &QPushButton::clicked, this, &IdentifyInputs::identifyAction);
    connect(btnUseEstimator, &QPushButton::clicked, this,
            &IdentifyInputs::estimatorMeasurementRequested);
}

std::optional<Shape> IdentifyInputs::selectedShape() const
{
    const int index = dropdownShape->currentIndex() - 1;
    const QList<Shape>& shapes = m_catalogue.gemstoneShapes();
    if (index < 0 || index >= shapes.size())
        return std::nullopt;
    return shapes.at(index);
}

void IdentifyInputs::shapeSelected()
{
    const std::optional<Shape> shape = selectedShape();
    // A Round uses no length: its field is emptied and ignored.
    if (shape && shapeGroupForName(shape->name) == ShapeGroup::Round)
        m_dimensions.setLength(QString());
    Q_EMIT shapeChanged(shape);
}

void IdentifyInputs::useMeasurement(const std::optional<Shape>& shape, const QString& length,
                                    const QString& width, const QString& depth,
                                    const QString& weight)
{
    dropdownShape->setCurrentIndex(shape ? int(m_catalogue.gemstoneShapes().indexOf(*shape)) + 1
                                         : 0);
    m_dimensions.setLength(length);
    m_dimensions.setWidth(width);
    m_dimensions.setDepth(depth);
    txtfWeight->setText(weight);
}

void IdentifyInputs::measurementEntered(DimensionType dimension, const QString& value)
{
    m_dimensions.assignReading(dimension, value);
}

std::optional<Identification::Input> IdentifyInputs::readInput() const
{
    using Identification::InputField;
    QString problem;
    QList<QWidget*> refused;
    const auto refuse = [&](const QString& text, const QList<QWidget*>& widgets) {
        if (!problem.isEmpty())
            return;
        problem = text;
        refused = widgets;
    };
    const auto number = [&](QLineEdit* edit) -> std::optional<double> {
        if (edit->text().isEmpty())
            return std::nullopt;
        const auto value =
            NumericText::wholeNumber(NumericText::withDotDecimal(edit->text(), decimalSeparator));
        if (!value)
            refuse(tr("Please insert number only!"), {edit});
        return value;
    };
    clearRefusedMarks();
    Identification::Input input;
    const std::optional<Shape> shape = selectedShape();
    const std::optional<ShapeType> type = shapeTypeFromRaw(shape ? shape->id : -1);
    const ShapeType shapeType = type.value_or(ShapeType::Round);
    const bool round = type && shapeType == ShapeType::Round;
    const std::optional<double> length = number(txtfLength), width = number(txtfWidth),
                                depth = number(txtfDepth), weight = number(txtfWeight);
    const bool anyDimension = length || width || depth;
    if (type && anyDimension) {
        if ((!round && !length) || !width || !depth || !weight) {
            QList<QWidget*> missing;
            if (!round && !length)
                missing << txtfLength;
            if (!width)
                missing << txtfWidth;
            if (!depth)
                missing << txtfDepth;
            if (!weight)
                missing << txtfWeight;
            refuse(tr("Give every dimension and the weight, or none of them."), missing);
        } else {
            input.dimensions = Identification::DimensionMeasurement{
                shapeType, float(length.value_or(0)), float(*width), float(*depth), float(*weight)};
        }
    } else {
        // A weight without dimensions is the stone's: it gives a typed S.G. a weighing's
        // tolerance.
        input.weight = weight;
    }
    input.sg = number(txtfSG);
    const std::optional<double> air = number(txtfWeightInAir), water = number(txtfWeightInWater);
    if (air && water)
        input.hydrostatic = Identification::Hydrostatic{*air, *water};
    else if (air || water)
        refuse(tr("Give the weight in air and the weight in water."),
               {air ? txtfWeightInWater : txtfWeightInAir});
    QList<QWidget*> readingFields;
    for (QLineEdit* edit : {txtfRI1, txtfRI2}) {
        if (const auto ri = number(edit)) {
            input.refractiveIndices << *ri;
            readingFields << edit;
        }
    }
    input.overTheLimit = chkOverTheLimit->isChecked();
    input.spotReading = chkSpot->isChecked();
    for (const QComboBox* box : {dropdownColour, dropdownSecondColour}) {
        const auto colour = colourFamilyFromKey(box->currentData().toString());
        if (colour && !input.colours.contains(*colour))
            input.colours << *colour;
    }
    if (const auto phenomenon =
            opticalPhenomenonFromKey(dropdownPhenomenon->currentData().toString()))
        input.phenomena << *phenomenon;
    input.birefringence = number(txtfBirefringence);
    if (dropdownOptic->currentIndex() > 0)
        input.opticCharacter = opticCharacterFromText(dropdownOptic->currentText());
    input.hardness = number(txtfHardness);
    input.balanceResolution =
        number(txtfBalance).value_or(Identification::defaultBalanceResolution);
    if (problem.isEmpty()) {
        const Identification::Problem found = Identification::problemOf(input);
        QList<QWidget*> widgets;
        for (InputField field : found.fields) {
            switch (field) {
            case InputField::Length:
                widgets << txtfLength;
                break;
            case InputField::Width:
                widgets << txtfWidth;
                break;
            case InputField::Depth:
                widgets << txtfDepth;
                break;
            case InputField::Weight:
                widgets << txtfWeight;
                break;
            case InputField::Sg:
                widgets << txtfSG;
                break;
            case InputField::WeightInAir:
                widgets << txtfWeightInAir;
                break;
            case InputField::WeightInWater:
                widgets << txtfWeightInWater;
                break;
            case InputField::RefractiveIndex1:
            case InputField::RefractiveIndex2: {
                const qsizetype i = field == InputField::RefractiveIndex1 ? 0 : 1;
                if (i < readingFields.size())
                    widgets << readingFields.at(i);
                break;
            }
            case InputField::OverTheLimit:
                widgets << chkOverTheLimit;
                break;
            case InputField::Birefringence:
                widgets << txtfBirefringence;
                break;
            case InputField::OpticCharacter:
                widgets << dropdownOptic;
                break;
            case InputField::Hardness:
                widgets << txtfHardness;
                break;
            case InputField::BalanceResolution:
                widgets << txtfBalance;
                break;
            case InputField::Colour:
                widgets << dropdownColour << dropdownSecondColour;
                break;
            case InputField::SpotReading:
                widgets << chkSpot;
                break;
            }
        }
        if (!found.isEmpty())
            refuse(found.text, widgets);
    }
    if (problem.isEmpty() && input.isEmpty())
        problem = tr("Give at least one property.");
    if (!problem.isEmpty()) {
        markRefused(refused);
        showAlert(QString::fromLatin1(EstimatorMessages::warningTitle), problem,
                  AlertStyle::Warning);
        return std::nullopt;
    }
    return input;
}

QStringList IdentifyInputs::inputTexts() const
{
    QStringList texts{dropdownShape->currentText(),
                      dropdownOptic->currentText(),
                      chkOverTheLimit->isChecked() ? QStringLiteral("OTL") : QString(),
                      chkSpot->isChecked() ? QStringLiteral("spot") : QString(),
                      dropdownColour->currentText(),
                      dropdownSecondColour->currentText(),
                      dropdownPhenomenon->currentText()};
    for (const QLineEdit* edit :
         {static_cast<const QLineEdit*>(txtfLength), static_cast<const QLineEdit*>(txtfWidth),
          static_cast<const QLineEdit*>(txtfDepth), static_cast<const QLineEdit*>(txtfWeight),
          static_cast<const QLineEdit*>(txtfSG), static_cast<const QLineEdit*>(txtfWeightInAir),
          static_cast<const QLineEdit*>(txtfWeightInWater),
          static_cast<const QLineEdit*>(txtfBalance), static_cast<const QLineEdit*>(txtfRI1),
          static_cast<const QLineEdit*>(txtfRI2), static_cast<const QLineEdit*>(txtfBirefringence),
          static_cast<const QLineEdit*>(txtfHardness)})
        texts << edit->text();
    return texts;
}

void IdentifyInputs::identifyAction()
{
    const std::optional<Identification::Input> input = readInput();
    if (!input)
        return;
    m_result = m_ranker.rank(*input, candidateCount);
    m_verdict = m_ranker.verdict(*input, m_result);
    m_rankedInputs = inputTexts();
    Q_EMIT identified(m_result, m_verdict);
}

void IdentifyInputs::resetValue()
{
    m_dimensions.clear();
    for (QLineEdit* edit : {txtfWeight, txtfSG, txtfWeightInAir, txtfWeightInWater, txtfRI1,
                            txtfRI2, txtfBirefringence, txtfHardness})
        edit->clear();
    for (QComboBox* box : {dropdownOptic, dropdownColour, dropdownSecondColour, dropdownPhenomenon})
        box->setCurrentIndex(0);
    chkOverTheLimit->setChecked(false);
    chkSpot->setChecked(false);
    m_result.clear();
    m_verdict = {};
    m_rankedInputs.reset();
    Q_EMIT identified(m_result, m_verdict);
}

Stone IdentifyInputs::registerStone(const RecordInput& input) const
{
    const QString& separator = decimalSeparator;
    const auto number = [&separator](const QLineEdit* edit) {
        return StoneIntake::number(edit->text(), separator);
    };
    Stone stone = StoneIntake::fromRecordInput(input, separator);
    stone.scaleWeightMct = StoneIntake::milliCarats(input.weight, separator);
    std::optional<double> ri1 = number(txtfRI1), ri2 = number(txtfRI2);
    if (ri1 && ri2 && *ri1 > *ri2)
        std::swap(ri1, ri2);
    stone.riLow = ri1 ? ri1 : ri2;
    stone.riHigh = ri1 && ri2 ? ri2 : std::nullopt;
    stone.birefringence = number(txtfBirefringence);
    if (dropdownOptic->currentIndex() > 0)
        stone.opticCharacter =
            StoneFields::enumFromKey<std::remove_reference_t<decltype(*stone.opticCharacter)>>(
                dropdownOptic->currentText().toLower());
    const std::optional<double> air = number(txtfWeightInAir), water = number(txtfWeightInWater);
    if (air && water && *air > *water) {
        stone.sg = *air / (*air - *water);
        stone.sgMethod = SgMethod::Hydrostatic;
    } else if ((stone.sg = number(txtfSG))) {
        stone.sgMethod = SgMethod::Typed;
    }
    stone.hardness = number(txtfHardness);

    // The readings as the user gave them, each under its caption.
    QStringList readings;
    const std::pair<const char*, const QLineEdit*> fields[] = {
        {"S.G.", txtfSG},          {"air", txtfWeightInAir}, {"water", txtfWeightInWater},
        {"R.I.", txtfRI1},         {"R.I.", txtfRI2},        {"birefringence", txtfBirefringence},
        {"hardness", txtfHardness}};
    for (const auto& [caption, edit] : fields) {
        if (!edit->text().isEmpty())
            readings << QString::fromLatin1(caption) + u' ' + edit->text();
    }
    if (chkSpot->isChecked())
        readings << QStringLiteral("spot");
    if (dropdownOptic->currentIndex() > 0)
        readings << dropdownOptic->currentText();
    for (ColourFamily colour : m_verdict.colours)
        readings << colourFamilyKey(colour);
    for (OpticalPhenomenon phenomenon : m_verdict.phenomena)
        readings << opticalPhenomenonKey(phenomenon);
    stone.identifyReadings = readings.join(QStringLiteral("; "));
    stone.colourFamilies = m_verdict.colours;
    // The register keys its phenomenon as the catalogue does.
    if (!m_verdict.phenomena.isEmpty())
        stone.phenomenon =
            StoneFields::enumFromKey<std::remove_reference_t<decltype(*stone.phenomenon)>>(
                opticalPhenomenonKey(m_verdict.phenomena.first()));
    if (!m_result.isEmpty()) {
        stone.species = m_verdict.species;
        // The catalogue's entry when the verdict names it (not a species above several).
        if (m_verdict.species == m_result.first().stone.StoneName)
            stone.speciesId = m_result.first().stone.StoneID;
        stone.variety = m_verdict.variety;
        stone.speciesSource = SpeciesSource::Identify;
        stone.identifyScore = m_result.first().candidate.score;
        QStringList ranking;
        for (const RankedStone& ranked : m_result)
            ranking << QStringLiteral("%1 %2")
                           .arg(ranked.stone.StoneName)
                           .arg(ranked.candidate.score, 0, 'f', 0);
        stone.comments = tr("Identify: %1").arg(ranking.join(QStringLiteral(", ")));
    }
    return stone;
}

void IdentifyInputs::addRecord()
{
    if (m_result.isEmpty()) {
        showAlert(QString::fromLatin1(EstimatorMessages::warningTitle),
                  QString::fromLatin1(EstimatorMessages::insertAllValues), AlertStyle::Warning);
        return;
    }
    // The candidates name the stone that was identified; a record of other values under those
    // names would be wrong.
    if (m_rankedInputs != inputTexts()) {
        showAlert(QString::fromLatin1(EstimatorMessages::warningTitle),
                  tr("The values have changed since the last identification. Please press Identify "
                     "again."),
                  AlertStyle::Warning);
        return;
    }
    QList<Gemstone> stones;
    // Varieties that tie with no colour given: the record names their species first.
    if (m_verdict.variety.isEmpty() && m_verdict.species != m_result.first().stone.StoneName) {
        Gemstone species;
        species.StoneName = m_verdict.species;
        stones << species;
    }
    for (const RankedStone& ranked : m_result)
        stones << ranked.stone;
    RecordInput input;
    input.stoneName =
        GemstoneMatching::concatenatedStones(stones, NumericText::localeDecimalSeparator());
    input.shape = selectedShape();
    input.lengthUsed = input.shape && shapeGroupForName(input.shape->name) != ShapeGroup::Round;
    input.length = txtfLength->text();
    input.width = txtfWidth->text();
    input.depth = txtfDepth->text();
    input.weight = txtfWeight->text().isEmpty() ? txtfWeightInAir->text() : txtfWeight->text();
    qInfo().noquote() << "Creating record in identify....";
    const RecordPtr record = RecordBuilder::build(input);
    Q_EMIT stoneRecorded(registerStone(input), record);
    Q_EMIT m_events.recordAdded(record);
    showConfirmation(QStringLiteral("Success"), QStringLiteral("Successfully add to report"));
}
