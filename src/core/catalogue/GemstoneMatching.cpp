#include "core/catalogue/GemstoneMatching.h"

#include "core/base/NumericText.h"
#include "core/base/RangeEnds.h"
#include "core/catalogue/Catalogue.h"

#include <QDebug>

namespace GemstoneMatching {

bool rangeContains(const QString& sgRange, double value)
{
    return RangeEnds::of(sgRange).contains(value);
}

QList<Gemstone> matchGemstones(const QString& sgText, const QList<Gemstone>& catalogue)
{
    const double sg = NumericText::wholeNumber(sgText).value_or(0.0);
    QList<Gemstone> kept;
    for (const Gemstone& stone : catalogue) {
        if (rangeContains(stone.SgRange, sg))
            kept.append(stone);
    }
    return kept;
}

QList<Gemstone> matchCatalogue(const QString& sgText, const Catalogue& catalogue)
{
    const double sg = NumericText::wholeNumber(sgText).value_or(0.0);
    const QList<Gemstone>& stones = catalogue.gemstones();
    const std::vector<RangeEnds>& ends = catalogue.sgRangeEnds();
    QList<Gemstone> kept;
    for (qsizetype i = 0; i < stones.size(); ++i) {
        if (ends[size_t(i)].contains(sg))
            kept.append(stones[i]);
    }
    return kept;
}

QString concatenatedStones(const QList<Gemstone>& stones, const QString& decimalSeparator)
{
    const QString separator = (decimalSeparator.isEmpty() || decimalSeparator == u".")
                                  ? QStringLiteral("; ")
                                  : QStringLiteral(", ");
    if (stones.isEmpty()) {
        qInfo().noquote() << "Concatenated Stones: ";
        return QString();
    }
    QString text = stones.first().StoneName;
    for (const Gemstone& stone : stones) {
        if (stone.StoneName != text)
            text += separator + stone.StoneName;
    }
    return text;
}

} // namespace GemstoneMatching
