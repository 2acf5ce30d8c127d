#include "core/base/OpticalPhenomenon.h"

#include "core/base/KeyedChoice.h"

#include <QStringList>

#include <array>

namespace {

constexpr std::array<const char*, opticalPhenomenonCount> keys{
    "asterism",      "chatoyancy",      "colour_change",  "play_of_colour",
    "adularescence", "labradorescence", "aventurescence", "iridescence"};

} // namespace

QList<OpticalPhenomenon> opticalPhenomena()
{
    return KeyedChoice::all<OpticalPhenomenon, opticalPhenomenonCount>();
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
    return KeyedChoice::fromKey<OpticalPhenomenon>(keys, key);
}

PhenomenonSet phenomenonSet(const QList<OpticalPhenomenon>& phenomena)
{
    return KeyedChoice::bits<PhenomenonSet>(phenomena);
}

std::optional<QList<OpticalPhenomenon>> opticalPhenomenaFromKeys(const QString& text)
{
    return KeyedChoice::listFromKeys(text, &opticalPhenomenonFromKey);
}
