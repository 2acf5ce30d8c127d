#include "core/base/ColourFamily.h"

#include "core/base/KeyedChoice.h"

#include <array>

namespace {

constexpr std::array<const char*, colourFamilyCount> keys{
    "colourless", "white", "grey", "black",  "brown",  "red",  "orange",
    "yellow",     "green", "blue", "violet", "purple", "pink", "multicoloured"};

} // namespace

QList<ColourFamily> colourFamilies()
{
    return KeyedChoice::all<ColourFamily, colourFamilyCount>();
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
    return KeyedChoice::fromKey<ColourFamily>(keys, lower);
}

ColourFamilySet colourFamilySet(const QList<ColourFamily>& families)
{
    return KeyedChoice::bits<ColourFamilySet>(families);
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
    return KeyedChoice::listFromKeys(text, &colourFamilyFromKey);
}
