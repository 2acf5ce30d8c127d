#pragma once

#include "core/register/Stone.h"
#include "core/report/Record.h"
#include "core/report/RecordBuilder.h"

#include <QString>

#include <optional>

// Between the tools' texts and the register's typed stone: what a tool shows (numbers with the
// locale's separator) becomes a stone, and a stone of the register becomes a report row again.
namespace StoneIntake {

// The text as a number, read with the given decimal separator; nothing when empty or unreadable.
std::optional<double> number(const QString& text, const QString& separator);
// Carats as whole milli-carats.
std::optional<qint64> milliCarats(const QString& text, const QString& separator);
// A price in whole minor units of the currency (cents, fils, or whole yen), rounded to them.
std::optional<qint64> minorUnits(const QString& text, const QString& separator,
                                 const QString& currency);

// Shape and dimensions of a report record's input, in the slots the shape gives them: length and
// width, maximum and minimum diameter (Oval), or one diameter as both (Round).
Stone fromRecordInput(const RecordInput& input, const QString& separator);

// The report row of a register stone: species (and variety) as the stone's name, its shape and
// dimensions, the weight by scale or else the estimate, and its register number.
RecordPtr recordFor(const Stone& stone, const QString& separator);

} // namespace StoneIntake
