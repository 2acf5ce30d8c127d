/*
 * Maps each StoneField to a key, a kind and the Stone member behind it, and converts those members
 * to and from text and JSON. Private lookups (textMember, doubleMember, mctMember, minorMember,
 * measurement) return a pointer to a field's member, or null. kindOf, text, setText, json and
 * setJson try these lookups in the same order, so a field's kind is set by the first one that
 * answers; sources, times, choices and attachments are handled after. Choices go through EnumKeys
 * arrays, whose index is the enum value. Numbers are rounded to their field's resolution on every
 * read and write.
 */
#include "core/register/StoneFields.h"

#include "core/base/NumericText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <array>
#include <cmath>

namespace {

// Indexed by the StoneField value, so the entries must follow the enum's order; key(), fromKey()
// and the field order of all() rely on it.
constexpr std::array<const char*, stoneFieldCount> fieldKeys{
    "number",
    "created",
    "changed",
    "measured_by",
    "length_mm",
    "length_source",
    "width_mm",
    "width_source",
    "depth_mm",
    "depth_source",
    "min_diameter_mm",
    "min_diameter_source",
    "max_diameter_mm",
    "max_diameter_source",
    "shape",
    "cutting_style",
    "species",
    "species_id",
    "species_nature",
    "variety",
    "species_source",
    "identify_score",
    "identify_readings",
    "colour",
    "colour_family",
    "transparency",
    "phenomenon",
    "treatment",
    "treatment_note",
    "ri_low",
    "ri_high",
    "birefringence",
    "optic_character",
    "sg",
    "sg_method",
    "hardness",
    "fluorescence_lw",
    "fluorescence_sw",
    "estimated_weight_ct",
    "refined_low_ct",
    "refined_high_ct",
    "scale_weight_ct",
    "price_per_carat_minor",
    "price_total_minor",
    "currency",
    "comments",
    "attachments",
};

// Each specialisation lists one enum's stored keys in value order: enumKey indexes with the value
// and enumFromKey returns the index, so reordering an array changes what stored keys mean.
template <typename Enum> struct EnumKeys;
template <> struct EnumKeys<MeasureSource>
{
    static constexpr std::array<const char*, 2> keys{"typed", "gauge"};
};
template <> struct EnumKeys<CuttingStyle>
{
    static constexpr std::array<const char*, 9> keys{
        "brilliant", "step", "mixed", "rose", "cabochon", "carved", "bead", "tumbled", "other"};
};
template <> struct EnumKeys<SpeciesSource>
{
    static constexpr std::array<const char*, 2> keys{"chosen", "identify"};
};
template <> struct EnumKeys<SpeciesNature>
{
    static constexpr std::array<const char*, 5> keys{"natural", "synthetic", "imitation", "treated",
                                                     "cultured"};
};
template <> struct EnumKeys<Transparency>
{
    static constexpr std::array<const char*, 5> keys{"transparent", "semi_transparent",
                                                     "translucent", "semi_translucent", "opaque"};
};
template <> struct EnumKeys<Phenomenon>
{
    static constexpr std::array<const char*, 10> keys{
        "none",          "chatoyancy",      "asterism",       "colour_change", "play_of_colour",
        "adularescence", "labradorescence", "aventurescence", "iridescence",   "other"};
};
template <> struct EnumKeys<Treatment>
{
    static constexpr std::array<const char*, 9> keys{
        "none_indicated", "heated", "oiled_resin_filled", "glass_filled", "diffused", "irradiated",
        "coated",         "other",  "not_determined"};
};
template <> struct EnumKeys<StoneOptic>
{
    static constexpr std::array<const char*, 8> keys{
        "isotropic", "uniaxial",         "uniaxial_positive", "uniaxial_negative",
        "biaxial",   "biaxial_positive", "biaxial_negative",  "aggregate"};
};
template <> struct EnumKeys<SgMethod>
{
    static constexpr std::array<const char*, 3> keys{"hydrostatic", "estimated_from_dimensions",
                                                     "typed"};
};
template <> struct EnumKeys<ShapeType>
{
    static constexpr std::array<const char*, 9> keys{"cushion",  "cabochon", "heart",
                                                     "marquise", "oval",     "pear",
                                                     "round",    "emerald",  "rectangular"};
};

// std::array::at throws std::out_of_range for a value beyond the list rather than reading past it.
template <typename Enum> QString enumKey(Enum value)
{
    return QString::fromLatin1(EnumKeys<Enum>::keys.at(size_t(value)));
}

// ---- text forms ----------------------------------------------------------------------------

QString numberText(StoneField field, const std::optional<double>& value)
{
    // The shortest text that reads back as the same double, never with an exponent.
    return value ? QString::number(StoneFields::onResolution(field, *value), 'f',
                                   QLocale::FloatingPointShortest)
                 : QString();
}

// Empty for an absent weight; otherwise the milli-carats as carats with three decimals through
// caratText.
QString mctText(const std::optional<qint64>& mct)
{
    return mct ? StoneFields::caratText(*mct) : QString();
}

QString intText(const std::optional<qint64>& value)
{
    return value ? QString::number(*value) : QString();
}

// An invalid time reads as empty; a valid one is written in UTC with milliseconds, the form
// readTime takes back.
QString timeText(const QDateTime& time)
{
    return time.isValid() ? time.toUTC().toString(Qt::ISODateWithMs) : QString();
}

template <typename Enum> QString optionalKey(const std::optional<Enum>& value)
{
    return value ? enumKey(*value) : QString();
}

// Each attachment becomes an object with "stored" and "name", the form attachmentsFromJson reads
// back.
QJsonArray attachmentsJson(const QList<StoneAttachment>& attachments)
{
    QJsonArray array;
    for (const StoneAttachment& attachment : attachments)
        array.append(QJsonObject{{QStringLiteral("stored"), attachment.storedName},
                                 {QStringLiteral("name"), attachment.originalName}});
    return array;
}

// Null or missing clears the list, and any other non-array fails. An item that is not an object,
// lacks a non-empty "stored" string or lacks a "name" string fails the whole list. The output is
// replaced only after every item has been read.
bool attachmentsFromJson(const QJsonValue& value, QList<StoneAttachment>& attachments)
{
    if (value.isNull() || value.isUndefined()) {
        attachments.clear();
        return true;
    }
    if (!value.isArray())
        return false;
    QList<StoneAttachment> read;
    for (const QJsonValue& item : value.toArray()) {
        const QJsonObject object = item.toObject();
        const QJsonValue stored = object.value(QStringLiteral("stored"));
        const QJsonValue name = object.value(QStringLiteral("name"));
        if (!item.isObject() || !stored.isString() || stored.toString().isEmpty() ||
            !name.isString())
            return false;
        read.append({stored.toString(), name.toString()});
    }
    attachments = read;
    return true;
}

// ---- reading text --------------------------------------------------------------------------

QString notA(StoneField field, const QString& text, const char* what)
{
    // The common refusal sentence, e.g. length_mm: "abc" is not a number.
    return QStringLiteral("%1: \"%2\" is not %3")
        .arg(StoneFields::key(field), text, QLatin1String(what));
}

// Digits with one optional "." and an optional leading "-": never "6,5", "1e3", "inf" or "nan".
std::optional<double> readNumber(const QString& text)
{
    int digits = 0;
    int points = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Only ASCII digits count; digits of other scripts, which isDigit also accepts, are
        // refused.
        if (c.isDigit() && c.unicode() < 128)
            ++digits;
        else if (c == QLatin1Char('.'))
            ++points;
        else if (!(c == QLatin1Char('-') && i == 0))
            return std::nullopt;
    }
    // A lone "-" or "." has no digit and "1.2.3" has two points, while "-.5" passes with one digit
    // and one point.
    if (digits == 0 || points > 1)
        return std::nullopt;
    bool ok = false;
    // The C locale always reads "." as the decimal point, whatever the user's locale.
    const double value = QLocale::c().toDouble(text, &ok);
    // A run of digits too large to be finite is refused here even though its characters passed.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Carats with up to three decimals, to whole milli-carats.
std::optional<qint64> readMct(const QString& text)
{
    const auto value = readNumber(text);
    if (!value)
        return std::nullopt;
    // Decimals are counted on the text, not the value: "1.2345" has 4 and is refused, "0.250" has
    // 3 and gives 250 mct.
    const int point = text.indexOf(QLatin1Char('.'));
    if (point >= 0 && text.size() - point - 1 > 3)
        return std::nullopt;
    // 9e12 carats is 9e15 mct, below 2^53, so the product stays an exact-enough double and fits
    // qint64.
    if (std::abs(*value) > 9e12)
        return std::nullopt;
    // Rounding to the nearest whole undoes the binary error of the decimal: "1.005" × 1000 lands
    // on or just beside 1005 and still gives 1005.
    return qint64(std::llround(*value * 1000));
}

std::optional<qint64> readInteger(const QString& text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // toLongLong is given the text as is; a "+" sign or any space is refused on top of its own
    // checks, so "+5" and " 5" fail while "-5" passes.
    if (!ok || text.startsWith(QLatin1Char('+')) || text.contains(QLatin1Char(' ')))
        return std::nullopt;
    return value;
}

QDateTime readTime(const QString& text)
{
    // A time with an offset is kept as the same instant in UTC; an empty or unreadable text gives
    // an invalid QDateTime.
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    return time.isValid() ? time.toUTC() : QDateTime();
}

// The mm field and the source field of a dimension both resolve to the same Measurement; any other
// field gives null.
Measurement* measurement(Stone& stone, StoneField field)
{
    switch (field) {
    case StoneField::LengthMm:
    case StoneField::LengthSource:
        return &stone.length;
    case StoneField::WidthMm:
    case StoneField::WidthSource:
        return &stone.width;
    case StoneField::DepthMm:
    case StoneField::DepthSource:
        return &stone.depth;
    case StoneField::MinDiameterMm:
    case StoneField::MinDiameterSource:
        return &stone.minDiameter;
    case StoneField::MaxDiameterMm:
    case StoneField::MaxDiameterSource:
        return &stone.maxDiameter;
    default:
        return nullptr;
    }
}

// Casts away const only to share the switch above; the caller gets the member back as const.
const Measurement* measurement(const Stone& stone, StoneField field)
{
    return measurement(const_cast<Stone&>(stone), field);
}

std::optional<double>* doubleMember(Stone& stone, StoneField field)
{
    switch (field) {
    case StoneField::IdentifyScore:
        return &stone.identifyScore;
    case StoneField::RiLow:
        return &stone.riLow;
    case StoneField::RiHigh:
        return &stone.riHigh;
    case StoneField::Birefringence:
        return &stone.birefringence;
    case StoneField::Sg:
        return &stone.sg;
    case StoneField::Hardness:
        return &stone.hardness;
    default:
        // Source fields also reach a Measurement, so they are ruled out first; otherwise a source
        // would be read and written as a number.
        if (Measurement* m = StoneFields::isSource(field) ? nullptr : measurement(stone, field))
            return &m->mm;
        return nullptr;
    }
}

std::optional<qint64>* mctMember(Stone& stone, StoneField field)
{
    switch (field) {
    case StoneField::EstimatedWeightCt:
        return &stone.estimatedWeightMct;
    case StoneField::RefinedLowCt:
        return &stone.refinedLowMct;
    case StoneField::RefinedHighCt:
        return &stone.refinedHighMct;
    case StoneField::ScaleWeightCt:
        return &stone.scaleWeightMct;
    default:
        return nullptr;
    }
}

std::optional<qint64>* minorMember(Stone& stone, StoneField field)
{
    switch (field) {
    case StoneField::PricePerCaratMinor:
        return &stone.pricePerCaratMinor;
    case StoneField::PriceTotalMinor:
        return &stone.priceTotalMinor;
    default:
        return nullptr;
    }
}

// The fields answered here are Kind::Text and are taken and given as is, with no parsing.
QString* textMember(Stone& stone, StoneField field)
{
    switch (field) {
    case StoneField::Number:
        return &stone.number;
    case StoneField::MeasuredBy:
        return &stone.measuredBy;
    case StoneField::Species:
        return &stone.species;
    case StoneField::SpeciesId:
        return &stone.speciesId;
    case StoneField::Variety:
        return &stone.variety;
    case StoneField::IdentifyReadings:
        return &stone.identifyReadings;
    case StoneField::Colour:
        return &stone.colour;
    case StoneField::TreatmentNote:
        return &stone.treatmentNote;
    case StoneField::FluorescenceLw:
        return &stone.fluorescenceLw;
    case StoneField::FluorescenceSw:
        return &stone.fluorescenceSw;
    case StoneField::Currency:
        return &stone.currency;
    case StoneField::Comments:
        return &stone.comments;
    default:
        return nullptr;
    }
}

// Empty text clears the choice; an unknown key leaves the member unchanged, sets problem when one
// is given, and returns false.
template <typename Enum>
bool setEnum(std::optional<Enum>& member, StoneField field, const QString& text, QString* problem)
{
    if (text.isEmpty()) {
        member.reset();
        return true;
    }
    const auto value = StoneFields::enumFromKey<Enum>(text);
    if (!value) {
        if (problem)
            *problem = notA(field, text, "one of its choices");
        return false;
    }
    member = value;
    return true;
}

// For a member that cannot be absent, empty text sets Enum{}, the value 0, which is the first key
// of its list, e.g. "typed" for MeasureSource.
template <typename Enum>
bool setRequiredEnum(Enum& member, StoneField field, const QString& text, QString* problem)
{
    std::optional<Enum> value;
    if (!setEnum(value, field, text, problem))
        return false;
    member = value.value_or(Enum{});
    return true;
}

} // namespace

