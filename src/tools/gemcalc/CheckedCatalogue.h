#pragma once

#include "core/base/Gemstone.h"

#include <QList>
#include <QString>

#include <optional>

// The catalogue as gemcalc reads it: the application's loader, but a file that cannot be read
// whole is an error with its reason, never an empty or shortened catalogue.
namespace CheckedCatalogue {

// The stones, or nothing with the reason set.
std::optional<QList<Gemstone>> load(const QString& path, QString& reason);

} // namespace CheckedCatalogue
