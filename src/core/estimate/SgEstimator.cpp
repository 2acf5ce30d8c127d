#include "core/estimate/SgEstimator.h"

#include "core/base/FloatText.h"
#include "core/base/NumericText.h"
#include "core/estimate/ShapeFactors.h"

#include <QDebug>

#include <cmath>
#include <initializer_list>
#include <limits>

namespace SgEstimator {

namespace {

bool anyEmpty(std::initializer_list<const QString*> fields)
{
    for (const QString* field : fields) {
        if (field->isEmpty())
            return true;
    }
    return false;
}

} // namespace

SgResult calculate(const SgInput& input)
{
    SgResult result;
    if ((input.lengthEnabled && input.lengthField.isEmpty()) ||
        anyEmpty({&input.widthField, &input.depthField, &input.weightField})) {
        result.alert = estimatorWarning(EstimatorMessages::insertAllValues);
        return result;
    }

    // No shape reads as an id outside 0..8.
    const std::optional<ShapeType> type = shapeTypeFromRaw(input.shape ? input.shape->id : -1);
    const QString& separator = input.decimalSeparator;
    const auto readFloat = [&](const QString& text) {
        return NumericText::leadingFloat(NumericText::withDotDecimal(text, separator));
    };
    const float length = readFloat(input.length);
    const float depth = readFloat(input.depth);
    const float width = readFloat(input.width);
    const float weight = readFloat(input.weightField);

    float sg = 0.0f;
    if (!type) {
        qInfo().noquote() << "not supported";
        result.notSupported = true;
    } else {
        if (ShapeFactors::ovalDiametersReversed(*type, length, width)) {
            result.alert = estimatorWarning(EstimatorMessages::ovalDiameters);
            return result;
        }
        // Fields that must not read as 0: the Oval's minimum diameter and the Round's unused length
        // do not count.
        const auto isZero = [&](const QString& field) {
            return NumericText::leadingDouble(NumericText::withDotDecimal(field, separator)) == 0.0;
        };
        const bool widthCounts = *type != ShapeType::Oval;
        const bool lengthCounts = *type != ShapeType::Round;
        if ((widthCounts && isZero(input.widthField)) || isZero(input.depthField) ||
            (lengthCounts && isZero(input.lengthField)) || isZero(input.weightField)) {
            result.alert = estimatorWarning(EstimatorMessages::valueNotZero);
            return result;
        }
        const float volume = ShapeFactors::volumeTerm(*type, length, width, depth,
                                                      ShapeFactors::RoundOrder::SquareFirst);
        const float volumeFactor = volume * ShapeFactors::factor(*type, Species::Other);
        // Only inconsistent or extreme inputs get here with a zero factor; keep IEEE's answer.
        sg = volumeFactor != 0.0f ? weight / volumeFactor
                                  : std::copysign(std::numeric_limits<float>::infinity(), weight);
    }

    result.sg = FloatText::roundSg(sg);
    result.sgText = FloatText::shortestText(result.sg);
    result.displayText = FloatText::shortestText(result.sg, separator);
    return result;
}

} // namespace SgEstimator
