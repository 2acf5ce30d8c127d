#include "core/estimate/RefinedEstimate.h"

#include "core/base/NumericText.h"
#include "core/estimate/ShapeFactors.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace RefinedEstimator {

namespace {

// The gauge reads hundredths of a millimetre: a reading may be off by one step either way.
constexpr double gaugeResolutionMm = 0.01;

double sgOf(const QString& text)
{
    return NumericText::leadingDouble(text);
}

// Every published weight for one set of dimensions and one S.G., before girdle and adjustment;
// the first is the estimate's own.
QVarLengthArray<double, 6> weightsOf(RefinedMethod method, ShapeType shape, double length,
                                     double width, double depth, double sg, Species species)
{
    using namespace WeightCorrections;
    const double diamondScale = sg / ratioFactorSg;
    QVarLengthArray<double, 6> weights;
    switch (method) {
    case RefinedMethod::Estimator: {
        // The estimator's volume terms and factors, carried in double precision.
        const double volume = ShapeFactors::volumeTerm(
            shape, float(length), float(width), float(depth), ShapeFactors::RoundOrder::DepthFirst);
        weights.append(volume * sg * double(ShapeFactors::factor(shape, species)));
        break;
    }
    case RefinedMethod::DiamondRatio:
        weights.append(length * width * depth * ratioFactor(shape, length / width).factor *
                       diamondScale);
        break;
    case RefinedMethod::DiamondSquare:
        weights.append(length * width * depth * squareDiamondFactor * diamondScale);
        break;
    case RefinedMethod::ColouredStone:
        for (const ColouredFormula& formula : colouredFormulas(shape, length, width))
            weights.append(colouredVolume(formula.volume, shape, length, width, depth) * sg *
                           formula.factor);
        // The diamond formula scaled by S.G., where one is published for the shape.
        if (shape == ShapeType::Round)
            weights.append(width * width * depth * roundDiamondFactor * diamondScale);
        else if (hasRatioFactor(shape))
            weights.append(length * width * depth * ratioFactor(shape, length / width).factor *
                           diamondScale);
        else if (shape == ShapeType::Rectangular && isSquareOutline(length, width))
            weights.append(length * width * depth * squareDiamondFactor * diamondScale);
        break;
    }
    return weights;
}

RefinedMethod methodFor(ShapeType shape, Species species, double length, double width)
{
    switch (species) {
    case Species::Diamond:
        if (WeightCorrections::hasRatioFactor(shape))
            return RefinedMethod::DiamondRatio;
        if (shape == ShapeType::Rectangular && WeightCorrections::isSquareOutline(length, width))
            return RefinedMethod::DiamondSquare;
        return RefinedMethod::Estimator;
    case Species::Moissanite:
        return RefinedMethod::Estimator;
    case Species::Other:
        break;
    }
    return RefinedMethod::ColouredStone;
}

QString withSeparator(QString text, const QString& separator)
{
    return separator == u"." ? text : text.replace(u'.', separator);
}

std::optional<RefinedEstimate> estimateOrRefuse(const RefinedInput& input, RefinedRefusal& why)
{
    const ShapeType shape = input.shape;
    const bool usesLength = shape != ShapeType::Round;
    why = RefinedRefusal::Dimension;
    if ((usesLength && !(input.length > 0)) || !(input.width > 0) || !(input.depth > 0))
        return std::nullopt;
    why = RefinedRefusal::Adjustment;
    if (!(input.adjustPercent > -100.0) || !std::isfinite(input.adjustPercent))
        return std::nullopt;
    // A price beyond single precision reads as infinity: its range would be inf or nan.
    why = RefinedRefusal::Price;
    if (!std::isfinite(input.pricePerCarat))
        return std::nullopt;
    const double sg = sgOf(input.stone.SgAverage);
    why = RefinedRefusal::NoSg;
    if (!(sg > 0))
        return std::nullopt;
    // A catalogue entry without a readable minimum or maximum keeps its average at that end.
    double sgMin = sgOf(input.stone.SgMin);
    double sgMax = sgOf(input.stone.SgMax);
    if (!(sgMin > 0) || sgMin > sg)
        sgMin = sg;
    if (!(sgMax > 0) || sgMax < sg)
        sgMax = sg;

    const Species species = speciesForStoneName(input.stone.StoneName);
    RefinedEstimate result;
    result.method = methodFor(shape, species, input.length, input.width);
    result.ratioAware = result.method == RefinedMethod::DiamondRatio;
    if (result.method == RefinedMethod::DiamondSquare)
        result.factor = WeightCorrections::squareDiamondFactor;
    if (result.ratioAware) {
        result.ratio = input.length / input.width;
        const WeightCorrections::RatioFactor row =
            WeightCorrections::ratioFactor(shape, result.ratio);
        result.factor = row.factor;
        result.ratioOutsideTable = row.outsideTable;
        result.tableRatio = row.tableRatio;
    }
    result.girdleFactor = shape == ShapeType::Cabochon
                              ? 1.0
                              : WeightCorrections::girdleFactor(
                                    input.girdle, WeightCorrections::sizeBandForWidth(input.width));
    result.uncertainty = WeightCorrections::methodUncertainty(
        shape, result.ratioAware || result.method == RefinedMethod::DiamondSquare);
    const double correction = result.girdleFactor * (1.0 + input.adjustPercent / 100.0);

    result.weight =
        weightsOf(result.method, shape, input.length, input.width, input.depth, sg, species)
            .front() *
        correction;

    // Every corner of the box of readings: the ratio-aware factor moves with L/W, so the extremes
    // need not lie at the smallest or largest dimensions. The method stays the one chosen for the
    // readings themselves.
    double low = result.weight;
    double high = result.weight;
    for (int corner = 0; corner < 8; ++corner) {
        const double l = input.length + ((corner & 1) ? gaugeResolutionMm : -gaugeResolutionMm);
        const double w = input.width + ((corner & 2) ? gaugeResolutionMm : -gaugeResolutionMm);
        const double d = input.depth + ((corner & 4) ? gaugeResolutionMm : -gaugeResolutionMm);
        if ((usesLength && l <= 0) || w <= 0 || d <= 0) {
            low = 0;
            continue;
        }
        for (double s : {sgMin, sgMax}) {
            for (double at : weightsOf(result.method, shape, l, w, d, s, species)) {
                low = std::min(low, at * correction);
                high = std::max(high, at * correction);
            }
        }
    }
    result.low = low * (1.0 - result.uncertainty);
    result.high = high * (1.0 + result.uncertainty);
    // Dimensions typed as huge exponents overflow; there is no weight to round then.
    why = RefinedRefusal::TooLarge;
    if (!std::isfinite(result.high) || result.high > 1e12)
        return std::nullopt;
    why = RefinedRefusal::None;

    result.weightHundredths = WeightCorrections::tradeRoundedHundredths(result.weight);
    result.lowHundredths = WeightCorrections::tradeRoundedHundredths(result.low);
    result.highHundredths = WeightCorrections::tradeRoundedHundredths(result.high);
    result.priceLow = double(result.lowHundredths) / 100.0 * input.pricePerCarat;
    result.priceHigh = double(result.highHundredths) / 100.0 * input.pricePerCarat;
    result.priceBreaks = WeightCorrections::priceBreaksWithin(
        double(result.lowHundredths) / 100.0, double(result.highHundredths) / 100.0);
    return result;
}

} // namespace

