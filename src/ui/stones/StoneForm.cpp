#include "ui/stones/StoneForm.h"

#include "core/base/Currency.h"
#include "core/base/NumericText.h"
#include "core/base/Shape.h"
#include "core/register/StoneCheck.h"
#include "core/register/StoneNames.h"
#include "ui/widgets/AppearanceNames.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using OpticValue = decltype(Stone::opticCharacter)::value_type;

template <typename Enum> void addChoices(QComboBox* box)
{
    for (Enum value : StoneFields::enumValues<Enum>())
        box->addItem(StoneNames::name(value), StoneFields::key(value));
}

// The dimension each measurement's source belongs to: editing the figure makes it typed.
StoneField sourceOf(StoneField field)
{
    switch (field) {
    case StoneField::LengthMm:
        return StoneField::LengthSource;
    case StoneField::WidthMm:
        return StoneField::WidthSource;
    case StoneField::DepthMm:
        return StoneField::DepthSource;
    case StoneField::MinDiameterMm:
        return StoneField::MinDiameterSource;
    case StoneField::MaxDiameterMm:
        return StoneField::MaxDiameterSource;
    default:
        return field;
    }
}

} // namespace

StoneForm::StoneForm(QWidget* parent)
    : QWidget(parent), m_decimalSeparator(NumericText::localeDecimalSeparator())
{
    setObjectName(QStringLiteral("StoneForm"));
    const auto group = [this](const QString& title, QFormLayout*& form) {
        auto* box = new QGroupBox(title, this);
        form = new QFormLayout(box);
        form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        return box;
    };

    QFormLayout* stoneForm = nullptr;
    QGroupBox* stoneBox = group(tr("Stone"), stoneForm);
    addEditor(stoneForm, StoneField::Number, Kind::Shown);
    addEditor(stoneForm, StoneField::Created, Kind::Shown);
    addEditor(stoneForm, StoneField::MeasuredBy, Kind::Text);
    addEditor(stoneForm, StoneField::Shape, Kind::Choice);
    addEditor(stoneForm, StoneField::CuttingStyle, Kind::Choice);
    lblSpeciesNature = new QLabel(this);
    lblSpeciesNature->setObjectName(QStringLiteral("lblSpeciesNature"));
    lblSpeciesNature->setToolTip(tr("What the catalogue says a stone of this species is"));
    addEditor(stoneForm, StoneField::Species, Kind::Text, lblSpeciesNature);
    addEditor(stoneForm, StoneField::Variety, Kind::Text);
    addEditor(stoneForm, StoneField::Colour, Kind::Text);
    addEditor(stoneForm, StoneField::ColourFamily, Kind::Colours);
    addEditor(stoneForm, StoneField::Transparency, Kind::Choice);
    addEditor(stoneForm, StoneField::Phenomenon, Kind::Choice);
    addEditor(stoneForm, StoneField::Treatment, Kind::Choice);
    addEditor(stoneForm, StoneField::TreatmentNote, Kind::Text);
    m_verdict = new QLabel(this);
    m_verdict->setObjectName(QStringLiteral("lblIdentifyVerdict"));
    m_verdict->setWordWrap(true);
    stoneForm->addRow(tr("Identify"), m_verdict);

    QFormLayout* sizeForm = nullptr;
    QGroupBox* sizeBox = group(tr("Measurements (mm)"), sizeForm);
    for (StoneField field : {StoneField::LengthMm, StoneField::WidthMm, StoneField::DepthMm,
                             StoneField::MinDiameterMm, StoneField::MaxDiameterMm})
        addEditor(sizeForm, field, Kind::Number);

    QFormLayout* readingForm = nullptr;
    QGroupBox* readingBox = group(tr("Readings"), readingForm);
    for (StoneField field : {StoneField::RiLow, StoneField::RiHigh, StoneField::Birefringence})
        addEditor(readingForm, field, Kind::Number);
    addEditor(readingForm, StoneField::OpticCharacter, Kind::Choice);
    addEditor(readingForm, StoneField::Sg, Kind::Number);
    addEditor(readingForm, StoneField::SgMethod, Kind::Choice);
    addEditor(readingForm, StoneField::Hardness, Kind::Number);
    addEditor(readingForm, StoneField::FluorescenceLw, Kind::Text);
    addEditor(readingForm, StoneField::FluorescenceSw, Kind::Text);

    QFormLayout* weightForm = nullptr;
    QGroupBox* weightBox = group(tr("Weight and price"), weightForm);
    for (StoneField field :
         {StoneField::EstimatedWeightCt, StoneField::RefinedLowCt, StoneField::RefinedHighCt,
          StoneField::ScaleWeightCt, StoneField::PricePerCaratMinor, StoneField::PriceTotalMinor})
        addEditor(weightForm, field, Kind::Number);
    addEditor(weightForm, StoneField::Currency, Kind::Text);

    QFormLayout* commentForm = nullptr;
    QGroupBox* commentBox = group(tr("Comments"), commentForm);
    addEditor(commentForm, StoneField::Comments, Kind::LongText);

    btnSave = new QPushButton(tr("Save Changes"), this);
    btnSave->setObjectName(QStringLiteral("btnSaveStone"));
    btnSave->setToolTip(tr("Keep the edited fields; the change enters the stone's history"));
    btnRevert = new QPushButton(tr("Revert"), this);
    btnRevert->setObjectName(QStringLiteral("btnRevertStone"));
    connect(btnSave, &QPushButton::clicked, this, &StoneForm::saveRequested);
    connect(btnRevert, &QPushButton::clicked, this, [this] { setStone(m_stone); });

    auto* grid = new QGridLayout;
    grid->addWidget(stoneBox, 0, 0, 2, 1);
    grid->addWidget(sizeBox, 0, 1);
    grid->addWidget(weightBox, 1, 1);
    grid->addWidget(readingBox, 0, 2, 2, 1);
    grid->addWidget(commentBox, 2, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnRevert);
    buttons->addWidget(btnSave);
    // The fields scroll on their own; Save and Revert stay in sight under them whatever the
    // window's height.
    auto* fields = new QWidget(this);
    auto* fieldsColumn = new QVBoxLayout(fields);
    fieldsColumn->addLayout(grid);
    fieldsColumn->addStretch(1);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("stoneFieldsScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(fields);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 4);
    column->addWidget(scroll, 1);
    column->addLayout(buttons);

    setStone(Stone{});
}

QWidget* StoneForm::addEditor(QFormLayout* form, StoneField field, Kind kind, QWidget* beside)
{
    QWidget* editor = nullptr;
    switch (kind) {
    case Kind::Text:
    case Kind::Number:
        editor = new QLineEdit(this);
        break;
    case Kind::Choice: {
        auto* box = new QComboBox(this);
        fillChoices(box, field);
        editor = box;
        break;
    }
    case Kind::Shown:
        editor = new QLabel(this);
        static_cast<QLabel*>(editor)->setTextInteractionFlags(Qt::TextSelectableByMouse);
        break;
    case Kind::LongText:
        editor = new QPlainTextEdit(this);
        editor->setMaximumHeight(70);
        break;
    case Kind::Colours: {
        editor = new QWidget(this);
        auto* row = new QHBoxLayout(editor);
        row->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < 2; ++i) {
            auto* box = new QComboBox(editor);
            box->setObjectName(QStringLiteral("stoneField_colour_family_%1").arg(i + 1));
            AppearanceNames::fillColours(box, tr("—"));
            row->addWidget(box, 1);
            m_colourBoxes << box;
        }
        m_colourBoxes.last()->setToolTip(tr("A second colour: bicolour, pleochroic or colour "
                                            "change"));
        break;
    }
    }
    editor->setObjectName(QStringLiteral("stoneField_") + StoneFields::key(field));
    m_editors.insert(field, editor);
    m_kinds.insert(field, kind);
    if (!beside) {
        form->addRow(StoneNames::name(field), editor);
        return editor;
    }
    auto* row = new QHBoxLayout;
    row->addWidget(editor, 1);
    row->addWidget(beside);
    form->addRow(StoneNames::name(field), row);
    return editor;
}

