#pragma once

#include "core/Shape.h"

#include <QString>

// How the gemstone estimator's side menu talks to its detail view.
class GemstoneSpecificationDelegate
{
public:
    virtual ~GemstoneSpecificationDelegate() = default;

    virtual void updateShape(const Shape& shape) = 0;
    // A new S.G. text, always with "." as decimal point.
    virtual void updateSpecificGravity(const QString& sgText) = 0;
    // The names of the matching catalogue stones joined into one text.
    virtual QString concatenatedStones() = 0;
};
