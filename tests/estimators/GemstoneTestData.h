#pragma once

#include "catalogue/Gemstone.h"

// A catalogue entry with only the fields the gemstone estimator shows.
inline Gemstone makeStone(const QString& name, const QString& sgRange, const QString& ri, const QString& hardness)
{
    Gemstone stone;
    stone.StoneName = name;
    stone.SgRange = sgRange;
    stone.Ri = ri;
    stone.Hardness = hardness;
    return stone;
}
