#include "core/identify/Identification.h"

#include "core/base/NumericText.h"
#include "core/base/RangeText.h"

#include <QHash>
#include <QStringList>

#include <bit>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace Identification {

namespace {

// The share of a reading's likelihood that a stone beyond the resolution of its range keeps, at
// most: a near miss stays ahead of a far one, behind every stone that holds the reading.
constexpr double nearReach = 0.1;
// No reading's likelihood goes below this share of the best: far stones keep their order.
constexpr double likelihoodFloor = 1e-9;

// Weight of each property in the score: the refractometer is the gemmologist's most telling
// instrument, S.G. and birefringence come next; a dimension S.G., the polariscope's verdict, a
// hardness point, the colour and a phenomenon narrow the field.
constexpr std::array<int, propertyCount> propertyWeight{{
    1, // S.G. from dimensions
    2, // typed S.G.
    2, // hydrostatic S.G.
    3, // R.I.
    2, // birefringence
    1, // optic character
    1, // hardness
    1, // colour
    1, // phenomenon
}};

// Closeness of a reading to a stone's range, the instrument reading to +-resolution: within the
// resolution of the range the reading fits (1.0); beyond it the closeness falls as
// 1 / (1 + b^2), b the distance beyond the resolution in resolutions: near up to three
// resolutions from the range, disagreeing beyond.
Judgement judgeRange(double value, double lo, double hi, double resolution)
{
    const double distance = value < lo ? lo - value : (value > hi ? value - hi : 0.0);
    Judgement j;
    j.measured = value;
    // A hair's allowance for binary fractions: a birefringence of 1.553 - 1.544 is 0.009.
    const double beyond = (distance - resolution) / resolution;
    if (beyond <= 1e-9) {
        j.closeness = 1.0;
        j.agreement = Agreement::Agree;
        return j;
    }
    j.closeness = float(std::max(1.0 / (1.0 + beyond * beyond), closenessFloor));
    j.agreement = beyond <= 2.0 ? Agreement::Near : Agreement::Disagree;
    return j;
}

// How a reading of +-resolution meets a stone's range: `peak` is the highest density the range,
// its ends good to the precision the references quote, gives a reading (a stone's figure anywhere
// in it, equally likely): the higher the narrower the range, down to the resolution, so that a
// narrow constant hit tells more than a reading anywhere in a wide range. `cover` is the share of
// that peak this reading reaches: 1 inside the range, falling to a tenth at one resolution outside
// it, and beyond with the inverse square of the distance in resolutions.
struct RangeFit
{
    double peak = 1.0;
    double cover = 1.0;
};

RangeFit fitRange(double value, double lo, double hi, double precision, double resolution)
{
    const double distance = value < lo ? lo - value : (value > hi ? value - hi : 0.0);
    const double width = hi - lo + 2 * precision;
    const double peak = 1.0 / std::max(width, 2 * resolution);
    const double inside = 1.0 - distance / resolution;
    if (inside >= nearReach)
        return {peak, inside};
    const double beyond = std::max(0.0, distance - resolution) / resolution;
    return {peak, nearReach / (1.0 + beyond * beyond)};
}

// No edge below the refractometer's limit: a stone whose whole range lies above it agrees; one
// that reaches above it with its upper end is near (the refractometer would have shown the lower
// edge); one that stays below it would have shown an edge, and disagrees however close its top
// (never closer than nine tenths of the near band's floor).
Judgement judgeOverTheLimit(double lo, double hi)
{
    Judgement j;
    j.overTheLimit = true;
    j.measured = refractometerLimit;
    if (lo > refractometerLimit) {
        j.agreement = Agreement::Agree;
        j.closeness = 1.0;
    } else if (hi > refractometerLimit) {
        j.agreement = Agreement::Near;
        j.closeness = 0.5;
    } else {
        const double m = std::max((refractometerLimit - hi) / refractiveIndexWindow, 2.0);
        j.agreement = Agreement::Disagree;
        j.closeness = 0.5 * (2.0 / m) * (2.0 / m) * 0.9;
    }
    return j;
}

bool positiveFinite(double v)
{
    return std::isfinite(v) && v > 0;
}

// Relative uncertainty of an S.G. from dimensions: the proportion spread plus the gauge's
// resolution on every dimension the volume uses and the weight's last digit.
double dimensionRelativeWindow(const DimensionMeasurement& d)
{
    double gauge = 0;
    switch (d.shape) {
    case ShapeType::Round:
        gauge = 2 * gaugeResolutionMm / d.width + gaugeResolutionMm / d.depth;
        break;
    case ShapeType::Oval:
        gauge = 2 * gaugeResolutionMm / ((d.length + d.width) * 0.5) + gaugeResolutionMm / d.depth;
        break;
    default:
        gauge = gaugeResolutionMm / d.length + gaugeResolutionMm / d.width +
                gaugeResolutionMm / d.depth;
        break;
    }
    return dimensionProportionSpread + gauge + weightResolutionCt / d.weight;
}

// Imitations made to be cut as diamond brilliants (optics species, or the catalogue name where the
// species is shared with a natural stone).
bool diamondCutImitation(const QString& species, const QString& stoneName)
{
    static const QStringList species_{QStringLiteral("cubic zirconia"), QStringLiteral("yag"),
                                      QStringLiteral("ggg"), QStringLiteral("strontium titanate")};
    return species_.contains(species.toLower()) ||
           stoneName.compare(u"Synthetic Rutile", Qt::CaseInsensitive) == 0;
}

// Colourless ones are cut as brilliants to diamond proportions, coloured ones as coloured stones.
bool cutEitherWay(const QString& species, const QString& stoneName)
{
    return species.compare(u"Zircon", Qt::CaseInsensitive) == 0 ||
           stoneName.compare(u"Synthetic Spinel", Qt::CaseInsensitive) == 0 ||
           stoneName.compare(u"Synthetic Sapphire", Qt::CaseInsensitive) == 0;
}

// Natural (and treated natural) stones first, then cultured, synthetic and imitation; a stone
// without optical data goes by its name.
int originOrder(const QString& origin, const QString& stoneName)
{
    const QString o = origin.toLower();
    if (o == u"cultured")
        return 1;
    if (o == u"synthetic")
        return 2;
    if (o == u"imitation")
        return 3;
    if (o.isEmpty() && stoneName.startsWith(u"Synthetic", Qt::CaseInsensitive))
        return 2;
    return 0;
}

std::optional<std::pair<double, double>> numericRange(const QString& range)
{
    const QStringList ends = RangeText::pieces(range);
    if (ends.size() < 2)
        return std::nullopt;
    const auto lo = NumericText::wholeNumber(ends[0]);
    const auto hi = NumericText::wholeNumber(ends[1]);
    if (!lo || !hi || *lo > *hi)
        return std::nullopt;
    return std::pair{*lo, *hi};
}

std::optional<std::pair<double, double>> numericPair(const QString& lo, const QString& hi)
{
    const auto a = NumericText::wholeNumber(lo.trimmed());
    const auto b = NumericText::wholeNumber(hi.trimmed());
    if (!a || !b || *a > *b)
        return std::nullopt;
    return std::pair{*a, *b};
}

} // namespace

