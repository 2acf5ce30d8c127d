#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The nine cuts, by raw value.
enum class ShapeType : int {
    Cushion = 0,
    Cabochon = 1,
    Heart = 2,
    Marquise = 3,
    Oval = 4,
    Pear = 5,
    Round = 6,
    Emerald = 7,
    Rectangular = 8,
};

// 0..8 give the shape of that raw value; every other integer gives none.
std::optional<ShapeType> shapeTypeFromRaw(int raw);
QString shapeDisplayName(ShapeType type);

struct Shape
{
    int id = 0;
    QString name;
    QString imageName;

    friend bool operator==(const Shape&, const Shape&) = default;
};

QList<Shape> makeWeightShapes();
QList<Shape> makeGemstoneShapes();

// What the three dimension slots mean for a shape, recognised by its exact display name.
enum class ShapeGroup { Straight, Oval, Round, Unknown };
ShapeGroup shapeGroupForName(const QString& name);

// Labelling of the three dimension slots, one function per kind of screen. An unknown name writes
// the console line "unsupportabe shape".
namespace ShapeLabels {

struct DetailView
{
    bool recognised = false; // false: labels stay as they are
    bool hideLengthRow = false;
    QString length, width, depth;
};
// Detail views: nullopt shape (no current shape) is unrecognised too.
DetailView forDetailView(const std::optional<Shape>& shape);

struct SideMenu
{
    bool recognised = false;   // false: labels stay as they are
    bool lengthEnabled = true; // Round greys and locks the length slot
    QString lengthLabel, widthLabel;
};
SideMenu forSideMenu(const Shape& shape);

// Reading panel: the measurements a reading can be assigned to, empty for an unknown name.
QStringList forReadingPanel(const Shape& shape);

} // namespace ShapeLabels