namespace StoneFields {

// Every value from 0 to stoneFieldCount − 1, in enum order, which is also the order of fieldKeys.
QList<StoneField> all()
{
    QList<StoneField> fields;
    for (int i = 0; i < stoneFieldCount; ++i)
        fields.append(StoneField(i));
    return fields;
}

namespace {

// A default Stone is probed only to see which lookup answers. The order decides: text, then
// numbers (dimensions but not their sources), carats and minor units. After those come times and
// attachments, and every field left, sources included, is a Choice.
Kind kindOf(StoneField field)
{
    Stone probe;
    if (textMember(probe, field))
        return Kind::Text;
    if (doubleMember(probe, field))
        return Kind::Number;
    if (mctMember(probe, field))
        return Kind::Carats;
    if (minorMember(probe, field))
        return Kind::Minor;
    switch (field) {
    case StoneField::Created:
    case StoneField::Changed:
        return Kind::Time;
    case StoneField::Attachments:
        return Kind::Attachments;
    default:
        return Kind::Choice;
    }
}

} // namespace

Kind kind(StoneField field)
{
    // Looked up for every field of every stone a file brings: worked out once.
    static const auto kinds = [] {
        std::array<Kind, stoneFieldCount> all{};
        for (int i = 0; i < stoneFieldCount; ++i)
            all[size_t(i)] = kindOf(StoneField(i));
        return all;
    }();
    // at() throws for a value outside stoneFieldCount.
    return kinds.at(size_t(field));
}

// Rounded to the field's resolution again, so a value set directly on the Stone reads the way a
// stored one would.
std::optional<double> number(const Stone& stone, StoneField field)
{
    const auto* member = doubleMember(const_cast<Stone&>(stone), field);
    if (!member || !*member)
        return std::nullopt;
    return onResolution(field, **member);
}

// Milli-carats for weights or minor units for prices; nullopt for any other field and for an
// absent value.
std::optional<qint64> whole(const Stone& stone, StoneField field)
{
    Stone& s = const_cast<Stone&>(stone);
    if (const auto* member = mctMember(s, field))
        return *member;
    if (const auto* member = minorMember(s, field))
        return *member;
    return std::nullopt;
}

QString key(StoneField field)
{
    return QString::fromLatin1(fieldKeys.at(size_t(field)));
}

// A linear, exact and case-sensitive search, so "Number" or " number" are not keys.
std::optional<StoneField> fromKey(const QString& key)
{
    for (int i = 0; i < stoneFieldCount; ++i) {
        if (key == QLatin1String(fieldKeys.at(size_t(i))))
            return StoneField(i);
    }
    return std::nullopt;
}

bool isSource(StoneField field)
{
    switch (field) {
    case StoneField::LengthSource:
    case StoneField::WidthSource:
    case StoneField::DepthSource:
    case StoneField::MinDiameterSource:
    case StoneField::MaxDiameterSource:
        return true;
    default:
        return false;
    }
}

QString key(MeasureSource value)
{
    return enumKey(value);
}
QString key(CuttingStyle value)
{
    return enumKey(value);
}
QString key(SpeciesSource value)
{
    return enumKey(value);
}
QString key(SpeciesNature value)
{
    return enumKey(value);
}
QString key(Transparency value)
{
    return enumKey(value);
}
QString key(Phenomenon value)
{
    return enumKey(value);
}
QString key(Treatment value)
{
    return enumKey(value);
}
QString key(StoneOptic value)
{
    return enumKey(value);
}
QString key(SgMethod value)
{
    return enumKey(value);
}
QString key(ShapeType value)
{
    return enumKey(value);
}

// Defined only in this file; the macro below instantiates it for each stone enum.
template <typename Enum> std::optional<Enum> enumFromKey(const QString& key)
{
    const auto& keys = EnumKeys<Enum>::keys;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (key == QLatin1String(keys[i]))
            return Enum(i);
    }
    return std::nullopt;
}

