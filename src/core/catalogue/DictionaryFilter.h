#pragma once

#include "core/base/Gemstone.h"

#include <QList>
#include <QString>

class Catalogue;

// The dictionary's filtering and the texts its table shows.
namespace DictionaryFilter {

// filterType "Name": StoneName begins with the search text, case-insensitively; "S.G.", "R.I.",
// "Hardness": the number test on SgRange, Ri or Hardness ("R.I." writes a "[R.I Comp] " console
// line per stone); any other type keeps every stone. An empty search text keeps every stone.
// The result keeps catalogue order.
QList<Gemstone> filter(const QList<Gemstone>& catalogue, const QString& filterType,
                       const QString& searchValue);
// The same over the catalogue's stones, with S.G. and Hardness compared against the numbers the
// catalogue read once.
QList<Gemstone> filter(const Catalogue& catalogue, const QString& filterType,
                       const QString& searchValue);

// The number test: the search text read as a whole decimal number (0 when it is not one) against
// a field of "lo-hi" (both ends included; further pieces ignored) or a single number (kept when
// the value is at least that number). Fields without a piece, or a single piece that is not a
// number, never pass.
bool numberTest(const QString& field, const QString& searchValue);

// The StoneID column: the whole decimal number truncated toward zero ("7.9" → "7", "-3.7" → "-3");
// a text that is not a number shows row + 1. Numbers beyond 64 bits are written in full decimal
// digits; a StoneID that reads as infinite ("1e999") is shown as stored.
QString stoneIdText(const QString& stoneId, int row);

// Field text for the table: "." written as "," when the decimal separator is exactly ",".
QString displayText(const QString& field, const QString& decimalSeparator);

} // namespace DictionaryFilter
