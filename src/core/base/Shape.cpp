#include "core/base/Shape.h"

#include <QDebug>

#include <array>

namespace {
constexpr std::array<const char*, 9> kDisplayNames = {
    "Cushion", "Cabochon", "Heart", "Marquise", "Oval", "Pear", "Round", "Emerald", "Rectangular",
};

void logUnsupported()
{
    qInfo().noquote() << "unsupportabe shape";
}

QList<Shape> makeShapes(const QString& imagePrefix)
{
    QList<Shape> shapes;
    for (int i = 0; i < int(kDisplayNames.size()); ++i) {
        const QString name = QString::fromLatin1(kDisplayNames[std::size_t(i)]);
        shapes.append({i, name, imagePrefix + name});
    }
    return shapes;
}
} // namespace

std::optional<ShapeType> shapeTypeFromRaw(int raw)
{
    if (raw < 0 || raw > 8)
        return std::nullopt;
    return static_cast<ShapeType>(raw);
}

QString shapeDisplayName(ShapeType type)
{
    return QString::fromLatin1(kDisplayNames[std::size_t(type)]);
}

QList<Shape> makeWeightShapes()
{
    return makeShapes(QString());
}

QList<Shape> makeGemstoneShapes()
{
    return makeShapes(QStringLiteral("GE_"));
}

ShapeGroup shapeGroupForName(const QString& name)
{
    if (name == QLatin1String("Oval"))
        return ShapeGroup::Oval;
    if (name == QLatin1String("Round"))
        return ShapeGroup::Round;
    for (const char* straight :
         {"Cushion", "Cabochon", "Heart", "Marquise", "Pear", "Emerald", "Rectangular"}) {
        if (name == QLatin1String(straight))
            return ShapeGroup::Straight;
    }
    return ShapeGroup::Unknown;
}

namespace ShapeLabels {

DetailView forDetailView(const std::optional<Shape>& shape)
{
    DetailView view;
    if (!shape) {
        logUnsupported();
        return view;
    }
    switch (shapeGroupForName(shape->name)) {
    case ShapeGroup::Straight:
        return {true, false, "Length", "Width", "Depth"};
    case ShapeGroup::Oval:
        return {true, false, "Max Dia.", "Min Dia.", "Depth"};
    case ShapeGroup::Round:
        return {true, true, "Length", "Diameter", "Depth"};
    case ShapeGroup::Unknown:
        break;
    }
    logUnsupported();
    return view;
}

SideMenu forSideMenu(const Shape& shape)
{
    switch (shapeGroupForName(shape.name)) {
    case ShapeGroup::Straight:
        return {true, true, "Length", "Width"};
    case ShapeGroup::Oval:
        return {true, true, "Max Dia.", "Min Dia."};
    case ShapeGroup::Round:
        return {true, false, "Length", "Diameter"};
    case ShapeGroup::Unknown:
        break;
    }
    logUnsupported();
    return {};
}

QStringList forReadingPanel(const Shape& shape)
{
    switch (shapeGroupForName(shape.name)) {
    case ShapeGroup::Straight:
        return {"Length", "Width", "Depth"};
    case ShapeGroup::Oval:
        return {"Max Dia.", "Min Dia.", "Depth"};
    case ShapeGroup::Round:
        return {"Diameter", "Depth"};
    case ShapeGroup::Unknown:
        break;
    }
    logUnsupported();
    return {};
}

} // namespace ShapeLabels
