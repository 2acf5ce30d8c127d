#pragma once

#include "core/base/ColourFamily.h"
#include "core/base/OpticalPhenomenon.h"

#include <QString>

class QComboBox;

// What a person reads for the colour families and phenomena (translated); files and the command
// line use their keys.
namespace AppearanceNames {

QString name(ColourFamily family);
QString name(OpticalPhenomenon phenomenon);

// Fills a chooser with `none` first (no data), then every colour family with its key as data.
void fillColours(QComboBox* box, const QString& none);
void fillPhenomena(QComboBox* box, const QString& none);

} // namespace AppearanceNames