bool Input::isEmpty() const
{
    return !dimensions && !sg && !hydrostatic && refractiveIndices.isEmpty() && !overTheLimit &&
           !birefringence && !opticCharacter && !hardness && colours.isEmpty() &&
           phenomena.isEmpty();
}

namespace {

Problem impossibleReadingOf(const Input& input)
{
    using F = InputField;
    const auto text = [](double v, int decimals) { return QString::number(v, 'f', decimals); };
    const QList<double>& ri = input.refractiveIndices;
    for (qsizetype i = 0; i < ri.size(); ++i) {
        if (ri[i] < lowestRefractiveIndex || ri[i] > highestRefractiveIndex)
            return {QStringLiteral("An R.I. of %1 cannot be: readings lie between %2 and %3 (above "
                                   "%4, give \"over the limit\" or a reflectance meter's value).")
                        .arg(text(ri[i], 3), text(lowestRefractiveIndex, 2),
                             text(highestRefractiveIndex, 2), text(refractometerLimit, 2)),
                    {i == 0 ? F::RefractiveIndex1 : F::RefractiveIndex2}};
    }
    if (input.overTheLimit && ri.size() > 1)
        return {QStringLiteral("Over the limit leaves room for one R.I. reading only."),
                {F::OverTheLimit, F::RefractiveIndex2}};
    if (input.spotReading && ri.size() != 1)
        return {ri.isEmpty() ? QStringLiteral("A spot reading needs its R.I.")
                             : QStringLiteral("A spot reading gives one R.I."),
                {F::SpotReading, ri.isEmpty() ? F::RefractiveIndex1 : F::RefractiveIndex2}};
    if (input.sg && (*input.sg < lowestSg || *input.sg > highestSg))
        return {QStringLiteral("An S.G. of %1 cannot be: gems lie between %2 and %3.")
                    .arg(text(*input.sg, 2), text(lowestSg, 2), text(highestSg, 2)),
                {F::Sg}};
    if (input.hydrostatic) {
        const double sg =
            input.hydrostatic->air / (input.hydrostatic->air - input.hydrostatic->water);
        if (sg < lowestSg || sg > highestSg)
            return {QStringLiteral("The weights in air and in water give an S.G. of %1, which "
                                   "cannot be: gems lie between %2 and %3. Check the weighings.")
                        .arg(text(sg, 2), text(lowestSg, 2), text(highestSg, 2)),
                    {F::WeightInAir, F::WeightInWater}};
    }
    if (input.hardness && (*input.hardness < lowestHardness || *input.hardness > highestHardness))
        return {QStringLiteral("A hardness of %1 cannot be: the Mohs scale runs from 1 to 10.")
                    .arg(QString::number(*input.hardness)),
                {F::Hardness}};
    if (input.birefringence && *input.birefringence > highestBirefringence)
        return {QStringLiteral("A birefringence of %1 cannot be: no gem exceeds %2.")
                    .arg(text(*input.birefringence, 3), text(highestBirefringence, 2)),
                {F::Birefringence}};
    const bool pairRead =
        ri.size() == 2 && ri[0] <= refractometerLimit && ri[1] <= refractometerLimit;
    const double pairDifference = pairRead ? std::abs(ri[0] - ri[1]) : 0.0;
    // Readings are compared to the birefringence window, the resolution of a difference read on
    // one scale in one sitting; a hair more allows for the binary fractions.
    const double resolution = birefringenceWindow + 1e-9;
    if (input.opticCharacter == OpticCharacter::Isotropic) {
        if (input.birefringence && *input.birefringence > resolution)
            return {QStringLiteral("An isotropic stone has no birefringence: %1 was given.")
                        .arg(text(*input.birefringence, 3)),
                    {F::OpticCharacter, F::Birefringence}};
        if (ri.size() == 2 && std::abs(ri[0] - ri[1]) > resolution)
            return {QStringLiteral("An isotropic stone gives one R.I.: the readings %1 and %2 "
                                   "differ.")
                        .arg(text(ri[0], 3), text(ri[1], 3)),
                    {F::OpticCharacter, F::RefractiveIndex1, F::RefractiveIndex2}};
    }
    if (pairRead && input.birefringence &&
        std::abs(*input.birefringence - pairDifference) > resolution)
        return {QStringLiteral("The birefringence %1 does not match the difference of the R.I. "
                               "readings, %2.")
                    .arg(text(*input.birefringence, 3), text(pairDifference, 3)),
                {F::Birefringence, F::RefractiveIndex1, F::RefractiveIndex2}};
    return {};
}

} // namespace