template <typename Enum> QList<Enum> enumValues()
{
    QList<Enum> values;
    for (size_t i = 0; i < EnumKeys<Enum>::keys.size(); ++i)
        values.append(Enum(i));
    return values;
}

// Explicit instantiations of both templates for each stone enum, so other files can call them
// without seeing their bodies.
#define GEMGAUGE_STONE_ENUM(Enum)                                                                  \
    template std::optional<Enum> enumFromKey<Enum>(const QString&);                                \
    template QList<Enum> enumValues<Enum>();
GEMGAUGE_STONE_ENUM(MeasureSource)
GEMGAUGE_STONE_ENUM(CuttingStyle)
GEMGAUGE_STONE_ENUM(SpeciesSource)
GEMGAUGE_STONE_ENUM(SpeciesNature)
GEMGAUGE_STONE_ENUM(Transparency)
GEMGAUGE_STONE_ENUM(Phenomenon)
GEMGAUGE_STONE_ENUM(Treatment)
GEMGAUGE_STONE_ENUM(StoneOptic)
GEMGAUGE_STONE_ENUM(SgMethod)
GEMGAUGE_STONE_ENUM(ShapeType)
#undef GEMGAUGE_STONE_ENUM

QString text(const Stone& stone, StoneField field)
{
    Stone& s = const_cast<Stone&>(stone); // the member lookups are shared with the setters
    if (const QString* member = textMember(s, field))
        return *member;
    if (const auto* member = doubleMember(s, field))
        return numberText(field, *member);
    if (const auto* member = mctMember(s, field))
        return mctText(*member);
    if (const auto* member = minorMember(s, field))
        return intText(*member);
    // Sources are reached only after the number lookups and always give a key, never empty text.
    if (StoneFields::isSource(field))
        return enumKey(measurement(stone, field)->source);
    switch (field) {
    case StoneField::Created:
        return timeText(stone.created);
    case StoneField::Changed:
        return timeText(stone.changed);
    case StoneField::Shape:
        return optionalKey(stone.shape);
    case StoneField::CuttingStyle:
        return optionalKey(stone.cuttingStyle);
    case StoneField::SpeciesSource:
        return enumKey(stone.speciesSource);
    case StoneField::SpeciesNature:
        return optionalKey(stone.speciesNature);
    case StoneField::ColourFamily:
        return colourFamilyKeys(stone.colourFamilies);
    case StoneField::Transparency:
        return optionalKey(stone.transparency);
    case StoneField::Phenomenon:
        return optionalKey(stone.phenomenon);
    case StoneField::Treatment:
        return optionalKey(stone.treatment);
    case StoneField::OpticCharacter:
        return optionalKey(stone.opticCharacter);
    case StoneField::SgMethod:
        return optionalKey(stone.sgMethod);
    // An empty list gives empty text rather than "[]", so a CSV cell stays blank.
    case StoneField::Attachments:
        return stone.attachments.isEmpty()
                   ? QString()
                   : QString::fromUtf8(QJsonDocument(attachmentsJson(stone.attachments))
                                           .toJson(QJsonDocument::Compact));
    default:
        return {};
    }
}

