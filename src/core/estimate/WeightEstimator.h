#pragma once

#include "core/base/Gemstone.h"
#include "core/base/Shape.h"
#include "core/estimate/EstimatorAlert.h"

#include <QString>

#include <optional>

// What the weight estimator's side menu holds when Calculate is pressed.
struct WeightInput
{
    std::optional<Shape> shape;    // none counts as Cushion
    std::optional<Gemstone> stone; // none: S.G. 0
    // Dimension texts of the shared values, in the slots of the shape (Oval: max/min diameter in
    // length/width; Round: diameter in width).
    QString length;
    QString width;
    QString depth;
    QString pricePerCarat;
    // The three dimension fields, read only to check that they are filled in. The length field is
    // required only while it is editable.
    bool lengthEditable = true;
    QString lengthField;
    QString widthField;
    QString depthField;
    QString decimalSeparator = QStringLiteral(".");
};

struct WeightResult
{
    // Set when a check stopped the calculation; nothing else is meaningful then.
    std::optional<EstimatorAlert> alert;
    float weight = 0; // rounded to hundredths
    float price = 0;
    QString weightText;
    QString priceText;
    bool notSupported = false; // shape id outside 0..8: weight 0
};

namespace WeightEstimator {

// Checks, converts and computes weight and price in single precision; writes "not supported" to
// the console for a shape id outside 0..8.
WeightResult calculate(const WeightInput& input);

// The side menu's species rules for a shape choice: a diamond may not be cut Cushion or Cabochon
// (by list position), moissanite only Round (by name). Returns the alert that refuses the choice.
std::optional<EstimatorAlert> shapeRefusal(const std::optional<Gemstone>& stone,
                                           const Shape& shape);

} // namespace WeightEstimator