Problem problemOf(const Input& input)
{
    using F = InputField;
    if (input.dimensions) {
        const DimensionMeasurement& d = *input.dimensions;
        const bool lengthUsed = d.shape != ShapeType::Round;
        QList<InputField> fields;
        if (lengthUsed && !positiveFinite(d.length))
            fields << F::Length;
        if (!positiveFinite(d.width))
            fields << F::Width;
        if (!positiveFinite(d.depth))
            fields << F::Depth;
        if (!positiveFinite(d.weight))
            fields << F::Weight;
        if (!fields.isEmpty())
            return {QStringLiteral("The dimensions and the weight must be positive numbers."),
                    fields};
    }
    if (input.sg && !positiveFinite(*input.sg))
        return {QStringLiteral("The S.G. must be a positive number."), {F::Sg}};
    if (input.hydrostatic) {
        const Hydrostatic& h = *input.hydrostatic;
        if (!positiveFinite(h.air) || !positiveFinite(h.water))
            return {QStringLiteral("The weights in air and in water must be positive numbers."),
                    {F::WeightInAir, F::WeightInWater}};
        if (h.water >= h.air)
            return {QStringLiteral("The weight in water must be less than the weight in air."),
                    {F::WeightInAir, F::WeightInWater}};
    }
    if (input.refractiveIndices.size() > 2)
        return {QStringLiteral("Give one or two R.I. readings."),
                {F::RefractiveIndex1, F::RefractiveIndex2}};
    for (qsizetype i = 0; i < input.refractiveIndices.size(); ++i) {
        if (!positiveFinite(input.refractiveIndices[i]))
            return {QStringLiteral("An R.I. reading must be a positive number."),
                    {i == 0 ? F::RefractiveIndex1 : F::RefractiveIndex2}};
    }
    if (input.birefringence && !(std::isfinite(*input.birefringence) && *input.birefringence >= 0))
        return {QStringLiteral("The birefringence must be a number of at least 0."),
                {F::Birefringence}};
    if (input.hardness && !positiveFinite(*input.hardness))
        return {QStringLiteral("The hardness must be a positive number."), {F::Hardness}};
    if (!positiveFinite(input.balanceResolution))
        return {QStringLiteral("The balance's resolution must be a positive number of carats."),
                {F::BalanceResolution}};
    if (input.weight && !positiveFinite(*input.weight))
        return {QStringLiteral("The weight must be a positive number."), {F::Weight}};
    if (input.colours.size() > mostColoursSeen)
        return {QStringLiteral("Give one or two colours."), {F::Colour}};
    return impossibleReadingOf(input);
}

