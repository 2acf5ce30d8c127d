#pragma once

#include "core/register/Stone.h"
#include "core/register/StoneFields.h"
#include "core/register/StoneRegister.h"

#include <QString>
#include <QStringList>

#include <optional>

// What a person reads for the register's fields and choices (translated).
namespace StoneNames {

QString name(StoneField field);
QString name(StoneColumn column);
QString name(MeasureSource value);
QString name(CuttingStyle value);
QString name(SpeciesSource value);
QString name(SpeciesNature value);
QString name(Transparency value);
QString name(Phenomenon value);
QString name(Treatment value);
QString name(StoneOptic value);
QString name(SgMethod value);

// The key of one of the field's choices, given by its key or by the name the screens show, in
// any case and with " " or "-" for "_" ("Oval", "oval", "Semi-transparent", "semi_transparent");
// nothing when it is none of them or the field has no fixed choices.
std::optional<QString> choiceKey(StoneField field, const QString& given);
// The keys of the field's choices in order; empty for a field without fixed choices.
QStringList choiceKeys(StoneField field);

} // namespace StoneNames
