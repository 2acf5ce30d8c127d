#include "core/identify/Identification.h"

#include "core/base/NumericText.h"
#include "core/base/RangeText.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>

namespace Identification {

namespace {

// The share of a reading's likelihood that a stone beyond the resolution of its range keeps, at
// most: a near miss stays ahead of a far one, behind every stone that holds the reading.
constexpr double nearReach = 0.1;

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
// rank multiplies each likelihood in to its weight one factor at a time, up to three.
static_assert(std::ranges::all_of(propertyWeight, [](int w) { return w >= 1 && w <= 3; }));

// A reading judged against a stone's range, and how it meets the range.
//
// The judgement: the instrument reads to +-resolution, so within the resolution of the range the
// reading fits (1.0); beyond it the closeness falls as 1 / (1 + b^2), b the distance beyond the
// resolution in resolutions: near up to three resolutions from the range, disagreeing beyond.
//
// How it meets the range: `peak` is the highest density the range, its ends good to the
// precision the references quote, gives a reading (a stone's figure anywhere in it, equally
// likely): the higher the narrower the range, down to the resolution, so that a narrow constant
// hit tells more than a reading anywhere in a wide range. `cover` is the share of that peak this
// reading reaches: 1 inside the range, falling to a tenth at one resolution outside it, and beyond
// with the inverse square of the distance in resolutions.
struct RangeVerdict
{
    Judgement judgement;
    double peak = 1.0;
    double cover = 1.0;
};

// windowDensity: 1 / (2 * resolution), the density of a range no wider than the resolution.
[[gnu::always_inline]] inline RangeVerdict judgeRange(double value, const PreparedRange& range,
                                                      double resolution, double windowDensity)
{
    const double distance =
        value < range.min ? range.min - value : (value > range.max ? value - range.max : 0.0);
    RangeVerdict v;
    v.judgement.measured = value;
    // 1 / max(width, 2 * resolution), as division keeps the order of its divisors.
    v.peak = std::min(range.density, windowDensity);
    if (distance <= resolution) {
        v.judgement.closeness = 1.0;
        v.judgement.agreement = Agreement::Agree;
        const double inside = 1.0 - distance / resolution;
        v.cover = inside >= nearReach ? inside : nearReach;
        return v;
    }
    const double beyond = (distance - resolution) / resolution;
    const double falloff = 1.0 + beyond * beyond;
    v.cover = nearReach / falloff;
    // A hair's allowance for binary fractions: a birefringence of 1.553 - 1.544 is 0.009.
    if (beyond <= 1e-9) {
        v.judgement.closeness = 1.0;
        v.judgement.agreement = Agreement::Agree;
        return v;
    }
    v.judgement.closeness = float(std::max(1.0 / falloff, closenessFloor));
    v.judgement.agreement = beyond <= 2.0 ? Agreement::Near : Agreement::Disagree;
    return v;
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

PreparedRange preparedRange(const std::optional<std::pair<double, double>>& ends, double precision)
{
    PreparedRange range;
    if (!ends)
        return range;
    range.known = true;
    std::tie(range.min, range.max) = *ends;
    range.density = 1.0 / (range.max - range.min + 2 * precision);
    return range;
}

} // namespace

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
        p.sg = preparedRange(numericRange(stone.SgRange), quotedSgPrecision);
        p.ri = preparedRange(numericPair(stone.RiMin, stone.RiMax), quotedRiPrecision);
        p.hardness = preparedRange(numericPair(stone.HardnessMin, stone.HardnessMax),
                                   quotedHardnessPrecision);
        p.factorSpecies = speciesForStoneName(stone.StoneName);
        if (o) {
            std::optional<std::pair<double, double>> birefringence;
            if (o->birefringenceMin && o->birefringenceMax)
                birefringence = std::pair{*o->birefringenceMin, *o->birefringenceMax};
            // A singly refractive stone shows one edge: its birefringence is nil.
            else if (o->opticCharacter == OpticCharacter::Isotropic)
                birefringence = std::pair{0.0, 0.0};
            p.birefringence = preparedRange(birefringence, quotedBirefringencePrecision);
            p.opticCharacter = o->opticCharacter;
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
    double windowDensity = 0; // 1 / (2 * resolution): see judgeRange
};

Reading reading(double value, double resolution)
{
    return {value, resolution, 1.0 / (2 * resolution)};
}

// The bits set in a set of colours or phenomena, counted inline: without a processor baseline that
// has the instruction, std::popcount is a library call, and ranking counts twice per stone.
int bitCount(unsigned bits)
{
    bits = bits - ((bits >> 1) & 0x5555u);
    bits = (bits & 0x3333u) + ((bits >> 2) & 0x3333u);
    bits = (bits + (bits >> 4)) & 0x0f0fu;
    return int((bits + (bits >> 8)) & 0x1fu);
}

// How telling the colours seen are for a stone described in `listed`: each colour it is described
// in is one of that many, so a stone described in few colours is the likelier one.
[[gnu::always_inline]] inline double colourTelling(unsigned seen, unsigned listed)
{
    const int families = bitCount(listed);
    double telling = 1.0;
    for (int matched = bitCount(seen & listed); families > 0 && matched > 0; --matched)
        telling /= families;
    return telling;
}

// The closeness of the colours seen to a stone's: every colour it is described in fits; each
// one it is not described in costs unlistedAppearanceCloseness. No colours: not known.
[[gnu::always_inline]] inline Judgement judgeAppearance(unsigned seen, unsigned listed,
                                                        bool described)
{
    Judgement j;
    j.measured = double(seen);
    if (!described) {
        j.agreement = Agreement::Unknown;
        j.closeness = unknownCloseness;
        return j;
    }
    const int missing = bitCount(seen & ~listed & 0xffffu);
    j.agreement = missing == 0 ? Agreement::Agree : Agreement::Disagree;
    j.closeness = 1.0;
    for (int m = 0; m < missing; ++m)
        j.closeness *= unlistedAppearanceCloseness;
    return j;
}

// The peaks of a reading's densities over a species' stones that hold it.
struct SpeciesDensity
{
    double sum = 0;
    int count = 0;
    double mean = 0; // sum / count, once every stone is in
};

// What the passes after the first read of a stone, kept apart from its judgements so that they
// walk a short record: for each property its peak (then its likelihood) and its cover (for a
// property taken by its closeness, the closeness); as bits by property, the readings the stone
// holds (agree in full) and those its row lacks. Left uninitialised: the first pass writes what
// the others read.
struct StoneScratch
{
    std::array<double, propertyCount> likelihood;
    std::array<float, propertyCount> cover;
    unsigned holds;
    unsigned unknown;
};
static_assert(std::is_trivially_default_constructible_v<StoneScratch>);

// std::llround for 0 <= x < 2^53, without the library call: the truncation and what remains of x
// beyond it are exact, and halves round up as llround's do away from zero.
[[gnu::always_inline]] inline std::int64_t roundNonNegative(double x)
{
    const auto whole = std::int64_t(x);
    return whole + (x - double(whole) >= 0.5 ? 1 : 0);
}

// x to the power `root`, remembered for the last values seen: tied stones share their ratio, and
// pow is the dearest step of scoring a stone. The same ratio gives the same bits either way.
class RootCache
{
public:
    explicit RootCache(double root) : m_root(root) {}

