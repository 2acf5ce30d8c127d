#include "core/estimate/ShapeFactors.h"

#include <QStringList>

#include <array>

Species speciesForStoneName(const QString& stoneName)
{
    const QString lower = stoneName.simplified().toLower();
    // A laboratory-grown diamond is diamond: the same S.G. (3.52) and cut to the same
    // proportions, so it takes the diamond column too.
    static const QStringList diamondNames{QStringLiteral("diamond"),
                                          QStringLiteral("synthetic diamond"),
                                          QStringLiteral("laboratory-grown diamond"),
                                          QStringLiteral("laboratory grown diamond"),
                                          QStringLiteral("lab-grown diamond"),
                                          QStringLiteral("lab grown diamond")};
    if (diamondNames.contains(lower))
        return Species::Diamond;
    if (lower == u"moissanite")
        return Species::Moissanite;
    return Species::Other;
}

namespace ShapeFactors {

namespace {

struct Factors
{
    float diamond;
    float moissanite;
    float other;
};

// Indexed by ShapeType raw value.
constexpr std::array<Factors, 9> table{{
    {0.0024f, 0.0024f, 0.0024f},       // Cushion
    {0.00265f, 0.00265f, 0.00265f},    // Cabochon
    {0.0017f, 0.001866f, 0.001866f},   // Heart
    {0.001581f, 0.00195f, 0.00195f},   // Marquise
    {0.00177f, 0.00208f, 0.00208f},    // Oval
    {0.00168f, 0.001889f, 0.001889f},  // Pear
    {0.001732f, 0.001732f, 0.001909f}, // Round
    {0.002501f, 0.002618f, 0.002618f}, // Emerald
    {0.002516f, 0.002655f, 0.002655f}, // Rectangular
}};

} // namespace

float volumeTerm(ShapeType type, float length, float width, float depth, RoundOrder order)
{
    switch (type) {
    case ShapeType::Oval: {
        const float sum = length + width;
        const float half = sum * 0.5f;
        const float square = half * half;
        return depth * square;
    }
    case ShapeType::Round:
        if (order == RoundOrder::DepthFirst) {
            const float partial = depth * width;
            return partial * width;
        } else {
            const float square = width * width;
            return depth * square;
        }
    default: {
        const float partial = length * depth;
        return partial * width;
    }
    }
}

float factor(ShapeType type, Species species)
{
    const Factors& row = table[std::size_t(type)];
    switch (species) {
    case Species::Diamond:
        return row.diamond;
    case Species::Moissanite:
        return row.moissanite;
    case Species::Other:
        break;
    }
    return row.other;
}

bool ovalDiametersReversed(ShapeType type, float length, float width)
{
    return type == ShapeType::Oval && width > length;
}

} // namespace ShapeFactors