QString inputProblem(const Input& input)
{
    return problemOf(input).text;
}

QString impossibleReading(const Input& input)
{
    return impossibleReadingOf(input).text;
}

QString propertyName(Property property)
{
    switch (property) {
    case Property::DimensionSg:
        return QStringLiteral("S.G. (dimensions)");
    case Property::TypedSg:
        return QStringLiteral("S.G.");
    case Property::HydrostaticSg:
        return QStringLiteral("S.G. (hydrostatic)");
    case Property::RefractiveIndex:
        return QStringLiteral("R.I.");
    case Property::Birefringence:
        return QStringLiteral("Birefringence");
    case Property::OpticCharacter:
        return QStringLiteral("Optic character");
    case Property::Hardness:
        return QStringLiteral("Hardness");
    case Property::Colour:
        return QStringLiteral("Colour");
    case Property::Phenomenon:
        break;
    }
    return QStringLiteral("Phenomenon");
}

QString agreementText(Agreement agreement)
{
    switch (agreement) {
    case Agreement::Agree:
        return QStringLiteral("agree");
    case Agreement::Near:
        return QStringLiteral("near");
    case Agreement::Disagree:
        return QStringLiteral("disagree");
    case Agreement::Unknown:
        return QStringLiteral("not known");
    case Agreement::NotJudged:
        break;
    }
    return QString();
}

QStringList Candidate::disagreements() const
{
    QStringList names;
    for (int p = 0; p < propertyCount; ++p) {
        if (judgements[std::size_t(p)].agreement == Agreement::Disagree)
            names << propertyName(Property(p));
    }
    return names;
}

std::vector<PreparedStone> prepare(const QList<Gemstone>& stones, const OpticsTable& optics)
{
    std::vector<PreparedStone> prepared;
    prepared.reserve(std::size_t(stones.size()));
    std::vector<QString> speciesOf;
    speciesOf.reserve(std::size_t(stones.size()));
    for (const Gemstone& stone : stones) {
        PreparedStone p;
        const StoneOptics* o = optics.find(stone.StoneID, stone.StoneName);
        if (const auto sg = numericRange(stone.SgRange)) {
            p.hasSg = true;
            std::tie(p.sgMin, p.sgMax) = *sg;
        }
        if (const auto ri = numericPair(stone.RiMin, stone.RiMax)) {
            p.hasRi = true;
            std::tie(p.riMin, p.riMax) = *ri;
        }
        if (const auto h = numericPair(stone.HardnessMin, stone.HardnessMax)) {
            p.hasHardness = true;
            std::tie(p.hardnessMin, p.hardnessMax) = *h;
        }
        p.factorSpecies = speciesForStoneName(stone.StoneName);
        if (o) {
            if (o->birefringenceMin && o->birefringenceMax) {
                p.hasBirefringence = true;
                p.birefringenceMin = *o->birefringenceMin;
                p.birefringenceMax = *o->birefringenceMax;
            }
            p.opticCharacter = o->opticCharacter;
            // A singly refractive stone shows one edge: its birefringence is nil.
            if (!p.hasBirefringence && p.opticCharacter == OpticCharacter::Isotropic)
                p.hasBirefringence = true;
            // A synthetic diamond is cut to a diamond's proportions: the diamond column.
            const Species bySpecies = speciesForStoneName(o->species);
            if (bySpecies != Species::Other)
                p.factorSpecies = bySpecies;
            else if (diamondCutImitation(o->species, stone.StoneName))
                p.factorSpecies = Species::Diamond;
            p.alsoDiamondCut =
                p.factorSpecies == Species::Other && cutEitherWay(o->species, stone.StoneName);
            p.tradeRank = o->tradeRank;
            p.colours = colourFamilySet(o->colours);
            p.phenomena = phenomenonSet(o->phenomena);
        }
        p.originOrder = originOrder(o ? o->origin : QString(), stone.StoneName);
        speciesOf.push_back(o && !o->species.isEmpty() ? o->species.toLower()
                                                       : QStringLiteral("#") + stone.StoneID);
        prepared.push_back(p);
    }

    QHash<QString, int> speciesIndex;
    for (std::size_t i = 0; i < prepared.size(); ++i) {
        auto index = speciesIndex.constFind(speciesOf[i]);
        if (index == speciesIndex.constEnd())
            index = speciesIndex.insert(speciesOf[i], int(speciesIndex.size()));
        prepared[i].species = *index;
    }
    return prepared;
}

