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
    SpeciesId,
    SpeciesNature,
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
// The value of a Number field on its resolution; nothing when absent or of another kind.
std::optional<double> number(const Stone& stone, StoneField field);
// The value of a Carats field (milli-carats) or a Minor one; nothing when absent or of another
// kind.
std::optional<qint64> whole(const Stone& stone, StoneField field);
// "number", "created", …, "length_mm", "length_source", …, "attachments".
QString key(StoneField field);
std::optional<StoneField> fromKey(const QString& key);
// How one of the five measurements was taken ("length_source", …).
bool isSource(StoneField field);

// The value as text, the empty text when absent.
QString text(const Stone& stone, StoneField field);
// Sets the field from text; empty clears it. False, with the problem, when the text cannot be
// that field's value (e.g. `ri_low: "1,76" is not a number`); the stone is then unchanged.
bool setText(Stone& stone, StoneField field, const QString& text, QString* problem = nullptr);

// The value for JSON: numbers as numbers, absent as null, attachments as an array of
// {"stored": …, "name": …}.
QJsonValue json(const Stone& stone, StoneField field);
bool setJson(Stone& stone, StoneField field, const QJsonValue& value, QString* problem = nullptr);

// Whole milli-carats as carats with three decimals: "1.234", "-0.500"; the one carat text of
// files, lists and the console.
QString caratText(qint64 mct);

// The resolution a measurement is taken at, as the step its value is kept and written to: 0.01
// for millimetres (the gauge), 0.001 for R.I. and birefringence (the refractometer's third
// decimal), 0.01 for S.G. and hardness; 0 for a number kept as given (Identify's score).
double resolution(StoneField field);
// The value on the field's resolution: 5.609999999999999 for an S.G. is kept as 5.61.
double onResolution(StoneField field, double value);

// Keys of the enumerations, as written in files: "heated", "oiled_resin_filled", …
QString key(MeasureSource value);
QString key(CuttingStyle value);
QString key(SpeciesSource value);
QString key(SpeciesNature value);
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