    double operator()(double x)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        Entry& e = m_entries[(bits ^ (bits >> 17) ^ (bits >> 35)) & (size - 1)];
        if (e.x != x) {
            e.x = x;
            e.power = std::pow(x, m_root);
        }
        return e.power;
    }

private:
    static constexpr std::size_t size = 64;
    struct Entry
    {
        double x = -1; // no ratio is negative
        double power = 0;
    };
    double m_root;
    std::array<Entry, size> m_entries{};
};

// Sorts keys by their bits from `from` up, equal ones kept in their order: a radix sort, a byte
// a pass from the lowest, a pass skipped where every key has the same byte.
void sortByHighBits(std::vector<std::uint64_t>& keys, unsigned from)
{
    constexpr unsigned passes = 5; // enough for the 37 bits rank uses
    std::array<std::array<std::size_t, 256>, passes> counts{};
    for (const std::uint64_t key : keys) {
        for (unsigned pass = 0; pass < passes; ++pass)
            ++counts[pass][(key >> (from + 8 * pass)) & 0xff];
    }
    std::vector<std::uint64_t> sorted(keys.size());
    for (unsigned pass = 0; pass < passes; ++pass) {
        auto& count = counts[pass];
        const unsigned shift = from + 8 * pass;
        if (count[(keys.front() >> shift) & 0xff] == keys.size())
            continue;
        std::size_t at = 0;
        for (std::size_t& c : count)
            at += std::exchange(c, at);
        for (const std::uint64_t key : keys)
            sorted[count[(key >> shift) & 0xff]++] = key;
        keys.swap(sorted);
    }
}

} // namespace

