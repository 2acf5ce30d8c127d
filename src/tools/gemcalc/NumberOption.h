#pragma once

#include <QString>

// The command line's number rule, the screens' rule with "." as the decimal separator: digits
// and one "." only, so "6,5" or "abc" is never read as some other number. Dimensions, weights
// and prices must also be positive.
namespace NumberOption {

enum class Kind { Number, Positive };

// Empty when the text passes; otherwise the problem, named after the option as given (e.g.
// "--width"): `--width: "6,5" is not a number`, `--weight: "-1" must be positive`.
QString problem(const QString& option, const QString& text, Kind kind = Kind::Positive);

} // namespace NumberOption