// Tries the same lookups as text() in the same order. Empty text clears an optional member. A
// number, weight, price or time that cannot be read leaves its member as it was, writes the reason
// to problem when one is given, and returns false.
bool setText(Stone& stone, StoneField field, const QString& text, QString* problem)
{
    // Text is never refused here; size and NUL belong to StoneCheck.
    if (QString* member = textMember(stone, field)) {
        *member = text;
        return true;
    }
    if (auto* member = doubleMember(stone, field)) {
        if (text.isEmpty()) {
            member->reset();
            return true;
        }
        const auto value = readNumber(text);
        if (!value) {
            if (problem)
                *problem = notA(field, text, "a number");
            return false;
        }
        *member = onResolution(field, *value);
        return true;
    }
    if (auto* member = mctMember(stone, field)) {
        if (text.isEmpty()) {
            member->reset();
            return true;
        }
        const auto value = readMct(text);
        if (!value) {
            if (problem)
                *problem = notA(field, text, "a weight in carats with at most 3 decimals");
            return false;
        }
        *member = value;
        return true;
    }
    if (auto* member = minorMember(stone, field)) {
        if (text.isEmpty()) {
            member->reset();
            return true;
        }
        const auto value = readInteger(text);
        if (!value) {
            if (problem)
                *problem = notA(field, text, "a whole number of minor units");
            return false;
        }
        *member = value;
        return true;
    }
    if (StoneFields::isSource(field))
        return setRequiredEnum(measurement(stone, field)->source, field, text, problem);
    switch (field) {
    case StoneField::Created:
    case StoneField::Changed: {
        // Empty text gives an invalid time, which clears the field; only a non-empty text that
        // does not parse is refused.
        const QDateTime time = readTime(text);
        if (!text.isEmpty() && !time.isValid()) {
            if (problem)
                *problem = notA(field, text, "an ISO 8601 time");
            return false;
        }
        (field == StoneField::Created ? stone.created : stone.changed) = time;
        return true;
    }
    case StoneField::Shape:
        return setEnum(stone.shape, field, text, problem);
    case StoneField::CuttingStyle:
        return setEnum(stone.cuttingStyle, field, text, problem);
    case StoneField::SpeciesSource:
        return setRequiredEnum(stone.speciesSource, field, text, problem);
    case StoneField::SpeciesNature:
        return setEnum(stone.speciesNature, field, text, problem);
    case StoneField::ColourFamily: {
        const auto families = colourFamiliesFromKeys(text);
        if (!families) {
            // The refusal lists every colour family key, with ", " between them.
            if (problem)
                *problem =
                    QStringLiteral("%1: \"%2\" is not one of %3")
                        .arg(
                            key(field), text,
                            colourFamilyKeys(colourFamilies()).replace(u';', QStringLiteral(", ")));
            return false;
        }
        stone.colourFamilies = *families;
        return true;
    }
    case StoneField::Transparency:
        return setEnum(stone.transparency, field, text, problem);
    case StoneField::Phenomenon:
        return setEnum(stone.phenomenon, field, text, problem);
    case StoneField::Treatment:
        return setEnum(stone.treatment, field, text, problem);
    case StoneField::OpticCharacter:
        return setEnum(stone.opticCharacter, field, text, problem);
    case StoneField::SgMethod:
        return setEnum(stone.sgMethod, field, text, problem);
    case StoneField::Attachments: {
        // The text is the compact JSON array that text() writes; empty clears the list.
        if (text.isEmpty()) {
            stone.attachments.clear();
            return true;
        }
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError ||
            !attachmentsFromJson(document.array(), stone.attachments) || !document.isArray()) {
            if (problem)
                *problem = notA(field, text, "a list of attachments");
            return false;
        }
        return true;
    }
    default:
        // Any field not handled above returns false without setting problem.
        return false;
    }
}

