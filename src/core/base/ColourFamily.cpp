#include "core/base/ColourFamily.h"

#include <array>

namespace {

constexpr std::array<const char*, colourFamilyCount> keys{
    "colourless", "white", "grey", "black",  "brown",  "red",  "orange",
    "yellow",     "green", "blue", "violet", "purple", "pink", "multicoloured"};

} // namespace

QList<ColourFamily> colourFamilies()
{
    QList<ColourFamily> all;
    for (int i = 0; i < colourFamilyCount; ++i)
        all << ColourFamily(i);
    return all;
}

QString colourFamilyKey(ColourFamily family)
{
    return QString::fromLatin1(keys[std::size_t(family)]);
}

std::optional<ColourFamily> colourFamilyFromKey(const QString& text)
{
    QString lower = text.trimmed().toLower();
    if (lower == u"colorless")
        lower = QStringLiteral("colourless");
    else if (lower == u"gray")
        lower = QStringLiteral("grey");
    else if (lower == u"multicolored")
        lower = QStringLiteral("multicoloured");
    for (int i = 0; i < colourFamilyCount; ++i) {
        if (lower == QLatin1String(keys[std::size_t(i)]))
            return ColourFamily(i);
    }
    return std::nullopt;
}

ColourFamilySet colourFamilySet(const QList<ColourFamily>& families)
{
    ColourFamilySet set = 0;
    for (ColourFamily f : families)
        set |= colourBit(f);
    return set;
}

QString colourFamilyKeys(const QList<ColourFamily>& families)
{
    QStringList out;
    for (ColourFamily f : families)
        out << colourFamilyKey(f);
    return out.join(u';');
}

std::optional<QList<ColourFamily>> colourFamiliesFromKeys(const QString& text)
{
    QList<ColourFamily> families;
    for (const QString& part : text.split(u';', Qt::SkipEmptyParts)) {
        const std::optional<ColourFamily> f = colourFamilyFromKey(part);
        if (!f)
            return std::nullopt;
        if (!families.contains(*f))
            families << *f;
    }
    return families;
}
