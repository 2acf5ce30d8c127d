/*
 * Narrows the catalogue for the dictionary search and formats catalogue texts for display. A Name
 * search keeps stones whose name starts with the search text, ignoring case. An S.G., R.I. or
 * Hardness search splits the chosen field at hyphens and tests the search number against those
 * pieces. Empty search text, or an unknown filter type, returns the catalogue unchanged.
 */
#include "core/DictionaryFilter.h"

#include "core/NumericText.h"
#include "core/RangeText.h"

#include <QDebug>

#include <cmath>

namespace DictionaryFilter {

namespace {

// The pieces as a list literal, e.g. ["1.544", "1.553"].
QString piecesText(const QStringList& pieces)
{
    QStringList quoted;
    for (const QString& piece : pieces)
        quoted << u'"' + piece + u'"';
    return u'[' + quoted.join(QStringLiteral(", ")) + u']';
}

// Two or more pieces form a range: the value must lie between the first two pieces, ends included,
// and any further pieces are ignored. A single piece is a lower bound: ["7"] keeps 7.5 but not
// 6.9, and it fails when that piece is not a number. No pieces never matches.
bool numberTestOnPieces(const QStringList& pieces, double value)
{
    if (pieces.size() >= 2)
        return RangeText::pieceValue(pieces[0]) <= value &&
               value <= RangeText::pieceValue(pieces[1]);
    if (pieces.size() == 1) {
        const std::optional<double> single = NumericText::wholeNumber(pieces[0]);
        return single && value >= *single;
    }
    return false;
}

} // namespace

QList<Gemstone> filter(const QList<Gemstone>& catalogue, const QString& filterType,
                       const QString& searchValue)
{
    // Checked before the filter type, so an empty search keeps every stone even under an unknown
    // type.
    if (searchValue.isEmpty())
        return catalogue;

    QList<Gemstone> kept;
    if (filterType == u"Name") {
        const QString prefix = searchValue.toLower();
        for (const Gemstone& stone : catalogue) {
            if (stone.StoneName.toLower().startsWith(prefix))
                kept.append(stone);
        }
        return kept;
    }

    // Points at the one field that the number search reads, so a single loop serves all three
    // filter types.
    QString Gemstone::*field = nullptr;
    if (filterType == u"S.G.")
        field = &Gemstone::SgRange;
    else if (filterType == u"R.I.")
        field = &Gemstone::Ri;
    else if (filterType == u"Hardness")
        field = &Gemstone::Hardness;
    else
        return catalogue;

    // Search text that is not a number becomes 0 through pieceValue, so the stones are still
    // tested against 0 rather than the search being rejected.
    const double value = RangeText::pieceValue(searchValue);
    const bool logPieces = field == &Gemstone::Ri;
    for (const Gemstone& stone : catalogue) {
        const QStringList pieces = RangeText::pieces(stone.*field);
        if (logPieces)
            qInfo().noquote() << "[R.I Comp] " + piecesText(pieces);
        if (numberTestOnPieces(pieces, value))
            kept.append(stone);
    }
    return kept;
}

bool numberTest(const QString& field, const QString& searchValue)
{
    return numberTestOnPieces(RangeText::pieces(field), RangeText::pieceValue(searchValue));
}

// A numeric id is shown truncated toward zero. A non-numeric id falls back to the 1-based row
// number, so row 4 gives "5". An infinite or NaN id keeps its original text.
QString stoneIdText(const QString& stoneId, int row)
{
    const std::optional<double> value = NumericText::wholeNumber(stoneId);
    if (!value)
        return QString::number(qint64(row) + 1);
    if (!std::isfinite(*value))
        return stoneId;
    const double whole = std::trunc(*value);
    // 2^63 is exactly representable; [-2^63, 2^63) fits a qint64.
    constexpr double limit = 9223372036854775808.0;
    // Casting to qint64 only inside [-2^63, 2^63) keeps the conversion in range; larger values are
    // printed from the double in fixed notation with no decimals.
    if (whole >= -limit && whole < limit)
        return QString::number(qint64(whole));
    return QString::number(whole, 'f', 0);
}

// With a comma separator every dot becomes a comma, so "1.544-1.553" shows as "1,544-1,553"; any
// other separator returns the text unchanged.
QString displayText(const QString& field, const QString& decimalSeparator)
{
    if (decimalSeparator != u",")
        return field;
    QString text = field;
    return text.replace(u'.', u',');
}

} // namespace DictionaryFilter