// Numbers become JSON numbers: carats as decimal carats (1234 mct → 1.234) and minor units as
// integers. Attachments are always an array, even when empty. Other fields go through text(); an
// empty value is null except for a text field, which stays an empty string.
QJsonValue json(const Stone& stone, StoneField field)
{
    Stone& s = const_cast<Stone&>(stone);
    if (const auto* member = doubleMember(s, field))
        return *member ? QJsonValue(onResolution(field, **member)) : QJsonValue();
    if (const auto* member = mctMember(s, field))
        return *member ? QJsonValue(double(**member) / 1000.0) : QJsonValue();
    if (const auto* member = minorMember(s, field))
        return *member ? QJsonValue(**member) : QJsonValue();
    if (field == StoneField::Attachments)
        return attachmentsJson(stone.attachments);
    const QString value = text(stone, field);
    return value.isEmpty() && !textMember(s, field) ? QJsonValue() : QJsonValue(value);
}

bool setJson(Stone& stone, StoneField field, const QJsonValue& value, QString* problem)
{
    // Null or missing goes through setText with empty text, so it clears optional members and sets
    // required choices to their first key.
    if (value.isNull() || value.isUndefined())
        return setText(stone, field, QString(), problem);
    if (field == StoneField::Attachments) {
        if (!attachmentsFromJson(value, stone.attachments)) {
            if (problem)
                *problem = QStringLiteral("%1: not a list of attachments").arg(key(field));
            return false;
        }
        return true;
    }
    // A JSON number sets number, carat and price members directly; any other field given a number
    // falls through to the "wrong kind" refusal below.
    if (value.isDouble()) {
        if (auto* member = doubleMember(stone, field)) {
            *member = onResolution(field, value.toDouble());
            return true;
        }
        if (auto* member = mctMember(stone, field)) {
            const double mct = value.toDouble() * 1000.0;
            // The value must land within 1e-6 of a whole milli-carat: 1.2345 ct → 1234.5 mct is
            // refused, while 1.234 ct lands beside 1234 and is rounded to it. The 9e15 bound stays
            // below 2^53.
            if (std::abs(mct - std::round(mct)) > 1e-6 || std::abs(mct) > 9e15) {
                if (problem)
                    *problem = QStringLiteral("%1: %2 has more than 3 decimals")
                                   .arg(key(field))
                                   .arg(value.toDouble());
                return false;
            }
            *member = qint64(std::llround(mct));
            return true;
        }
        if (auto* member = minorMember(stone, field)) {
            const double minor = value.toDouble();
            // It must be whole and within ±9e15, so 12.5 is refused.
            if (minor != std::floor(minor) || std::abs(minor) > 9e15) {
                if (problem)
                    *problem =
                        QStringLiteral("%1: %2 is not a whole number").arg(key(field)).arg(minor);
                return false;
            }
            *member = qint64(minor);
            return true;
        }
    }
    if (!value.isString()) {
        if (problem)
            *problem = QStringLiteral("%1: a value of the wrong kind").arg(key(field));
        return false;
    }
    // Strings go through setText, so a number given as a JSON string is also read.
    return setText(stone, field, value.toString(), problem);
}

