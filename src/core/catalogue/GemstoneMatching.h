#pragma once

#include "core/base/Gemstone.h"

#include <QList>
#include <QString>

class Catalogue;

// Which catalogue stones an S.G. fits, and the names text that goes into a report record.
namespace GemstoneMatching {

// True when the range has two ends (further pieces ignored) and lo <= value <= hi.
bool rangeContains(const QString& sgRange, double value);

// The stones whose SgRange contains the S.G., in catalogue order. An S.G. text that is not a
// whole decimal number reads as 0.
QList<Gemstone> matchGemstones(const QString& sgText, const QList<Gemstone>& catalogue);
// The same over the catalogue's stones, against the ranges the catalogue read once.
QList<Gemstone> matchCatalogue(const QString& sgText, const Catalogue& catalogue);

// Names joined by "; " (decimal separator "." or none) or ", " (any other separator). A name
// equal to the whole text so far is skipped, so the first name is never repeated. An empty list
// writes "Concatenated Stones: " to the console and gives the empty text.
QString concatenatedStones(const QList<Gemstone>& stones, const QString& decimalSeparator);

} // namespace GemstoneMatching
