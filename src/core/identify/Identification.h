#pragma once

#include "core/base/Gemstone.h"
#include "core/base/Shape.h"
#include "core/catalogue/StoneOptics.h"
#include "core/estimate/ShapeFactors.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// Ranks catalogue stones against whatever the bench measured: a weight from gauge dimensions, a
// typed or hydrostatic S.G., one or two R.I. readings, a birefringence, an optic character and a
// hardness. Each property is judged against the stone's range with a window that reflects how it
// is measured; properties not measured, or not known for a stone, count neither way.
namespace Identification {

// ---- tolerance windows (each is the half-width of "agree") ---------------------------------

// A standard refractometer read in white light shows a coloured, blurred shadow edge that is
// trusted to the second decimal (Read, Gemmology, 3rd ed., ch. "Refractive index"; Anderson, Gem
// Testing, 10th ed.): ±0.01.
inline constexpr double refractiveIndexWindow = 0.01;
// The refractometer's limit: the standard contact liquid has an index of about 1.81, and no edge
// is seen above it (Read, Gemmology, 3rd ed.; Anderson, Gem Testing, 10th ed.). A reading above it
// is taken as "over the limit".
inline constexpr double refractometerLimit = 1.81;
// Birefringence is the difference of two readings on the same scale in one sitting: the error the
// two share (calibration, contact liquid) cancels, so half of the R.I. window: ±0.005.
inline constexpr double birefringenceWindow = 0.005;
// A hydrostatic S.G. is air / (air - water); each weighing on a carat balance is good to 0.005 ct,
// which moves the quotient by 0.005 * (air + water) / (air - water)^2 at worst.
inline constexpr double weighingError = 0.005;
// A typed S.G. is trusted to one unit of the second decimal, the precision every reference table
// (GIA Gem Reference Guide; Webster, Gems, 5th ed.) quotes S.G. to.
inline constexpr double typedSgWindow = 0.01;
// An S.G. worked out from gauge dimensions: the spread of cut proportions about the weight
// table's factors. Published accuracy of dimension estimates is about ±5 % after corrections and
// ±15 % when the stone cannot be reached (mgc-labs.ru); the corrections for thick girdles and
// bulging pavilions alone run to +3 to +10 % (Esslinger; gempulse.com). ±8 % sits between the
// corrected figure and the uncorrected spread.
inline constexpr double dimensionProportionSpread = 0.08;
// The gauge reports hundredths of a millimetre: ±0.01 mm on each dimension; a typed carat weight
// of two decimals is good to ±0.005 ct.
inline constexpr double gaugeResolutionMm = 0.01;
inline constexpr double weightResolutionCt = 0.005;
// Mohs hardness is tabulated in half steps (GIA Gem Reference Guide; Webster): ±0.5.
inline constexpr double hardnessWindow = 0.5;

// ---- inputs --------------------------------------------------------------------------------

struct DimensionMeasurement
{
    ShapeType shape = ShapeType::Round;
    float length = 0; // Oval: maximum diameter; Round: not used
    float width = 0;  // Oval: minimum diameter; Round: diameter
    float depth = 0;
    float weight = 0; // carats
};

struct Hydrostatic
{
    double air = 0;   // carats
    double water = 0; // carats, apparent weight in water
};

struct Input
{
    std::optional<DimensionMeasurement> dimensions;
    std::optional<double> sg;
    std::optional<Hydrostatic> hydrostatic;
    QList<double> refractiveIndices; // none, one or two readings
    std::optional<double> birefringence;
    std::optional<OpticCharacter> opticCharacter;
    std::optional<double> hardness;

    bool isEmpty() const;
};

// Why an input cannot be used (a zero dimension, water weight not below air weight, more than two
// readings...), or empty when it can.
QString inputProblem(const Input& input);

// ---- results -------------------------------------------------------------------------------

enum class Property {
    DimensionSg,
    TypedSg,
    HydrostaticSg,
    RefractiveIndex,
    Birefringence,
    OpticCharacter,
    Hardness
};
inline constexpr int propertyCount = 7;
QString propertyName(Property property);

// NotJudged: the property was not measured, or the stone's figure is not known.
enum class Agreement { NotJudged, Agree, Near, Disagree };
QString agreementText(Agreement agreement);

struct Judgement
{
    Agreement agreement = Agreement::NotJudged;
    double closeness = 0; // 0..1
    double measured = 0;  // the value judged (the S.G. from dimensions with this stone's factor)
};

struct Candidate
{
    int row = -1;     // index into the catalogue list that was ranked
    double score = 0; // 0..100
    std::array<Judgement, propertyCount> judgements{};

    const Judgement& judgement(Property p) const { return judgements[std::size_t(p)]; }
    // Names of the properties that disagree, in property order.
    QStringList disagreements() const;
};

// The catalogue's figures as numbers, worked out once so that ranking reads no text.
struct PreparedStone
{
    bool hasSg = false, hasRi = false, hasHardness = false, hasBirefringence = false;
    double sgMin = 0, sgMax = 0, riMin = 0, riMax = 0, hardnessMin = 0, hardnessMax = 0;
    double birefringenceMin = 0, birefringenceMax = 0;
    std::optional<OpticCharacter> opticCharacter;
    Species factorSpecies = Species::Other;
};

// The S.G. range is the one the matching uses (SgRange); R.I. and hardness come from RiMin, RiMax,
// HMin and Hmax; the optical figures from the optics row of the same StoneID and name. A stone of
// species Diamond or Moissanite (a synthetic diamond too) is judged with that column of the
// weight table.
std::vector<PreparedStone> prepare(const QList<Gemstone>& stones, const OpticsTable& optics);

// Every stone, best first; equal scores keep catalogue order. An empty input gives every stone
// with score 0 and nothing judged.
std::vector<Candidate> rank(const Input& input, const std::vector<PreparedStone>& stones);

} // namespace Identification