namespace {

// A reading and the resolution it was taken with, worked out once for every stone.
struct Reading
{
    double value = 0;
    double resolution = 0;
};

// How telling the colours seen are for a stone described in `listed`: each colour it is described
// in is one of that many, so a stone described in few colours is the likelier one.
double colourTelling(unsigned seen, unsigned listed)
{
    const int families = std::popcount(listed);
    double telling = 1.0;
    for (int matched = std::popcount(seen & listed); families > 0 && matched > 0; --matched)
        telling /= families;
    return telling;
}

// The closeness of the colours seen to a stone's: every colour it is described in fits; each
// one it is not described in costs unlistedAppearanceCloseness. No colours: not known.
Judgement judgeAppearance(unsigned seen, unsigned listed, bool described)
{
    Judgement j;
    j.measured = double(seen);
    if (!described) {
        j.agreement = Agreement::Unknown;
        j.closeness = unknownCloseness;
        return j;
    }
    const int missing = std::popcount(seen & ~listed);
    j.agreement = missing == 0 ? Agreement::Agree : Agreement::Disagree;
    j.closeness = 1.0;
    for (int m = 0; m < missing; ++m)
        j.closeness *= unlistedAppearanceCloseness;
    return j;
}

// The stone's range for a property judged against a range; false when it has none.
bool rangeOf(const PreparedStone& s, std::size_t property, double& lo, double& hi)
{
    switch (Property(property)) {
    case Property::DimensionSg:
    case Property::TypedSg:
    case Property::HydrostaticSg:
        lo = s.sgMin;
        hi = s.sgMax;
        return s.hasSg;
    case Property::RefractiveIndex:
        lo = s.riMin;
        hi = s.riMax;
        return s.hasRi;
    case Property::Birefringence:
        lo = s.birefringenceMin;
        hi = s.birefringenceMax;
        return s.hasBirefringence;
    case Property::Hardness:
        lo = s.hardnessMin;
        hi = s.hardnessMax;
        return s.hasHardness;
    default:
        return false;
    }
}

double quotedPrecision(std::size_t property)
{
    switch (Property(property)) {
    case Property::RefractiveIndex:
        return quotedRiPrecision;
    case Property::Birefringence:
        return quotedBirefringencePrecision;
    case Property::Hardness:
        return quotedHardnessPrecision;
    default:
        return quotedSgPrecision;
    }
}

// The peaks of a reading's densities over a species' stones that hold it.
struct SpeciesDensity
{
    double sum = 0;
    int count = 0;
};

} // namespace

