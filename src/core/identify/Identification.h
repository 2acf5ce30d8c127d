#pragma once

#include "core/base/ColourFamily.h"
#include "core/base/Gemstone.h"
#include "core/base/OpticalPhenomenon.h"
#include "core/base/Shape.h"
#include "core/catalogue/StoneOptics.h"
#include "core/estimate/ShapeFactors.h"

#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// Ranks catalogue stones against whatever the bench measured: a weight from gauge dimensions, a
// typed or hydrostatic S.G., one or two R.I. readings (or a spot reading), a birefringence, an
// optic character, a hardness, the colour seen and any phenomenon. Each reading is scored by how
// probable it is for the stone: inside the stone's range widened by the instrument's resolution it
// fits, and it counts the more the narrower the stone's species spreads (a reading that hits a
// narrow constant tells more than one anywhere in a wide range). A property not measured counts
// neither way, one the catalogue lacks counts as "not known", half an agreement.
namespace Identification {

// ---- tolerance windows (each is the half-width of "agree") ---------------------------------

// What a refractometer resolves: its scale is read to the third decimal with an accuracy of
// ±0.002 (the resolution the project takes for a refractometer read to the third decimal; the
// references at hand give none of their own beyond the white-light ±0.01 below).
inline constexpr double refractometerResolution = 0.002;
// A birefringence is the difference of two such readings: each may be off by the resolution.
inline constexpr double birefringenceResolution = 2 * refractometerResolution;
// A spot (distant-vision) reading on a cabochon is a blurred spot judged against the scale, read
// to the second decimal like a white-light edge (Read, Gemmology, 3rd ed., "Refractive index";
// Anderson, Gem Testing, 10th ed.): ±0.01.
inline constexpr double spotReadingResolution = 0.01;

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
// A hydrostatic S.G. is air / (air - water); each weighing is trusted to one unit of the balance's
// last digit, the resolution the user gives (a carat balance reading to two decimals: 0.01 ct),
// which moves the quotient by resolution * (air + water) / (air - water)^2 at worst.
inline constexpr double defaultBalanceResolution = 0.01;
// A typed S.G. with no weight to go by is trusted to one unit of the second decimal, the
// precision every reference table (GIA Gem Reference Guide; Webster, Gems, 5th ed.) quotes S.G.
// to. With the stone's weight known it gets the window of the same S.G. weighed on the balance.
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

// How telling a hit is depends on how wide the references' ranges are, and their ends are only
// as good as the figures are quoted: R.I. to the second decimal (the white-light window above),
// S.G. to the second decimal (GIA; Webster), a birefringence to the window of a difference read
// on one scale, hardness in half steps.
inline constexpr double quotedRiPrecision = refractiveIndexWindow;
inline constexpr double quotedSgPrecision = typedSgWindow;
inline constexpr double quotedBirefringencePrecision = birefringenceWindow;
inline constexpr double quotedHardnessPrecision = hardnessWindow;

// ---- readings that cannot be -----------------------------------------------------------------

// R.I.: the refractometer's scale starts at 1.30 (Anderson, Gem Testing), and no gem material
// reaches 3.30: the highest in the catalogue's references are synthetic rutile 2.903 and haematite
// 3.22 (GIA Gem Reference Guide; Webster). Readings above the refractometer's limit come from a
// reflectance meter.
inline constexpr double lowestRefractiveIndex = 1.30;
inline constexpr double highestRefractiveIndex = 3.30;
// S.G.: a stone lighter than water (1.00) cannot be weighed in it, and the heaviest gem materials
// of GIA and Webster stay near 7 (cassiterite 7.1, GGG 7.09).
inline constexpr double lowestSg = 1.00;
inline constexpr double highestSg = 8.00;
// Mohs hardness runs from 1 (talc) to 10 (diamond) by definition.
inline constexpr double lowestHardness = 1.0;
inline constexpr double highestHardness = 10.0;
// The largest birefringence of any gem material in GIA and Webster is synthetic rutile's 0.287.
inline constexpr double highestBirefringence = 0.30;
// A closeness given to a property the catalogue does not know for a stone: neither agreement
// (1.0) nor disagreement, the border of the near band.
inline constexpr double unknownCloseness = 0.5;
// The closeness of a colour or a phenomenon seen that the catalogue does not describe for the
// stone: it drops the stone behind those that fit by half the weight of a reading far outside a
// range, but never rules it out (a rare colour is still that stone).
inline constexpr double unlistedAppearanceCloseness = 0.25;
// No closeness goes below this: every stone stays listed, however far its figures lie.
inline constexpr double closenessFloor = 0.01;
// At most two colours are seen in one stone: bicolour, pleochroic or colour change.
inline constexpr int mostColoursSeen = 2;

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
    // The one R.I. reading is a spot reading of a cabochon (distant vision), not an edge.
    bool spotReading = false;
    // The refractometer showed no edge: the R.I. lies above its limit (with at most one reading).
    bool overTheLimit = false;
    std::optional<double> birefringence;
    std::optional<OpticCharacter> opticCharacter;
    std::optional<double> hardness;
    // The colour families seen (at most two) and the phenomena shown.
    QList<ColourFamily> colours;
    QList<OpticalPhenomenon> phenomena;
    // The balance's resolution in carats, for the hydrostatic and typed S.G. windows.
    double balanceResolution = defaultBalanceResolution;
    // The stone's weight in carats when no dimensions are given: a typed S.G. then gets the
    // window of the same S.G. weighed on the balance. Not a property: it ranks nothing by itself.
    std::optional<double> weight;

