#include "core/estimate/WeightEstimator.h"

#include "core/base/FloatText.h"
#include "core/base/NumericText.h"
#include "core/estimate/ShapeFactors.h"

#include <QDebug>

namespace WeightEstimator {

WeightResult calculate(const WeightInput& input)
{
    WeightResult result;
    if ((input.lengthEditable && input.lengthField.isEmpty()) || input.widthField.isEmpty() ||
        input.depthField.isEmpty()) {
        result.alert = estimatorWarning(EstimatorMessages::insertAllValues);
        return result;
    }

    const std::optional<ShapeType> type = shapeTypeFromRaw(input.shape ? input.shape->id : 0);
    const QString& separator = input.decimalSeparator;
    const float length =
        NumericText::leadingFloat(NumericText::withDotDecimal(input.length, separator));
    const float depth =
        NumericText::leadingFloat(NumericText::withDotDecimal(input.depth, separator));
    const float width =
        NumericText::leadingFloat(NumericText::withDotDecimal(input.width, separator));
    // The catalogue always writes "." decimals.
    const float sg = input.stone ? NumericText::leadingFloat(input.stone->SgAverage) : 0.0f;

    float weight = 0.0f;
    if (!type) {
        qInfo().noquote() << "not supported";
        result.notSupported = true;
    } else {
        if (ShapeFactors::ovalDiametersReversed(*type, length, width)) {
            result.alert = estimatorWarning(EstimatorMessages::ovalDiameters);
            return result;
        }
        const Species species =
            input.stone ? speciesForStoneName(input.stone->StoneName) : Species::Other;
        const float volume = ShapeFactors::volumeTerm(*type, length, width, depth,
                                                      ShapeFactors::RoundOrder::DepthFirst);
        const float withSg = volume * sg;
        weight = withSg * ShapeFactors::factor(*type, species);
    }

    result.weight = FloatText::roundToHundredths(weight);
    const float perCarat =
        NumericText::leadingFloat(NumericText::withDotDecimal(input.pricePerCarat, separator));
    result.price = result.weight * perCarat;
    result.weightText = FloatText::shortestText(result.weight, separator);
    result.priceText = FloatText::shortestText(result.price, separator);
    return result;
}

std::optional<EstimatorAlert> shapeRefusal(const std::optional<Gemstone>& stone, const Shape& shape)
{
    if (!stone)
        return std::nullopt;
    const QString name = stone->StoneName.toLower();
    if (name == u"diamond" &&
        (shape.id == int(ShapeType::Cushion) || shape.id == int(ShapeType::Cabochon)))
        return estimatorWarning(EstimatorMessages::diamondShapes);
    if (name == u"moissanite" && shape.name.toLower() != u"round")
        return estimatorWarning(EstimatorMessages::moissaniteShapes);
    return std::nullopt;
}

} // namespace WeightEstimator