std::vector<Candidate> rank(const Input& input, const std::vector<PreparedStone>& stones)
{
    std::vector<Candidate> candidates(stones.size());
    const bool usable = !input.isEmpty() && inputProblem(input).isEmpty();
    for (std::size_t i = 0; i < stones.size(); ++i)
        candidates[i].row = int(i);
    if (!usable)
        return candidates; // nothing judged: catalogue order

    // What does not depend on the stone is worked out once.
    std::array<Reading, 3> dimensionSg{}; // by Species
    if (input.dimensions) {
        const DimensionMeasurement& d = *input.dimensions;
        const float volume = ShapeFactors::volumeTerm(d.shape, d.length, d.width, d.depth,
                                                      ShapeFactors::RoundOrder::SquareFirst);
        const double relative = dimensionRelativeWindow(d);
        for (Species s : {Species::Diamond, Species::Moissanite, Species::Other}) {
            const double sg =
                double(d.weight) / (double(volume) * ShapeFactors::factor(d.shape, s));
            dimensionSg[std::size_t(s)] = {sg, sg * relative};
        }
    }
    std::optional<Reading> hydrostatic;
    if (input.hydrostatic) {
        const double air = input.hydrostatic->air, water = input.hydrostatic->water;
        hydrostatic =
            Reading{air / (air - water), hydrostaticWindow(air, water, input.balanceResolution)};
    }
    const double typedResolution = typedSgTolerance(input);
    const double riResolution = input.spotReading ? spotReadingResolution : refractometerResolution;
    std::optional<double> birefringence = input.birefringence;
    if (!birefringence && input.refractiveIndices.size() == 2 &&
        input.refractiveIndices[0] <= refractometerLimit &&
        input.refractiveIndices[1] <= refractometerLimit)
        birefringence = std::abs(input.refractiveIndices[0] - input.refractiveIndices[1]);
    const unsigned coloursSeen = colourFamilySet(input.colours);
    const unsigned phenomenaSeen = phenomenonSet(input.phenomena);
    int speciesCount = 0;
    for (const PreparedStone& s : stones)
        speciesCount = std::max(speciesCount, s.species + 1);

    // Pass 1: each reading's closeness to each stone's range and its density for the stone, and,
    // per species, the densities over the stones that hold it.
    std::vector<std::array<SpeciesDensity, propertyCount>> bySpecies(
        static_cast<std::size_t>(speciesCount));
    // Filled stone by stone before they are read: left uninitialised.
    const std::unique_ptr<std::array<double, propertyCount>[]> densities(
        new std::array<double, propertyCount>[stones.size()]);
    const std::unique_ptr<std::array<float, propertyCount>[]> covers(
        new std::array<float, propertyCount>[stones.size()]);
    const std::unique_ptr<double[]> resolutions(new double[stones.size()]); // dimension S.G.
    // Colour separates the varieties of a species, never one species from another, nor a natural
    // stone from its synthetic: the colour telling is taken against the best stone of the same
    // species and origin that shows the colours.
    std::vector<double> colourBest(coloursSeen ? std::size_t(speciesCount) * 4 : 0, 0.0);
    const auto colourGroup = [](const PreparedStone& s) {
        return std::size_t(s.species) * 4 + std::size_t(std::clamp(s.originOrder, 0, 3));
    };
    for (std::size_t i = 0; i < stones.size(); ++i) {
        const PreparedStone& s = stones[i];
        auto& j = candidates[i].judgements;
        const auto unknownAt = [](double measured) {
            return Judgement{Agreement::Unknown, false, float(unknownCloseness), measured};
        };
        if (input.dimensions) {
            const Reading& d = dimensionSg[std::size_t(s.factorSpecies)];
            Judgement judged = unknownAt(d.value);
            resolutions[i] = d.resolution;
            if (s.hasSg) {
                judged = judgeRange(d.value, s.sgMin, s.sgMax, d.resolution);
                if (s.alsoDiamondCut) {
                    const Reading& b = dimensionSg[std::size_t(Species::Diamond)];
                    const Judgement brilliant = judgeRange(b.value, s.sgMin, s.sgMax, b.resolution);
                    if (brilliant.closeness > judged.closeness) {
                        judged = brilliant;
                        resolutions[i] = b.resolution;
                    }
                }
            }
            j[std::size_t(Property::DimensionSg)] = judged;
        }
        if (input.sg)
            j[std::size_t(Property::TypedSg)] =
                s.hasSg ? judgeRange(*input.sg, s.sgMin, s.sgMax, typedResolution)
                        : unknownAt(*input.sg);
        if (hydrostatic)
            j[std::size_t(Property::HydrostaticSg)] =
                s.hasSg ? judgeRange(hydrostatic->value, s.sgMin, s.sgMax, hydrostatic->resolution)
                        : unknownAt(hydrostatic->value);
        if (!input.refractiveIndices.isEmpty() || input.overTheLimit) {
            Judgement ri = unknownAt(input.refractiveIndices.value(0, refractometerLimit));
            ri.overTheLimit = input.refractiveIndices.isEmpty();
            if (s.hasRi) {
                // The worst reading names the verdict; the closeness is their product.
                double closeness = 1.0;
                bool first = true;
                const auto take = [&](const Judgement& one) {
                    closeness *= one.closeness;
                    if (first || int(one.agreement) > int(ri.agreement))
                        ri = one;
                    first = false;
                };
                for (double reading : input.refractiveIndices)
                    take(judgeRange(reading, s.riMin, s.riMax, riResolution));
                if (input.overTheLimit)
                    take(judgeOverTheLimit(s.riMin, s.riMax));
                ri.closeness = std::max(closeness, closenessFloor);
            }
            j[std::size_t(Property::RefractiveIndex)] = ri;
        }
        if (birefringence) {
            Judgement b = unknownAt(*birefringence);
            if (s.hasBirefringence) {
                b = judgeRange(*birefringence, s.birefringenceMin, s.birefringenceMax,
                               birefringenceResolution);
                // Two edges apart where a singly refractive stone shows one: against it.
                if (s.birefringenceMax <= 0 && b.agreement == Agreement::Near)
                    b.agreement = Agreement::Disagree;
            }
            j[std::size_t(Property::Birefringence)] = b;
        }
        if (input.opticCharacter) {
            Judgement& o = j[std::size_t(Property::OpticCharacter)];
            if (!s.opticCharacter) {
                o = unknownAt(0);
            } else if (*s.opticCharacter == *input.opticCharacter) {
                o.agreement = Agreement::Agree;
                o.closeness = 1.0;
            } else if (*s.opticCharacter == OpticCharacter::Aggregate) {
                // An aggregate's grains can show a single crystal's figure in places.
                o.agreement = Agreement::Near;
                o.closeness = 0.5;
            } else {
                o.agreement = Agreement::Disagree;
                o.closeness = closenessFloor;
            }
            o.measured = double(int(*input.opticCharacter));
        }
        if (input.hardness)
            j[std::size_t(Property::Hardness)] =
                s.hasHardness
                    ? judgeRange(*input.hardness, s.hardnessMin, s.hardnessMax, hardnessWindow)
                    : unknownAt(*input.hardness);
        if (coloursSeen) {
            Judgement& c = j[std::size_t(Property::Colour)];
            c = judgeAppearance(coloursSeen, s.colours, s.colours != 0);
            if (c.closeness >= 1.0) {
                double& best = colourBest[colourGroup(s)];
                best = std::max(best, colourTelling(coloursSeen, s.colours));
            }
        }
        // A row without colours is a row without appearance data: its phenomena are not known.
        if (phenomenaSeen)
            j[std::size_t(Property::Phenomenon)] =
                judgeAppearance(phenomenaSeen, s.phenomena, s.colours != 0);

        // The peak and cover of the readings judged against a range. An S.G.'s density is taken
        // per unit of its logarithm, so that S.G.s worked out with different cuts' factors compare.
        auto& peak = densities[i];
        auto& cover = covers[i];
        peak.fill(1.0);
        cover.fill(1.0);
        const auto fit = [&](Property property, double value, double resolution, double scale) {
            const std::size_t p = std::size_t(property);
            double lo = 0, hi = 0;
            if (!rangeOf(s, p, lo, hi))
                return;
            const RangeFit f = fitRange(value, lo, hi, quotedPrecision(p), resolution);
            peak[p] *= f.peak * scale;
            cover[p] *= float(f.cover);
        };
        if (input.dimensions) {
            const double sg = j[std::size_t(Property::DimensionSg)].measured;
            fit(Property::DimensionSg, sg, resolutions[i], sg);
        }
        if (input.sg)
            fit(Property::TypedSg, *input.sg, typedResolution, *input.sg);
        if (hydrostatic)
            fit(Property::HydrostaticSg, hydrostatic->value, hydrostatic->resolution,
                hydrostatic->value);
        for (double reading : input.refractiveIndices)
            fit(Property::RefractiveIndex, reading, riResolution, 1.0);
        if (birefringence)
            fit(Property::Birefringence, *birefringence, birefringenceResolution, 1.0);
        if (input.hardness)
            fit(Property::Hardness, *input.hardness, hardnessWindow, 1.0);
        if (coloursSeen)
            peak[std::size_t(Property::Colour)] = colourTelling(coloursSeen, s.colours);

        auto& species = bySpecies[std::size_t(s.species)];
        for (std::size_t p = 0; p < std::size_t(propertyCount); ++p) {
            if (j[p].agreement == Agreement::Agree && j[p].closeness >= 1.0) {
                species[p].sum += peak[p];
                ++species[p].count;
            }
        }
    }

    // Pass 2: each reading's likelihood for each stone: how telling it is times the share of it
    // the stone's range reaches. A stone of a species whose stones hold the reading takes their
    // mean peak as its telling: the species' varieties share its constants, so that overlapping
    // ranges of one species tie and colour and phenomena separate them. A stone of a species none
    // of whose stones holds the reading has its own. Colour is taken against the best stone of the
    // same species and origin that shows the colours: it separates a species' varieties, never
    // one species from another nor a natural stone from its synthetic.
    std::array<double, propertyCount>* const likelihoods = densities.get();
    std::array<double, propertyCount> bestFit{}, bestAny{};
    for (std::size_t i = 0; i < stones.size(); ++i) {
        const PreparedStone& s = stones[i];
        const auto& j = candidates[i].judgements;
        auto& l = likelihoods[i];
        const auto& species = bySpecies[std::size_t(s.species)];
        for (std::size_t p = 0; p < std::size_t(propertyCount); ++p) {
            if (j[p].agreement == Agreement::NotJudged)
                continue;
            if (j[p].agreement == Agreement::Unknown) {
                l[p] = -1.0; // as likely as the best, times the unknown closeness
                continue;
            }
            if (p == std::size_t(Property::Colour)) {
                const double best = colourBest[colourGroup(s)];
                l[p] = j[p].closeness * (best > 0 ? std::min(l[p] / best, 1.0) : 1.0);
            } else if (p == std::size_t(Property::OpticCharacter) ||
                       p == std::size_t(Property::Phenomenon) ||
                       (p == std::size_t(Property::RefractiveIndex) &&
                        input.refractiveIndices.isEmpty())) {
                l[p] = j[p].closeness;
            } else {
                const double telling =
                    species[p].count > 0 ? species[p].sum / species[p].count : l[p];
                l[p] = telling * covers[i][p];
            }
            bestAny[p] = std::max(bestAny[p], l[p]);
            if (j[p].agreement == Agreement::Agree && j[p].closeness >= 1.0)
                bestFit[p] = std::max(bestFit[p], l[p]);
        }
    }

    // Pass 3: the likelihood against the best, each property to its weight.
    int totalWeight = 0;
    std::array<double, propertyCount> reference{};
    for (std::size_t p = 0; p < std::size_t(propertyCount); ++p) {
        if (candidates.empty() || candidates[0].judgements[p].agreement == Agreement::NotJudged)
            continue;
        totalWeight += propertyWeight[p];
        reference[p] = bestFit[p] > 0 ? bestFit[p] : bestAny[p];
    }
    for (std::size_t i = 0; i < stones.size(); ++i) {
        Candidate& c = candidates[i];
        const auto& j = c.judgements;
        double ratio = 1.0;
        for (std::size_t p = 0; p < std::size_t(propertyCount); ++p) {
            if (j[p].agreement == Agreement::NotJudged)
                continue;
            // A property the stone's catalogue row lacks is as likely as the best, halved.
            const double likelihood = likelihoods[i][p];
            const double one = likelihood < 0 ? unknownCloseness
                               : reference[p] > 0
                                   ? std::clamp(likelihood / reference[p], closenessFloor, 1.0)
                                   : closenessFloor;
            for (int w = 0; w < propertyWeight[p]; ++w)
                ratio *= one;
        }
        c.score = totalWeight > 0 ? 100.0 * std::pow(ratio, 1.0 / totalWeight) : 0.0;
    }
    // Sorted by one number per stone, worked out once: the score to a millionth of a point (as
    // sameScore compares), highest first, in bits 36-62; origin in 34-35; trade rank (ranked
    // stones before unranked ones, the most often met first) in 26-33; the row, which also keeps
    // catalogue order, in 0-25.
    std::vector<std::uint64_t> keys(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const PreparedStone& s = stones[i];
        const auto fall = std::uint64_t(100'000'000 - std::llround(candidates[i].score * 1e6));
        const auto origin = std::uint64_t(std::clamp(s.originOrder, 0, 3));
        const auto trade = std::uint64_t(s.tradeRank > 0 ? std::min(s.tradeRank, 0xfe) : 0xff);
        keys[i] = (fall << 36) | (origin << 34) | (trade << 26) | std::uint64_t(i);
    }
    std::sort(keys.begin(), keys.end());
    constexpr std::uint64_t rowMask = (std::uint64_t(1) << 26) - 1; // 67 million rows
    constexpr std::uint64_t placed = ~std::uint64_t(0);
    // The order applied in place, cycle by cycle: no second list of candidates.
    for (std::size_t start = 0; start < keys.size(); ++start) {
        if (keys[start] == placed || (keys[start] & rowMask) == start)
            continue;
        Candidate held = std::move(candidates[start]);
        std::size_t at = start;
        while (true) {
            const std::size_t from = std::size_t(keys[at] & rowMask);
            keys[at] = placed;
            if (from == start) {
                candidates[at] = std::move(held);
                break;
            }
            candidates[at] = std::move(candidates[from]);
            at = from;
        }
    }
    return candidates;
}

double hydrostaticWindow(double air, double water, double resolution)
{
    const double loss = air - water;
    return resolution * (air + water) / (loss * loss);
}

double typedSgTolerance(const Input& input)
{
    if (!input.sg)
        return typedSgWindow;
    std::optional<double> air = input.weight;
    if (input.dimensions)
        air = double(input.dimensions->weight);
    else if (input.hydrostatic)
        air = input.hydrostatic->air;
    if (!air || !positiveFinite(*air) || *input.sg <= 1.0)
        return typedSgWindow;
    // The weighings that would give this S.G. for a stone of this weight.
    const double water = *air - *air / *input.sg;
    return hydrostaticWindow(*air, water, input.balanceResolution);
}

bool sameScore(double a, double b)
{
    // Scores are compared to a millionth of a point: a transitive equality for sorting.
    return std::llround(a * 1e6) == std::llround(b * 1e6);
}

int tieCount(const std::vector<Candidate>& ranked, std::size_t at)
{
    int count = 0;
    for (std::size_t i = at; i < ranked.size() && sameScore(ranked[i].score, ranked[at].score); ++i)
        ++count;
    return count;
}

} // namespace Identification
