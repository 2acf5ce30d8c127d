#pragma once

#include "core/base/Gemstone.h"
#include "core/base/Shape.h"

#include <QList>
#include <QString>
#include <QStringList>

// Builders for the small catalogues and shapes the tests make; each test keeps its own data.

// A catalogue entry with the fields the dictionary and the gemstone estimator show.
inline Gemstone makeStone(const QString& name, const QString& sgRange = QString(),
                          const QString& ri = QString(), const QString& hardness = QString())
{
    Gemstone stone;
    stone.StoneName = name;
    stone.SgRange = sgRange;
    stone.Ri = ri;
    stone.Hardness = hardness;
    return stone;
}

// The stones' names in list order.
inline QStringList stoneNames(const QList<Gemstone>& stones)
{
    QStringList names;
    for (const Gemstone& stone : stones)
        names << stone.StoneName;
    return names;
}

// The shape of that name in the list; a shape outside the list (type -1) for any other name.
inline Shape shapeNamed(const QList<Shape>& shapes, const QString& name)
{
    for (const Shape& shape : shapes) {
        if (shape.name == name)
            return shape;
    }
    return Shape{-1, name, name};
}
