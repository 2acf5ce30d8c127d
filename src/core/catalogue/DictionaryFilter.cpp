#include "core/catalogue/DictionaryFilter.h"

#include "core/base/NumericText.h"
#include "core/base/RangeEnds.h"
#include "core/base/RangeText.h"
#include "core/catalogue/Catalogue.h"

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

// name.toLower().startsWith(lowerPrefix) without building the lowered name: while the name is
// ASCII its lower case is one unit per unit. Anything else (whose lower case may be longer, as
// for U+0130) takes the full conversion.
bool lowerNameStartsWith(const QString& name, const QString& lowerPrefix)
{
    const qsizetype n = lowerPrefix.size();
    const char16_t* p = QStringView(lowerPrefix).utf16();
    const char16_t* s = QStringView(name).utf16();
    const qsizetype available = name.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i == available)
            return false;
        char16_t c = s[i];
        if (c >= 0x80)
            return name.toLower().startsWith(lowerPrefix);
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c + (u'a' - u'A'));
        if (c != p[i])
            return false;
    }
    return true;
}

QList<Gemstone> filterByName(const QList<Gemstone>& catalogue, const QString& searchValue)
{
    const QString prefix = searchValue.toLower();
    QList<Gemstone> kept;
    for (const Gemstone& stone : catalogue) {
        if (lowerNameStartsWith(stone.StoneName, prefix))
            kept.append(stone);
    }
    return kept;
}

QList<Gemstone> filterByEnds(const QList<Gemstone>& catalogue, const std::vector<RangeEnds>& ends,
                             double value)
{
    QList<Gemstone> kept;
    for (qsizetype i = 0; i < catalogue.size(); ++i) {
        if (ends[size_t(i)].numberTest(value))
            kept.append(catalogue[i]);
    }
    return kept;
}

} // namespace

QList<Gemstone> filter(const QList<Gemstone>& catalogue, const QString& filterType,
                       const QString& searchValue)
{
    if (searchValue.isEmpty())
        return catalogue;

    if (filterType == u"Name")
        return filterByName(catalogue, searchValue);

    QString Gemstone::*field = nullptr;
    if (filterType == u"S.G.")
        field = &Gemstone::SgRange;
    else if (filterType == u"R.I.")
        field = &Gemstone::Ri;
    else if (filterType == u"Hardness")
        field = &Gemstone::Hardness;
    else
        return catalogue;

    const double value = RangeText::pieceValue(searchValue);
    const bool logPieces = field == &Gemstone::Ri;
    QList<Gemstone> kept;
    for (const Gemstone& stone : catalogue) {
        if (logPieces)
            qInfo().noquote() << "[R.I Comp] " + piecesText(RangeText::pieces(stone.*field));
        if (RangeEnds::of(stone.*field).numberTest(value))
            kept.append(stone);
    }
    return kept;
}

QList<Gemstone> filter(const Catalogue& catalogue, const QString& filterType,
                       const QString& searchValue)
{
    const QList<Gemstone>& stones = catalogue.gemstones();
    if (searchValue.isEmpty())
        return stones;
    if (filterType == u"S.G.")
        return filterByEnds(stones, catalogue.sgRangeEnds(), RangeText::pieceValue(searchValue));
    if (filterType == u"Hardness")
        return filterByEnds(stones, catalogue.hardnessEnds(), RangeText::pieceValue(searchValue));
    return filter(stones, filterType, searchValue);
}

bool numberTest(const QString& field, const QString& searchValue)
{
    return RangeEnds::of(field).numberTest(RangeText::pieceValue(searchValue));
}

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
    if (whole >= -limit && whole < limit)
        return QString::number(qint64(whole));
    return QString::number(whole, 'f', 0);
}

QString displayText(const QString& field, const QString& decimalSeparator)
{
    if (decimalSeparator != u",")
        return field;
    QString text = field;
    return text.replace(u'.', u',');
}

} // namespace DictionaryFilter