QString caratText(qint64 mct)
{
    return NumericText::scaledText(mct, 3);
}

// The step each number field is kept at: 0.01 for millimetres, S.G. and hardness, and 0.001 for
// R.I. and birefringence. Fields that are not rounded, identify_score among them, get 0.
double resolution(StoneField field)
{
    switch (field) {
    case StoneField::LengthMm:
    case StoneField::WidthMm:
    case StoneField::DepthMm:
    case StoneField::MinDiameterMm:
    case StoneField::MaxDiameterMm:
    case StoneField::Sg:
    case StoneField::Hardness:
        return 0.01;
    case StoneField::RiLow:
    case StoneField::RiHigh:
    case StoneField::Birefringence:
        return 0.001;
    default:
        return 0;
    }
}

double onResolution(StoneField field, double value)
{
    const double step = resolution(field);
    // A field without a step, NaN and infinity all pass unchanged.
    if (step == 0 || !std::isfinite(value))
        return value;
    // Divided by the inverse, a whole number: 561 / 100 is the double nearest 5.61, where
    // 561 * 0.01 would carry the step's own error.
    const double perUnit = std::round(1 / step);
    // E.g. 5.614 mm → 561.4 → 561 steps → 5.61; std::round sends halves away from zero.
    const double steps = std::round(value * perUnit);
    // Beyond 2^53 steps the value holds no fraction to round.
    return std::abs(steps) < 9007199254740992.0 ? steps / perUnit : value;
}

} // namespace StoneFields
