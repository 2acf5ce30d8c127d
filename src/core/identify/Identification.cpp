#include "core/identify/Identification.h"

#include "core/base/NumericText.h"
#include "core/base/RangeText.h"

#include <algorithm>
#include <cmath>

namespace Identification {

namespace {

// Weight of each property in the score: the refractometer is the gemmologist's most telling
// instrument, S.G. and birefringence come next; a dimension S.G., the polariscope's verdict and a
// hardness point only narrow the field.
constexpr std::array<double, propertyCount> propertyWeight{{
    1.0, // S.G. from dimensions
    2.0, // typed S.G.
    2.0, // hydrostatic S.G.
    3.0, // R.I.
    2.0, // birefringence
    1.0, // optic character
    1.0, // hardness
}};

// Closeness of a value to a range, in units of the window m = distance / window: inside the
// window it stays at or above 0.95, in the near band (up to two windows) it falls to 0.5, beyond it
// falls with the square of the distance. A narrow range that holds the value says more than a wide
// one, so a range as wide as many windows gives up to a tenth of its closeness: that is what puts
// a stone whose constants predict the reading tightly ahead of a catch-all such as glass.
Judgement judgeRange(double value, double lo, double hi, double window)
{
    const double distance = value < lo ? lo - value : (value > hi ? value - hi : 0.0);
    const double m = distance / window;
    double fit;
    Judgement j;
    j.measured = value;
    if (m <= 1.0) {
        fit = 1.0 - 0.05 * m;
        j.agreement = Agreement::Agree;
    } else if (m <= 2.0) {
        fit = 0.95 - 0.45 * (m - 1.0);
        j.agreement = Agreement::Near;
    } else {
        fit = 0.5 * (2.0 / m) * (2.0 / m);
        j.agreement = Agreement::Disagree;
    }
    const double width = hi - lo;
    const double specificity = 1.0 - 0.1 * width / (width + 2.0 * window);
    j.closeness = fit * specificity;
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
    return !dimensions && !sg && !hydrostatic && refractiveIndices.isEmpty() && !birefringence &&
           !opticCharacter && !hardness;
}

QString inputProblem(const Input& input)
{
    if (input.dimensions) {
        const DimensionMeasurement& d = *input.dimensions;
        const bool lengthUsed = d.shape != ShapeType::Round;
        if ((lengthUsed && !positiveFinite(d.length)) || !positiveFinite(d.width) ||
            !positiveFinite(d.depth) || !positiveFinite(d.weight))
            return QStringLiteral("The dimensions and the weight must be positive numbers.");
    }
    if (input.sg && !positiveFinite(*input.sg))
        return QStringLiteral("The S.G. must be a positive number.");
    if (input.hydrostatic) {
        const Hydrostatic& h = *input.hydrostatic;
        if (!positiveFinite(h.air) || !positiveFinite(h.water))
            return QStringLiteral("The weights in air and in water must be positive numbers.");
        if (h.water >= h.air)
            return QStringLiteral("The weight in water must be less than the weight in air.");
    }
    if (input.refractiveIndices.size() > 2)
        return QStringLiteral("Give one or two R.I. readings.");
    for (double ri : input.refractiveIndices) {
        if (!positiveFinite(ri))
            return QStringLiteral("An R.I. reading must be a positive number.");
    }
    if (input.birefringence && !(std::isfinite(*input.birefringence) && *input.birefringence >= 0))
        return QStringLiteral("The birefringence must be a number of at least 0.");
    if (input.hardness && !positiveFinite(*input.hardness))
        return QStringLiteral("The hardness must be a positive number.");
    return QString();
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
        break;
    }
    return QStringLiteral("Hardness");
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
    for (const Gemstone& stone : stones) {
        PreparedStone p;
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
        if (const StoneOptics* o = optics.find(stone.StoneID, stone.StoneName)) {
            if (o->birefringenceMin && o->birefringenceMax) {
                p.hasBirefringence = true;
                p.birefringenceMin = *o->birefringenceMin;
                p.birefringenceMax = *o->birefringenceMax;
            }
            p.opticCharacter = o->opticCharacter;
            // A synthetic diamond is cut to a diamond's proportions: the diamond column.
            const Species bySpecies = speciesForStoneName(o->species);
            if (bySpecies != Species::Other)
                p.factorSpecies = bySpecies;
        }
        prepared.push_back(p);
    }
    return prepared;
}

std::vector<Candidate> rank(const Input& input, const std::vector<PreparedStone>& stones)
{
    std::vector<Candidate> candidates(stones.size());
    const bool usable = !input.isEmpty() && inputProblem(input).isEmpty();

    // What does not depend on the stone is worked out once.
    struct DimensionSg
    {
        double sg = 0;
        double window = 0;
    };
    std::array<DimensionSg, 3> dimensionSg{}; // by Species
    if (usable && input.dimensions) {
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
    std::optional<std::pair<double, double>> hydrostatic; // S.G. and its window
    if (usable && input.hydrostatic) {
        const double air = input.hydrostatic->air, water = input.hydrostatic->water;
        const double loss = air - water;
        hydrostatic = std::pair{air / loss, weighingError * (air + water) / (loss * loss)};
    }
    std::optional<double> birefringence = input.birefringence;
    if (!birefringence && input.refractiveIndices.size() == 2 &&
        input.refractiveIndices[0] <= refractometerLimit &&
        input.refractiveIndices[1] <= refractometerLimit)
        birefringence = std::abs(input.refractiveIndices[0] - input.refractiveIndices[1]);

    for (std::size_t i = 0; i < stones.size(); ++i) {
        const PreparedStone& s = stones[i];
        Candidate& c = candidates[i];
        c.row = int(i);
        if (!usable)
            continue;
        auto& j = c.judgements;
        if (input.dimensions && s.hasSg) {
            const DimensionSg& d = dimensionSg[std::size_t(s.factorSpecies)];
            j[std::size_t(Property::DimensionSg)] = judgeRange(d.sg, s.sgMin, s.sgMax, d.window);
        }
        if (input.sg && s.hasSg)
            j[std::size_t(Property::TypedSg)] =
                judgeRange(*input.sg, s.sgMin, s.sgMax, typedSgWindow);
        if (hydrostatic && s.hasSg)
            j[std::size_t(Property::HydrostaticSg)] =
                judgeRange(hydrostatic->first, s.sgMin, s.sgMax, hydrostatic->second);
        if (!input.refractiveIndices.isEmpty() && s.hasRi) {
            Judgement ri;
            double closeness = 0;
            for (double reading : input.refractiveIndices) {
                // Over the limit: no edge is seen, so any stone whose index reaches above the
                // limit fits equally well; one that stays below it is as far off as its top.
                Judgement one;
                if (reading <= refractometerLimit)
                    one = judgeRange(reading, s.riMin, s.riMax, refractiveIndexWindow);
                else if (s.riMax > refractometerLimit)
                    one = judgeRange(refractometerLimit, refractometerLimit, refractometerLimit,
                                     refractiveIndexWindow);
                else
                    one = judgeRange(refractometerLimit, s.riMin, s.riMax, refractiveIndexWindow);
                one.measured = reading;
                closeness += one.closeness;
                if (int(one.agreement) > int(ri.agreement))
                    ri = one;
            }
            ri.closeness = closeness / double(input.refractiveIndices.size());
            j[std::size_t(Property::RefractiveIndex)] = ri;
        }
        if (birefringence && s.hasBirefringence)
            j[std::size_t(Property::Birefringence)] = judgeRange(
                *birefringence, s.birefringenceMin, s.birefringenceMax, birefringenceWindow);
        if (input.opticCharacter && s.opticCharacter) {
            Judgement& o = j[std::size_t(Property::OpticCharacter)];
            o.measured = double(int(*input.opticCharacter));
            if (*s.opticCharacter == *input.opticCharacter) {
                o.agreement = Agreement::Agree;
                o.closeness = 1.0;
            } else if (*s.opticCharacter == OpticCharacter::Aggregate) {
                // An aggregate's grains can show a single crystal's figure in places.
                o.agreement = Agreement::Near;
                o.closeness = 0.5;
            } else {
                o.agreement = Agreement::Disagree;
                o.closeness = 0.0;
            }
        }
        if (input.hardness && s.hasHardness)
            j[std::size_t(Property::Hardness)] =
                judgeRange(*input.hardness, s.hardnessMin, s.hardnessMax, hardnessWindow);

        double weighted = 0, total = 0;
        for (int p = 0; p < propertyCount; ++p) {
            if (j[std::size_t(p)].agreement == Agreement::NotJudged)
                continue;
            weighted += propertyWeight[std::size_t(p)] * j[std::size_t(p)].closeness;
            total += propertyWeight[std::size_t(p)];
        }
        c.score = total > 0 ? 100.0 * weighted / total : 0.0;
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
    return candidates;
}

} // namespace Identification
