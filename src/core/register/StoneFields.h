#pragma once

#include "core/register/Stone.h"

#include <QJsonValue>
#include <QList>
#include <QString>

// Every field of a stone under one stable key, in one order: the exchange files' header, the
// history's field names and the database's columns all follow this list. Values as text use
// "." decimals, ISO 8601 UTC times, carats with three decimals and the enumerations' keys below;
// an absent value is the empty text.
enum class StoneField {
    Number,
    Created,
    Changed,
    MeasuredBy,
    LengthMm,
    LengthSource,
    WidthMm,
    WidthSource,
    DepthMm,
    DepthSource,
    MinDiameterMm,
    MinDiameterSource,
    MaxDiameterMm,
    MaxDiameterSource,
    Shape,
    CuttingStyle,
    Species,
    Variety,
    SpeciesSource,
    IdentifyScore,
    IdentifyReadings,
    Colour,
    ColourFamily,
    Transparency,
    Phenomenon,
    Treatment,
    TreatmentNote,
    RiLow,
    RiHigh,
    Birefringence,
    OpticCharacter,
    Sg,
    SgMethod,
    Hardness,
    FluorescenceLw,
    FluorescenceSw,
    EstimatedWeightCt,
    RefinedLowCt,
    RefinedHighCt,
    ScaleWeightCt,
    PricePerCaratMinor,
    PriceTotalMinor,
    Currency,
    Comments,
    Attachments,
};
inline constexpr int stoneFieldCount = int(StoneField::Attachments) + 1;

namespace StoneFields {

QList<StoneField> all();

// What a field holds: free text, a decimal number, carats (whole milli-carats), whole minor
// units of money, a choice (an enumeration's key), a UTC time, the attachment list.
enum class Kind { Text, Number, Carats, Minor, Choice, Time, Attachments };
Kind kind(StoneField field);
// "number", "created", …, "length_mm", "length_source", …, "attachments".
QString key(StoneField field);
std::optional<StoneField> fromKey(const QString& key);

// The value as text, the empty text when absent.
QString text(const Stone& stone, StoneField field);
// Sets the field from text; empty clears it. False, with the problem, when the text cannot be
// that field's value (e.g. `ri_low: "1,76" is not a number`); the stone is then unchanged.
bool setText(Stone& stone, StoneField field, const QString& text, QString* problem = nullptr);

// The value for JSON: numbers as numbers, absent as null, attachments as an array of
// {"stored": …, "name": …}.
QJsonValue json(const Stone& stone, StoneField field);
bool setJson(Stone& stone, StoneField field, const QJsonValue& value, QString* problem = nullptr);

// The first reading of the stone that cannot be, as a sentence; empty when none. Checked: sizes,
// weights, S.G., R.I. and prices above zero (birefringence and a score may be 0), the lower
// end of a range not above the higher (R.I., diameters, refined weight), hardness on Mohs'
// scale (1 to 10), a currency of three capital letters (ISO 4217).
QString check(const Stone& stone);

// Keys of the enumerations, as written in files: "heated", "oiled_resin_filled", …
QString key(MeasureSource value);
QString key(CuttingStyle value);
QString key(SpeciesSource value);
QString key(Transparency value);
QString key(Phenomenon value);
QString key(Treatment value);
QString key(StoneOptic value);
QString key(SgMethod value);
QString key(ShapeType value);
template <typename Enum> std::optional<Enum> enumFromKey(const QString& key);
// Every value of an enumeration, in declaration order (for choosers).
template <typename Enum> QList<Enum> enumValues();

} // namespace StoneFields
