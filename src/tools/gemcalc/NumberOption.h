#pragma once

#include <QString>

#include <optional>

// Strict reading of a number option: "." is the only decimal separator and nothing else may
// surround the number. A refusal sets problem to the text printed after "gemcalc: ".
namespace NumberOption {

// An optional sign, digits, and "." with digits ("6.5", "-3", ".5"); otherwise problem is
// `--width: "6,5" is not a number`.
std::optional<double> number(const QString& option, const QString& text, QString& problem);

// A number above zero; zero or less gives `--width: "0" must be positive`.
std::optional<double> positive(const QString& option, const QString& text, QString& problem);

} // namespace NumberOption