void StoneForm::fillChoices(QComboBox* box, StoneField field)
{
    // The first entry leaves the choice open.
    box->addItem(tr("—"), QString());
    switch (field) {
    case StoneField::Shape:
        for (int raw = 0; raw <= int(ShapeType::Rectangular); ++raw) {
            const ShapeType type = *shapeTypeFromRaw(raw);
            box->addItem(shapeDisplayName(type), StoneFields::key(type));
        }
        break;
    case StoneField::CuttingStyle:
        addChoices<CuttingStyle>(box);
        break;
    case StoneField::Transparency:
        addChoices<Transparency>(box);
        break;
    case StoneField::Phenomenon:
        addChoices<Phenomenon>(box);
        break;
    case StoneField::Treatment:
        addChoices<Treatment>(box);
        break;
    case StoneField::OpticCharacter:
        addChoices<OpticValue>(box);
        break;
    case StoneField::SgMethod:
        addChoices<SgMethod>(box);
        break;
    default:
        break;
    }
}

void StoneForm::setStone(const Stone& stone)
{
    m_stone = stone;
    for (auto it = m_editors.cbegin(); it != m_editors.cend(); ++it) {
        QString text = StoneFields::text(stone, it.key());
        if (m_kinds.value(it.key()) == Kind::Number) {
            // Money is kept in minor units and shown in the currency's own.
            if (StoneFields::kind(it.key()) == StoneFields::Kind::Minor && !text.isEmpty())
                text = Currency::amountText(text.toLongLong(), stone.currency);
            text.replace(u'.', m_decimalSeparator);
        }
        if (it.key() == StoneField::Created && stone.created.isValid())
            text = QLocale().toString(stone.created.toLocalTime(), QLocale::ShortFormat);
        setFieldText(it.key(), text);
        // What the editor holds now (a choice it lacks reads as its first).
        m_shownTexts.insert(it.key(), fieldText(it.key()));
    }
    lblSpeciesNature->setText(stone.speciesNature ? StoneNames::name(*stone.speciesNature)
                                                  : QString());
    lblSpeciesNature->setVisible(stone.speciesNature.has_value());
    if (stone.identifyScore) {
        m_verdict->setText(tr("%1 (score %2) from: %3")
                               .arg(stone.species)
                               .arg(*stone.identifyScore, 0, 'f', 0)
                               .arg(stone.identifyReadings));
    } else {
        m_verdict->setText(tr("not identified here"));
    }
    setEnabled(!stone.number.isEmpty());
}

