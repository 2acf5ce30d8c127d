#pragma once

#include "core/base/Gemstone.h"
#include "core/catalogue/StoneOptics.h"
#include "core/identify/Identification.h"

#include <QList>
#include <QMetaType>

#include <optional>

// Readings and catalogue rows the identification tests build their cases from.

Q_DECLARE_METATYPE(Identification::Input)

// An input of R.I. readings, with an S.G. and an optic character when given.
inline Identification::Input readings(QList<double> ri, std::optional<double> sg = {},
                                      std::optional<OpticCharacter> optic = {})
{
    Identification::Input input;
    input.refractiveIndices = ri;
    input.sg = sg;
    input.opticCharacter = optic;
    return input;
}

// A catalogue row with an S.G. range and R.I. figures, hardness 7-8.
inline Gemstone stone(const QString& id, const QString& name, const QString& sg,
                      const QString& riMin, const QString& riMax)
{
    Gemstone s;
    s.StoneID = id;
    s.StoneName = name;
    s.SgRange = sg;
    s.RiMin = riMin;
    s.RiMax = riMax;
    s.HardnessMin = QStringLiteral("7");
    s.HardnessMax = QStringLiteral("8");
    return s;
}
