#pragma once

#include "core/base/ColourFamily.h"
#include "core/base/Shape.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// One stone of the register, typed: numbers as numbers, times as times, choices as enumerations.
// Nothing here is a display text; the screens name the choices through StoneNames.
//
// Weights are whole milli-carats (1.234 ct is 1234) and prices whole minor units of their
// currency (12.50 EUR is 1250), so that sums over many stones are exact.

// How a dimension was taken.
enum class MeasureSource { Typed, Gauge };

struct Measurement
{
    std::optional<double> mm;
    MeasureSource source = MeasureSource::Typed;

    friend bool operator==(const Measurement&, const Measurement&) = default;
};

enum class CuttingStyle { Brilliant, Step, Mixed, Rose, Cabochon, Carved, Bead, Tumbled, Other };

// Where species and variety came from: chosen by the user, or Identify's first candidate.
enum class SpeciesSource { Chosen, Identify };

// What the catalogue says a stone of the species is, as its optics file names it.
enum class SpeciesNature { Natural, Synthetic, Imitation, Treated, Cultured };

enum class Transparency { Transparent, SemiTransparent, Translucent, SemiTranslucent, Opaque };

enum class Phenomenon {
    None,
    Chatoyancy,
    Asterism,
    ColourChange,
    PlayOfColour,
    Adularescence,
    Labradorescence,
    Aventurescence,
    Iridescence,
    Other,
};

enum class Treatment {
    NoneIndicated,
    Heated,
    OiledOrResinFilled,
    GlassFilled,
    Diffused,
    Irradiated,
    Coated,
    Other,
    NotDetermined,
};

// As seen in the polariscope and conoscope; the unsigned forms are for a sign not settled.
enum class StoneOptic {
    Isotropic,
    Uniaxial,
    UniaxialPositive,
    UniaxialNegative,
    Biaxial,
    BiaxialPositive,
    BiaxialNegative,
    Aggregate,
};

enum class SgMethod { Hydrostatic, EstimatedFromDimensions, Typed };

// A file kept with the stone (photo, certificate): stored in the register's attachment folder
// under the hash of its content, shown under the name it had when it was added.
struct StoneAttachment
{
    QString storedName;   // e.g. "3f2a…e1.jpg": SHA-256 of the content, original suffix
    QString originalName; // e.g. "ruby front.jpg"

    friend bool operator==(const StoneAttachment&, const StoneAttachment&) = default;
};

struct Stone
{
    // Register number, e.g. "2026-000123"; empty until the register adds the stone.
    QString number;
    QDateTime created; // UTC, set by the register
    QDateTime changed; // UTC, set by the register
    // Set by the register: 1 when added, one more with every change. An edit names the version
    // it started from (StoneEdit), so that it cannot undo a change it never saw.
    qint64 version = 0;
    QString measuredBy;

    Measurement length;
    Measurement width;
    Measurement depth;
    Measurement minDiameter;
    Measurement maxDiameter;

    std::optional<ShapeType> shape;
    std::optional<CuttingStyle> cuttingStyle;

    QString species;
    // The catalogue's StoneID of the species and the nature it gives, when the species was taken
    // from the catalogue (or matches one of its names exactly); empty for a species typed freely.
    QString speciesId;
    std::optional<SpeciesNature> speciesNature;
    QString variety;
    SpeciesSource speciesSource = SpeciesSource::Chosen;
    std::optional<double> identifyScore; // Identify's score of its first candidate
    QString identifyReadings;            // the readings Identify was given, as it printed them

    QString colour;
    // The families the colour belongs to (at most a few: bicolour, colour change), in the order
    // given.
    QList<ColourFamily> colourFamilies;
    std::optional<Transparency> transparency;
    std::optional<Phenomenon> phenomenon;
    std::optional<Treatment> treatment;
    QString treatmentNote;

    std::optional<double> riLow;
    std::optional<double> riHigh;
    std::optional<double> birefringence;
    std::optional<StoneOptic> opticCharacter;
    std::optional<double> sg;
    std::optional<SgMethod> sgMethod;
    std::optional<double> hardness; // Mohs
    QString fluorescenceLw;         // e.g. "strong red", "inert"
    QString fluorescenceSw;

    std::optional<qint64> estimatedWeightMct;
    std::optional<qint64> refinedLowMct;
    std::optional<qint64> refinedHighMct;
    std::optional<qint64> scaleWeightMct; // from a balance

    std::optional<qint64> pricePerCaratMinor;
    std::optional<qint64> priceTotalMinor;
    QString currency; // ISO 4217, e.g. "EUR"

    QString comments;
    QList<StoneAttachment> attachments;

    // The weight a list shows and a filter compares: by scale when weighed, else the estimate.
    std::optional<qint64> weightMct() const
    {
        return scaleWeightMct ? scaleWeightMct : estimatedWeightMct;
    }

    friend bool operator==(const Stone&, const Stone&) = default;
};
