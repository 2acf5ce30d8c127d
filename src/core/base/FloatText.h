#pragma once

#include <QString>

// Rounding and text of estimator results, which are 32-bit floats.
namespace FloatText {

// Weight rounding: w × 100 to the nearest integer, halves away from zero, then ÷ 100
// (each step in float).
float roundToHundredths(float value);

// S.G. rounding: x = value × 100, add 0.49999997 (the largest float below one half) with the
// sign of x, truncate toward zero, ÷ 100 (each step in float).
float roundSg(float value);

// The shortest decimal digits that read back as the same float, positional with at least one
// digit after the point ("1.0", "6600.0005"); exponent form above 16777216 or below 0.0001
// ("2e+07", "5e-05"). Non-finite values read "inf", "-inf" and "nan". Under the separator ","
// the point is written as ","; any other separator keeps ".".
QString shortestText(float value, const QString& separator = QStringLiteral("."));

} // namespace FloatText
