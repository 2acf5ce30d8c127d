#pragma once

#include <QString>

#include <optional>

// The dimension of a stone that a gauge reading is assigned to.
enum class DimensionType : int {
    length = 0,
    width = 1,
    depth = 2,
};

// 0, 1 and 2 give the dimension of that raw value; every other integer gives none.
inline std::optional<DimensionType> dimensionTypeFromRaw(int raw)
{
    if (raw < 0 || raw > 2)
        return std::nullopt;
    return static_cast<DimensionType>(raw);
}

// Lower-case name, for console lines.
inline QString dimensionTypeName(DimensionType type)
{
    switch (type) {
    case DimensionType::length:
        return QStringLiteral("length");
    case DimensionType::width:
        return QStringLiteral("width");
    case DimensionType::depth:
        return QStringLiteral("depth");
    }
    return QString();
}
