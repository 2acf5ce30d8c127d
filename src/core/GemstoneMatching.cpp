/*
 * Picks catalogue stones whose SgRange contains a measured value and joins their names into one
 * display string, with the join text chosen by the decimal separator.
 */
#include "core/GemstoneMatching.h"

#include "core/NumericText.h"
#include "core/RangeText.h"

#include <QDebug>

namespace GemstoneMatching {

// Needs at least two pieces, so a field holding a single value never matches. For example, "2.60 -
// 2.65" gives the pieces "2.60" and "2.65", so 2.62 is inside and 2.70 is not.
bool rangeContains(const QString& sgRange, double value)
{
    const QStringList ends = RangeText::pieces(sgRange);
    if (ends.size() < 2)
        return false;
    return RangeText::pieceValue(ends[0]) <= value && value <= RangeText::pieceValue(ends[1]);
}

QList<Gemstone> matchGemstones(const QString& sgText, const QList<Gemstone>& catalogue)
{
    // A measurement that cannot be read counts as 0, so it matches only ranges whose ends enclose
    // 0.
    const double sg = NumericText::wholeNumber(sgText).value_or(0.0);
    QList<Gemstone> kept;
    for (const Gemstone& stone : catalogue) {
        if (rangeContains(stone.SgRange, sg))
            kept.append(stone);
    }
    return kept;
}

QString concatenatedStones(const QList<Gemstone>& stones, const QString& decimalSeparator)
{
    // A dot or empty separator joins names with "; ", and any other separator joins them with ",
    // ".
    const QString separator = (decimalSeparator.isEmpty() || decimalSeparator == u".")
                                  ? QStringLiteral("; ")
                                  : QStringLiteral(", ");
    if (stones.isEmpty()) {
        qInfo().noquote() << "Concatenated Stones: ";
        return QString();
    }
    QString text = stones.first().StoneName;
    // Each name is compared with the whole text built so far: [Beryl, Beryl, Topaz] gives "Beryl;
    // Topaz", while [Beryl, Topaz, Topaz] gives "Beryl; Topaz; Topaz".
    for (const Gemstone& stone : stones) {
        if (stone.StoneName != text)
            text += separator + stone.StoneName;
    }
    return text;
}

} // namespace GemstoneMatching
