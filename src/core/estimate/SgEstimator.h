#pragma once

#include "core/base/Shape.h"
#include "core/estimate/EstimatorAlert.h"

#include <QString>

#include <optional>

// What the gemstone estimator's side menu holds when Calculate is pressed.
struct SgInput
{
    std::optional<Shape> shape; // none, or an id outside 0..8: "not supported", S.G. 0
    // Dimension texts of the shared values (Oval: max/min diameter; Round: diameter in width).
    QString length;
    QString width;
    QString depth;
    // The four fields, read for the completeness and zero checks; the weight is also computed from
    // its field. The length field takes part only while it is enabled.
    bool lengthEnabled = true;
    QString lengthField;
    QString widthField;
    QString depthField;
    QString weightField;
    QString decimalSeparator = QStringLiteral(".");
};

struct SgResult
{
    // Set when a check stopped the calculation; nothing else is meaningful then.
    std::optional<EstimatorAlert> alert;
    float sg = 0;        // rounded to hundredths
    QString sgText;      // "." decimals, handed to the matching
    QString displayText; // as the S.G. field shows it ("," decimals under a comma separator)
    bool notSupported = false;
};

namespace SgEstimator {

// Completeness, shape, Oval diameters, zero check (double precision), quotient and rounding, in
// that order; single-precision arithmetic. A non-finite S.G. (a huge input) reads "inf" or "nan".
SgResult calculate(const SgInput& input);

} // namespace SgEstimator
