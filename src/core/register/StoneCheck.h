#pragma once

#include <QString>

#include <optional>
#include <utility>

struct Stone;

// The one check of a stone's fields that every way in applies: the form, `gemcalc stones add`
// and the register's import give the same answer with the same words.
namespace StoneCheck {

// The largest text one field holds (UTF-8 bytes): a comment is a few paragraphs, never a file.
inline constexpr qsizetype maxTextBytes = 64 * 1024;
// The gauge reports a 15-bit magnitude in hundredths of a millimetre: 327.67 mm is the largest
// dimension it gives, and the largest the register keeps.
inline constexpr double largestDimensionMm = 327.67;

// The largest sequence a register number (PREFIX-SEQUENCE) may carry: far beyond any lab's
// count, and far enough below the 64-bit integers that the next one is always there to give.
inline constexpr qint64 maxSequence = 999'999'999'999;

// How lists order register numbers: by prefix, then by sequence as a number ("2026-999999"
// before "2026-1000000"). The prefix and sequence of a number made as PREFIX-DIGITS with at most
// sequenceDigitsAtMost digits and a sequence up to maxSequence; the number itself and 0 for any
// other number. The register keeps both beside the number; its layout step that split the
// numbers already there follows the same rule in SQL.
inline constexpr int sequenceDigitsAtMost = 18;
std::pair<QString, qint64> numberOrder(const QString& number);

// The sequence of a number made as PREFIX-DIGITS ("2026-000123" → 123), or nothing for a number
// of another form; digits beyond maxSequence (however many) read as maxSequence + 1.
std::optional<qint64> sequenceOf(const QString& number);

// The first field of the stone that cannot be, as a sentence; empty when none. Checked: a number
// whose sequence is beyond maxSequence; texts
// within maxTextBytes and free of NUL characters; dimensions above 0 and within the gauge's
// range; weights above 0; prices and Identify's score not below 0; R.I., birefringence, S.G. and
// hardness by Identify's own rules (the ranges any gem can show); the lower end of a range not
// above the higher (diameters, R.I., refined weight); a currency of three capital letters
// (ISO 4217).
QString problem(const Stone& stone);

} // namespace StoneCheck
