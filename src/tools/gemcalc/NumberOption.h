#pragma once

#include <QString>

#include <optional>

// gemcalc's strict reading of a number option: digits with an optional "." and digits, nothing
// else (no sign, exponent, "," or spaces). On failure problem reads
// `--width: "6,5" is not a number` or `--width: "0" must be positive`.
namespace NumberOption {

enum class Zero { Refused, Allowed };

std::optional<double> read(const QString& option, const QString& text, QString& problem,
                           Zero zero = Zero::Refused);

} // namespace NumberOption