std::vector<Candidate> rank(const Input& input, const std::vector<PreparedStone>& stones)
{
    if (stones.empty() || input.isEmpty() || !inputProblem(input).isEmpty()) {
        // Nothing judged: catalogue order.
        std::vector<Candidate> candidates(stones.size());
        for (std::size_t i = 0; i < stones.size(); ++i)
            candidates[i].row = int(i);
        return candidates;
    }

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
            dimensionSg[std::size_t(s)] = reading(sg, sg * relative);
        }
    }
    std::optional<Reading> hydrostatic;
    if (input.hydrostatic) {
        const double air = input.hydrostatic->air, water = input.hydrostatic->water;
        hydrostatic =
            reading(air / (air - water), hydrostaticWindow(air, water, input.balanceResolution));
    }
    std::optional<Reading> typedSg;
    if (input.sg)
        typedSg = reading(*input.sg, typedSgTolerance(input));
    // Every R.I. reading's resolution (the readings themselves are judged one by one).
    const Reading ri =
        reading(0, input.spotReading ? spotReadingResolution : refractometerResolution);
    std::optional<Reading> birefringence;
    if (input.birefringence)
        birefringence = reading(*input.birefringence, birefringenceResolution);
    else if (input.refractiveIndices.size() == 2 &&
             input.refractiveIndices[0] <= refractometerLimit &&
             input.refractiveIndices[1] <= refractometerLimit)
        birefringence = reading(std::abs(input.refractiveIndices[0] - input.refractiveIndices[1]),
                                birefringenceResolution);
    std::optional<Reading> hardness;
    if (input.hardness)
        hardness = reading(*input.hardness, hardnessWindow);
    const unsigned coloursSeen = colourFamilySet(input.colours);
    const unsigned phenomenaSeen = phenomenonSet(input.phenomena);

    // The properties judged, the same for every stone, in property order.
    std::array<bool, propertyCount> isJudged{};
    isJudged[std::size_t(Property::DimensionSg)] = input.dimensions.has_value();
    isJudged[std::size_t(Property::TypedSg)] = typedSg.has_value();
    isJudged[std::size_t(Property::HydrostaticSg)] = hydrostatic.has_value();
    isJudged[std::size_t(Property::RefractiveIndex)] =
        !input.refractiveIndices.isEmpty() || input.overTheLimit;
    isJudged[std::size_t(Property::Birefringence)] = birefringence.has_value();
    isJudged[std::size_t(Property::OpticCharacter)] = input.opticCharacter.has_value();
    isJudged[std::size_t(Property::Hardness)] = hardness.has_value();
    isJudged[std::size_t(Property::Colour)] = coloursSeen != 0;
    isJudged[std::size_t(Property::Phenomenon)] = phenomenaSeen != 0;
    std::array<std::size_t, propertyCount> judged{};
    std::size_t judgedCount = 0;
    for (std::size_t p = 0; p < std::size_t(propertyCount); ++p) {
        if (isJudged[p])
            judged[judgedCount++] = p;
    }
    // Those judged against a range, whose telling their species shares.
    std::array<std::size_t, propertyCount> ranged{};
    std::size_t rangedCount = 0;
    for (Property property :
         {Property::DimensionSg, Property::TypedSg, Property::HydrostaticSg,
          Property::RefractiveIndex, Property::Birefringence, Property::Hardness}) {
        const auto p = std::size_t(property);
        if (isJudged[p] &&
            (property != Property::RefractiveIndex || !input.refractiveIndices.isEmpty()))
            ranged[rangedCount++] = p;
    }

    // How each property judged comes to its likelihood, in the order of `judged`.
    enum class Likelihood : std::uint8_t { ByRange, ByColour, ByCloseness };
    std::array<Likelihood, propertyCount> likelihoodOf{};
    for (std::size_t k = 0; k < judgedCount; ++k) {
        const auto property = Property(judged[k]);
        likelihoodOf[k] =
            property == Property::Colour ? Likelihood::ByColour
            : property == Property::OpticCharacter || property == Property::Phenomenon ||
                    (property == Property::RefractiveIndex && input.refractiveIndices.isEmpty())
                ? Likelihood::ByCloseness
                : Likelihood::ByRange;
    }
    // Those whose closeness the second pass reads: kept in the stone's cover, which they do not
    // use.
    std::array<std::size_t, propertyCount> byCloseness{};
    std::size_t byClosenessCount = 0;
    for (std::size_t k = 0; k < judgedCount; ++k) {
        if (likelihoodOf[k] != Likelihood::ByRange)
            byCloseness[byClosenessCount++] = judged[k];
    }

    // Pass 1: each reading's closeness to each stone's range and its density for the stone, and,
    // per species, the densities over the stones that hold it.
    std::vector<std::array<SpeciesDensity, propertyCount>> bySpecies;
    const std::unique_ptr<StoneScratch[]> scratch(new StoneScratch[stones.size()]);
    // The candidates in row order, each with its judgements (those not judged stay so); put in
    // rank order at the end.
    std::vector<Candidate> candidates;
    candidates.reserve(stones.size());
    // Colour separates the varieties of a species, never one species from another, nor a natural
    // stone from its synthetic: the colour telling is taken against the best stone of the same
    // species and origin that shows the colours.
    std::vector<double> colourBest;
    const auto colourGroup = [](const PreparedStone& s) {
        return std::size_t(s.species) * 4 + std::size_t(std::clamp(s.originOrder, 0, 3));
    };
    const auto unknownAt = [](double measured) {
        return Judgement{Agreement::Unknown, false, float(unknownCloseness), measured};
    };
    for (std::size_t i = 0; i < stones.size(); ++i) {
        const PreparedStone& s = stones[i];
        if (std::size_t(s.species) >= bySpecies.size()) {
            bySpecies.resize(std::size_t(s.species) + 1);
            colourBest.resize(bySpecies.size() * 4, 0.0);
        }
        std::array<Judgement, propertyCount> j{};
        // What the stone holds (agrees in full) and what its row lacks, as bits by property.
        unsigned holds = 0, unknown = 0;
        const auto record = [&](std::size_t p, const Judgement& judgement) {
            j[p] = judgement;
            if (judgement.agreement == Agreement::Agree && judgement.closeness >= 1.0)
                holds |= 1u << p;
            else if (judgement.agreement == Agreement::Unknown)
                unknown |= 1u << p;
        };

        // The peak and cover of the readings judged against a range. An S.G.'s density is taken
        // per unit of its logarithm, so that S.G.s worked out with different cuts' factors compare.
        auto& peak = scratch[i].likelihood;
        auto& cover = scratch[i].cover;
        const auto take = [&](Property property, const RangeVerdict& v, double scale) {
            const std::size_t p = std::size_t(property);
            record(p, v.judgement);
            peak[p] = 1.0;
            peak[p] *= v.peak * scale;
            cover[p] = 1.0f;
            cover[p] *= float(v.cover);
        };
        if (input.dimensions) {
            const Reading& d = dimensionSg[std::size_t(s.factorSpecies)];
            if (s.sg.known) {
                RangeVerdict v = judgeRange(d.value, s.sg, d.resolution, d.windowDensity);
                if (s.alsoDiamondCut) {
                    const Reading& b = dimensionSg[std::size_t(Species::Diamond)];
                    const RangeVerdict brilliant =
                        judgeRange(b.value, s.sg, b.resolution, b.windowDensity);
                    if (brilliant.judgement.closeness > v.judgement.closeness)
                        v = brilliant;
                }
                take(Property::DimensionSg, v, v.judgement.measured);
            } else {
                record(std::size_t(Property::DimensionSg), unknownAt(d.value));
            }
        }
        if (typedSg) {
            if (s.sg.known)
                take(Property::TypedSg,
                     judgeRange(typedSg->value, s.sg, typedSg->resolution, typedSg->windowDensity),
                     typedSg->value);
            else
                record(std::size_t(Property::TypedSg), unknownAt(typedSg->value));
        }
        if (hydrostatic) {
            if (s.sg.known)
                take(Property::HydrostaticSg,
                     judgeRange(hydrostatic->value, s.sg, hydrostatic->resolution,
                                hydrostatic->windowDensity),
                     hydrostatic->value);
            else
                record(std::size_t(Property::HydrostaticSg), unknownAt(hydrostatic->value));
        }
        if (isJudged[std::size_t(Property::RefractiveIndex)]) {
            constexpr std::size_t p = std::size_t(Property::RefractiveIndex);
            Judgement verdict = unknownAt(input.refractiveIndices.value(0, refractometerLimit));
            verdict.overTheLimit = input.refractiveIndices.isEmpty();
            if (s.ri.known) {
                // The worst reading names the verdict; the closeness is their product.
                double closeness = 1.0;
                bool first = true;
                const auto worst = [&](const Judgement& one) {
                    closeness *= one.closeness;
                    if (first || int(one.agreement) > int(verdict.agreement))
                        verdict = one;
                    first = false;
                };
                peak[p] = 1.0;
                cover[p] = 1.0f;
                for (double value : input.refractiveIndices) {
                    const RangeVerdict v = judgeRange(value, s.ri, ri.resolution, ri.windowDensity);
                    worst(v.judgement);
                    peak[p] *= v.peak * 1.0;
                    cover[p] *= float(v.cover);
                }
                if (input.overTheLimit)
                    worst(judgeOverTheLimit(s.ri.min, s.ri.max));
                verdict.closeness = float(std::max(closeness, closenessFloor));
            }
            record(p, verdict);
        }
        if (birefringence) {
            if (s.birefringence.known) {
                RangeVerdict v =
                    judgeRange(birefringence->value, s.birefringence, birefringence->resolution,
                               birefringence->windowDensity);
                // Two edges apart where a singly refractive stone shows one: against it.
                if (s.birefringence.max <= 0 && v.judgement.agreement == Agreement::Near)
                    v.judgement.agreement = Agreement::Disagree;
                take(Property::Birefringence, v, 1.0);
            } else {
                record(std::size_t(Property::Birefringence), unknownAt(birefringence->value));
            }
        }
        if (input.opticCharacter) {
            Judgement o{Agreement::Disagree, false, float(closenessFloor),
                        double(int(*input.opticCharacter))};
            if (!s.opticCharacter) {
                o = unknownAt(o.measured);
            } else if (*s.opticCharacter == *input.opticCharacter) {
                o.agreement = Agreement::Agree;
                o.closeness = 1.0;
            } else if (*s.opticCharacter == OpticCharacter::Aggregate) {
                // An aggregate's grains can show a single crystal's figure in places.
                o.agreement = Agreement::Near;
                o.closeness = 0.5;
            }
            record(std::size_t(Property::OpticCharacter), o);
        }
        if (hardness) {
            if (s.hardness.known)
                take(Property::Hardness,
                     judgeRange(hardness->value, s.hardness, hardness->resolution,
                                hardness->windowDensity),
                     1.0);
            else
                record(std::size_t(Property::Hardness), unknownAt(hardness->value));
        }
        if (coloursSeen) {
            constexpr std::size_t p = std::size_t(Property::Colour);
            record(p, judgeAppearance(coloursSeen, s.colours, s.colours != 0));
            peak[p] = colourTelling(coloursSeen, s.colours);
            if (holds & (1u << p)) {
                double& best = colourBest[colourGroup(s)];
                best = std::max(best, peak[p]);
            }
        }
        // A row without colours is a row without appearance data: its phenomena are not known.
        if (phenomenaSeen)
            record(std::size_t(Property::Phenomenon),
                   judgeAppearance(phenomenaSeen, s.phenomena, s.colours != 0));

        for (std::size_t k = 0; k < byClosenessCount; ++k)
            cover[byCloseness[k]] = j[byCloseness[k]].closeness;
        scratch[i].holds = holds;
        scratch[i].unknown = unknown;
        candidates.push_back(Candidate{int(i), 0.0, j});
        auto& species = bySpecies[std::size_t(s.species)];
        for (std::size_t k = 0; k < rangedCount; ++k) {
            const std::size_t p = ranged[k];
            if (holds & (1u << p)) {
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
    // one species from another nor a natural stone from its synthetic. The optic character, a
    // phenomenon and an R.I. over the limit alone count by their closeness.
    for (auto& species : bySpecies) {
        for (SpeciesDensity& d : species) {
            if (d.count > 0)
                d.mean = d.sum / d.count;
        }
    }
    std::array<double, propertyCount> bestFit{}, bestAny{};
    for (std::size_t i = 0; i < stones.size(); ++i) {
        const PreparedStone& s = stones[i];
        StoneScratch& one = scratch[i];
        auto& l = one.likelihood;
        for (std::size_t k = 0; k < judgedCount; ++k) {
            const std::size_t p = judged[k];
            const unsigned bit = 1u << p;
            if (one.unknown & bit) {
                l[p] = -1.0; // as likely as the best, times the unknown closeness
                continue;
            }
            switch (likelihoodOf[k]) {
            case Likelihood::ByRange: {
                const SpeciesDensity& species = bySpecies[std::size_t(s.species)][p];
                const double telling = species.count > 0 ? species.mean : l[p];
                l[p] = telling * one.cover[p];
                break;
            }
            case Likelihood::ByColour: {
                const double best = colourBest[colourGroup(s)];
                l[p] = double(one.cover[p]) * (best > 0 ? std::min(l[p] / best, 1.0) : 1.0);
                break;
            }
            case Likelihood::ByCloseness:
                l[p] = one.cover[p];
                break;
            }
            bestAny[p] = std::max(bestAny[p], l[p]);
            if (one.holds & bit)
                bestFit[p] = std::max(bestFit[p], l[p]);
        }
    }

    // Pass 3: the likelihood against the best, each property to its weight. The candidates are
    // sorted by one number per stone, worked out once: the score to a millionth of a point (as
    // sameScore compares), highest first, in bits 36-62; origin in 34-35; trade rank (ranked
    // stones before unranked ones, the most often met first) in 26-33; the row, which also keeps
    // catalogue order, in 0-25.
    int totalWeight = 0;
    std::array<double, propertyCount> reference{};
    for (std::size_t k = 0; k < judgedCount; ++k) {
        const std::size_t p = judged[k];
        totalWeight += propertyWeight[p];
        reference[p] = bestFit[p] > 0 ? bestFit[p] : bestAny[p];
    }
    RootCache root(1.0 / totalWeight);
    const std::unique_ptr<double[]> scores(new double[stones.size()]);
    std::vector<std::uint64_t> keys(stones.size());
    for (std::size_t i = 0; i < stones.size(); ++i) {
        const auto& l = scratch[i].likelihood;
        double ratio = 1.0;
        for (std::size_t k = 0; k < judgedCount; ++k) {
            const std::size_t p = judged[k];
            // A property the stone's catalogue row lacks is as likely as the best, halved.
            const double share = l[p] < 0 ? unknownCloseness
                                 : reference[p] > 0
                                     ? std::clamp(l[p] / reference[p], closenessFloor, 1.0)
                                     : closenessFloor;
            // Multiplied in one at a time, each to its weight (the score's rounding is pinned).
            switch (propertyWeight[p]) {
            case 3:
                ratio *= share;
                [[fallthrough]];
            case 2:
                ratio *= share;
                [[fallthrough]];
            default:
                ratio *= share;
            }
        }
        const double score = 100.0 * root(ratio);
        scores[i] = score;
        const PreparedStone& s = stones[i];
        const auto fall = std::uint64_t(100'000'000 - roundNonNegative(score * 1e6));
        const auto origin = std::uint64_t(std::clamp(s.originOrder, 0, 3));
        const auto trade = std::uint64_t(s.tradeRank > 0 ? std::min(s.tradeRank, 0xfe) : 0xff);
        keys[i] = (fall << 36) | (origin << 34) | (trade << 26) | std::uint64_t(i);
    }
    // The keys are unique (the row) and in row order: sorted by what lies above the row, stably,
    // they come out as sorted whole.
    constexpr unsigned rowBits = 26; // 67 million rows
    sortByHighBits(keys, rowBits);
    constexpr std::uint64_t rowMask = (std::uint64_t(1) << rowBits) - 1;
    // Into rank order in place: each candidate moved once along the cycles of the permutation, a
    // key marked in its top bit (which the key leaves free) once its place is filled.
    constexpr std::uint64_t placed = std::uint64_t(1) << 63;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        if (keys[k] & placed)
            continue;
        const Candidate held = candidates[k];
        for (std::size_t at = k;;) {
            const auto from = std::size_t(keys[at] & rowMask);
            keys[at] |= placed;
            candidates[at] = from == k ? held : candidates[from];
            candidates[at].score = scores[from];
            if (from == k)
                break;
            at = from;
        }
    }
    return candidates;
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
