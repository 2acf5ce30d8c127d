/*
 * Splits range texts into number pieces and reads one piece as a number.
 */
#include "core/RangeText.h"

#include "core/NumericText.h"

namespace RangeText {

// Spaces are dropped and empty pieces skipped, so " 1.5 - 2 " gives ["1.5", "2"] and "-3" gives
// ["3"].
QStringList pieces(const QString& field)
{
    QString compact = field;
    compact.remove(u' ');
    return compact.split(u'-', Qt::SkipEmptyParts);
}

// Text that cannot be read as a number yields 0.
double pieceValue(const QString& piece)
{
    return NumericText::wholeNumber(piece).value_or(0.0);
}

} // namespace RangeText