std::optional<RefinedEstimate> estimate(const RefinedInput& input)
{
    RefinedRefusal why = RefinedRefusal::None;
    return estimateOrRefuse(input, why);
}

RefinedRefusal refusal(const RefinedInput& input)
{
    RefinedRefusal why = RefinedRefusal::None;
    estimateOrRefuse(input, why);
    return why;
}

std::optional<RefinedInput> inputFor(const WeightInput& weightInput,
                                     WeightCorrections::GirdleClass girdle, double adjustPercent)
{
    const std::optional<ShapeType> type =
        shapeTypeFromRaw(weightInput.shape ? weightInput.shape->id : 0);
    if (!type || !weightInput.stone)
        return std::nullopt;
    // Read in single precision like the estimator, so both work from the same dimensions.
    auto read = [&](const QString& text) {
        return double(NumericText::leadingFloat(
            NumericText::withDotDecimal(text, weightInput.decimalSeparator)));
    };
    RefinedInput input;
    input.shape = *type;
    input.stone = *weightInput.stone;
    input.length = read(weightInput.length);
    input.width = read(weightInput.width);
    input.depth = read(weightInput.depth);
    input.pricePerCarat = read(weightInput.pricePerCarat);
    input.girdle = girdle;
    input.adjustPercent = adjustPercent;
    return input;
}

QString caratText(long long hundredths, const QString& separator)
{
    return NumericText::scaledText(hundredths, 2, separator);
}

QString rangeText(const RefinedEstimate& estimate, const QString& separator)
{
    return caratText(estimate.lowHundredths, separator) + QStringLiteral(" – ") +
           caratText(estimate.highHundredths, separator) + QStringLiteral(" ct");
}

QString ratioText(double ratio, const QString& separator)
{
    return withSeparator(QString::number(ratio, 'f', 2), separator);
}

QString priceRangeText(const RefinedEstimate& estimate, const QString& separator)
{
    return withSeparator(QString::number(estimate.priceLow, 'f', 2), separator) +
           QStringLiteral(" – ") +
           withSeparator(QString::number(estimate.priceHigh, 'f', 2), separator);
}

QString priceBreakWarning(const RefinedEstimate& estimate, const QString& separator)
{
    if (estimate.priceBreaks.isEmpty())
        return {};
    QStringList names;
    for (double b : estimate.priceBreaks)
        names << withSeparator(QString::number(b, 'f', 2), separator) + QStringLiteral(" ct");
    const QString which = names.size() == 1
                              ? QStringLiteral("the %1 price break").arg(names.first())
                              : QStringLiteral("the price breaks %1").arg(names.join(", "));
    return QStringLiteral("The range crosses %1: weigh the stone before pricing it.").arg(which);
}

} // namespace RefinedEstimator