void StoneForm::setFieldText(StoneField field, const QString& text)
{
    if (m_kinds.value(field) == Kind::Colours) {
        const QStringList keys = text.split(u';', Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < m_colourBoxes.size(); ++i) {
            QComboBox* box = m_colourBoxes.at(i);
            box->setCurrentIndex(
                i < keys.size() ? std::max(0, box->findData(keys.at(i).trimmed().toLower())) : 0);
        }
        return;
    }
    QWidget* editor = m_editors.value(field);
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setText(text);
    else if (auto* box = qobject_cast<QComboBox*>(editor))
        box->setCurrentIndex(std::max(0, box->findData(text)));
    else if (auto* label = qobject_cast<QLabel*>(editor))
        label->setText(text);
    else if (auto* edit = qobject_cast<QPlainTextEdit*>(editor))
        edit->setPlainText(text);
}

QString StoneForm::fieldText(StoneField field) const
{
    if (m_kinds.value(field) == Kind::Colours) {
        QStringList keys;
        for (const QComboBox* box : m_colourBoxes) {
            const QString key = box->currentData().toString();
            if (!key.isEmpty() && !keys.contains(key))
                keys << key;
        }
        return keys.join(u';');
    }
    QWidget* editor = m_editors.value(field);
    if (const auto* line = qobject_cast<const QLineEdit*>(editor))
        return line->text();
    if (const auto* box = qobject_cast<const QComboBox*>(editor))
        return box->currentData().toString();
    if (const auto* label = qobject_cast<const QLabel*>(editor))
        return label->text();
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(editor))
        return edit->toPlainText();
    return QString();
}

bool StoneForm::hasUnsavedEdits() const
{
    if (m_stone.number.isEmpty())
        return false;
    for (auto it = m_kinds.cbegin(); it != m_kinds.cend(); ++it) {
        if (it.value() != Kind::Shown && fieldText(it.key()) != m_shownTexts.value(it.key()))
            return true;
    }
    return false;
}

std::optional<Stone> StoneForm::editedStone(QString* problem) const
{
    Stone edited = m_stone;
    for (auto it = m_kinds.cbegin(); it != m_kinds.cend(); ++it) {
        const StoneField field = it.key();
        if (it.value() == Kind::Shown)
            continue;
        QString text = fieldText(field).trimmed();
        if (field == StoneField::Currency)
            text = Currency::known(text).value_or(text); // "jpy" is JPY
        // The choosers show two families: a stone recorded with more keeps them unless edited.
        if (it.value() == Kind::Colours && text == m_shownTexts.value(field))
            continue;
        if (it.value() == Kind::Number) {
            // Only the locale's separator is read; the other one would be a misreading.
            const QString other =
                m_decimalSeparator == u"." ? QStringLiteral(",") : QStringLiteral(".");
            if (text.contains(other)) {
                if (problem)
                    *problem = tr("%1: please use \"%2\" as decimals.")
                                   .arg(StoneNames::name(field), m_decimalSeparator);
                return std::nullopt;
            }
            text = NumericText::withDotDecimal(text, m_decimalSeparator);
            if (StoneFields::kind(field) == StoneFields::Kind::Minor && !text.isEmpty()) {
                // In the currency the form gives now: "1500" yen, "1.250" dinars.
                const QString currency = fieldText(StoneField::Currency).trimmed().toUpper();
                const std::optional<qint64> minor = Currency::readAmount(text, currency);
                if (!minor) {
                    if (problem)
                        *problem = tr("%1: \"%2\" is not an amount with at most %n decimals.",
                                      nullptr, Currency::exponent(currency))
                                       .arg(StoneNames::name(field), text);
                    return std::nullopt;
                }
                text = QString::number(*minor);
            }
        }
        if (text == StoneFields::text(m_stone, field))
            continue;
        if (!StoneFields::setText(edited, field, text)) {
            if (problem)
                *problem = tr("%1: \"%2\" cannot be read.").arg(StoneNames::name(field), text);
            return std::nullopt;
        }
        if (sourceOf(field) != field)
            StoneFields::setText(edited, sourceOf(field), StoneFields::key(MeasureSource::Typed));
    }
    // The register's one check, as import and gemcalc apply it.
    if (const QString readingProblem = StoneCheck::problem(edited); !readingProblem.isEmpty()) {
        if (problem)
            *problem = readingProblem;
        return std::nullopt;
    }
    return edited;
}