    bool isEmpty() const;
};

// The input that holds a reading that cannot be used. RefractiveIndex1 and 2 are the first and
// second of the readings given.
enum class InputField {
    Length,
    Width,
    Depth,
    Weight,
    Sg,
    WeightInAir,
    WeightInWater,
    RefractiveIndex1,
    RefractiveIndex2,
    OverTheLimit,
    Birefringence,
    OpticCharacter,
    Hardness,
    BalanceResolution,
    Colour,
    SpotReading
};

struct Problem
{
    QString text;             // empty when the input can be used
    QList<InputField> fields; // the inputs that hold the reading, or contradict each other

    bool isEmpty() const { return text.isEmpty(); }
};
// The first reason the input cannot be used, with the inputs it concerns.
Problem problemOf(const Input& input);

// Why an input cannot be used (a zero dimension, water weight not below air weight, more than two
// readings, a reading outside what any gem or instrument gives, readings that contradict each
// other...), or empty when it can.
QString inputProblem(const Input& input);
// The part of inputProblem that finds readings no gem or instrument gives, or that contradict each
// other; empty when there are none.
QString impossibleReading(const Input& input);

// ---- results -------------------------------------------------------------------------------

enum class Property {
    DimensionSg,
    TypedSg,
    HydrostaticSg,
    RefractiveIndex,
    Birefringence,
    OpticCharacter,
    Hardness,
    Colour,
    Phenomenon
};
inline constexpr int propertyCount = 9;
QString propertyName(Property property);

// NotJudged: the property was not measured; Unknown: measured, but the stone's figure is not known.
enum class Agreement : std::uint8_t { NotJudged, Agree, Near, Disagree, Unknown };
QString agreementText(Agreement agreement);

struct Judgement
{
    // Small, as every candidate holds one per property.
    Agreement agreement = Agreement::NotJudged;
    bool overTheLimit = false; // an R.I. judged as "over the limit", not as a number
    float closeness = 0;       // 0..1
    // The value judged (the S.G. from dimensions with this stone's factor); for the optic
    // character its enumerator, for colour and phenomenon the set of bits seen.
    double measured = 0;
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

// A stone's figure as a closed range.
struct PreparedRange
{
    bool known = false;
    double min = 0, max = 0;
    // 1 / (max - min + twice the precision the references quote the figure to): the density of a
    // reading anywhere in the range, its ends that good. Worked out once rather than per reading.
    double density = 0;
};

// The catalogue's figures as numbers, worked out once so that ranking reads no text.
struct PreparedStone
{
    PreparedRange sg, ri, hardness, birefringence;
    // The species' index among the prepared stones' species (stones of one species share it; a
    // stone without optical data is a species of its own).
    int species = 0;
    // Colours and phenomena from the optical data; no colours: not known.
    ColourFamilySet colours = 0;
    PhenomenonSet phenomena = 0;
    std::optional<OpticCharacter> opticCharacter;
    // The weight table's column for an S.G. from dimensions: how the stone is cut.
    Species factorSpecies = Species::Other;
    // Cut either way (colourless ones as brilliants to diamond proportions, coloured ones as
    // coloured stones): judged with both columns, the closer one counts.
    bool alsoDiamondCut = false;
    // At equal scores: natural stones before cultured ones, synthetics and imitations (constants
    // cannot tell a natural stone from its synthetic), then the stones the trade meets most.
    int originOrder = 0;
    int tradeRank = 0; // 1 = met most often; 0 = in no published ranking
};

// The S.G. range is the one the matching uses (SgRange); R.I. and hardness come from RiMin, RiMax,
// HMin and Hmax; the optical figures from the optics row of the same StoneID and name; an
// isotropic stone without a birefringence figure has none (0). An S.G.
// from dimensions follows how a stone is cut, not what it is: diamond (a synthetic one too) and its
// imitations made only to be cut as brilliants (cubic zirconia, YAG, GGG, strontium titanate,
// synthetic rutile) take the diamond column, moissanite its own; zircon, synthetic spinel and
// synthetic sapphire, cut either way, are judged with both.
std::vector<PreparedStone> prepare(const QList<Gemstone>& stones, const OpticsTable& optics);

// The window of an S.G. from two weighings: air and water in carats, resolution of the balance.
double hydrostaticWindow(double air, double water, double resolution);
// The S.G. window of a typed S.G.: a weighing's when a weight is known (the dimensions' weight,
// the stone's weight, or the weight in air), else typedSgWindow.
double typedSgTolerance(const Input& input);

// Every stone, best first. Each reading's likelihood for a stone is its closeness to the stone's
// range (1 within the instrument's resolution of it, falling off beyond) times how telling the
// reading is: the share the resolution covers of the spread the stone's species has around it
// (the stones of the species whose ranges hold the reading, their ranges joined, each end good to
// the precision the references quote). The score is the weighted geometric mean of the
// likelihoods against the best any stone reaches for each reading, 0-100. Equal scores go natural
// before synthetic, then by trade rank, then catalogue order. An empty input gives every stone
// with score 0 and nothing judged.
std::vector<Candidate> rank(const Input& input, const std::vector<PreparedStone>& stones);

// Two scores that tie (computed the same way from the same judgements).
bool sameScore(double a, double b);
// How many candidates from `at` on share its score (the list is in rank order).
int tieCount(const std::vector<Candidate>& ranked, std::size_t at);

} // namespace Identification
