#pragma once

#include "core/register/Stone.h"
#include "core/register/StoneFields.h"
#include "core/register/StoneRegister.h"

#include <QString>

// What a person reads for the register's fields and choices (translated).
namespace StoneNames {

QString name(StoneField field);
QString name(StoneColumn column);
QString name(MeasureSource value);
QString name(CuttingStyle value);
QString name(SpeciesSource value);
QString name(Transparency value);
QString name(Phenomenon value);
QString name(Treatment value);
QString name(StoneOptic value);
QString name(SgMethod value);

} // namespace StoneNames
