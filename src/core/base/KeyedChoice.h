#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The helpers behind a choice written to files and the command line by key: an enumeration whose
// values run from 0, each with its key in a table of the same order.
namespace KeyedChoice {

template <typename Enum, std::size_t N> QList<Enum> all()
{
    QList<Enum> values;
    for (std::size_t i = 0; i < N; ++i)
        values << Enum(i);
    return values;
}

// The value whose key is `key` exactly; nothing for any other text.
template <typename Enum, std::size_t N>
std::optional<Enum> fromKey(const std::array<const char*, N>& keys, const QString& key)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (key == QLatin1String(keys[i]))
            return Enum(i);
    }
    return std::nullopt;
}

// One bit per value.
template <typename Set, typename Enum> Set bits(const QList<Enum>& values)
{
    Set set = 0;
    for (Enum value : values)
        set |= Set(1u << unsigned(value));
    return set;
}

// Keys joined by ';', each value once, in the order given; an unknown key fails the whole text.
template <typename Enum>
std::optional<QList<Enum>> listFromKeys(const QString& text,
                                        std::optional<Enum> (*fromText)(const QString&))
{
    QList<Enum> values;
    for (const QString& part : text.split(u';', Qt::SkipEmptyParts)) {
        const std::optional<Enum> value = fromText(part);
        if (!value)
            return std::nullopt;
        if (!values.contains(*value))
            values << *value;
    }
    return values;
}

} // namespace KeyedChoice
