#include "core/base/OpticalPhenomenon.h"

#include <QStringList>

#include <array>

namespace {

constexpr std::array<const char*, opticalPhenomenonCount> keys{
    "asterism",      "chatoyancy",      "colour_change",  "play_of_colour",
    "adularescence", "labradorescence", "aventurescence", "iridescence"};

} // namespace

QList<OpticalPhenomenon> opticalPhenomena()
{
    QList<OpticalPhenomenon> all;
    for (int i = 0; i < opticalPhenomenonCount; ++i)
        all << OpticalPhenomenon(i);
    return all;
}

QString opticalPhenomenonKey(OpticalPhenomenon phenomenon)
{
    return QString::fromLatin1(keys[std::size_t(phenomenon)]);
}

std::optional<OpticalPhenomenon> opticalPhenomenonFromKey(const QString& text)
{
    QString key = text.trimmed().toLower();
    key.replace(u'-', u'_')
        .replace(u' ', u'_')
        .replace(QStringLiteral("color"), QStringLiteral("colour"));
    for (int i = 0; i < opticalPhenomenonCount; ++i) {
        if (key == QLatin1String(keys[std::size_t(i)]))
            return OpticalPhenomenon(i);
    }
    return std::nullopt;
}

PhenomenonSet phenomenonSet(const QList<OpticalPhenomenon>& phenomena)
{
    PhenomenonSet set = 0;
    for (OpticalPhenomenon p : phenomena)
        set |= phenomenonBit(p);
    return set;
}

std::optional<QList<OpticalPhenomenon>> opticalPhenomenaFromKeys(const QString& text)
{
    QList<OpticalPhenomenon> phenomena;
    for (const QString& part : text.split(u';', Qt::SkipEmptyParts)) {
        const std::optional<OpticalPhenomenon> p = opticalPhenomenonFromKey(part);
        if (!p)
            return std::nullopt;
        if (!phenomena.contains(*p))
            phenomena << *p;
    }
    return phenomena;
}
