#pragma once

#include "core/base/Shape.h"

#include <QStringList>

#include <optional>

// Measurements that no cut stone gives. The estimate is still made from them; these notes say why
// it should not be trusted. Texts are console lines and the screens' notes alike.
namespace MeasurementWarnings {

// A cut stone's depth stays well under its width: a round brilliant's reference total depth is
// 60 % of the diameter (GIA cut grading, Reinitz et al., "Weight ratio within the GIA diamond cut
// grading system"), and no cutting style reaches one and a half times it.
inline constexpr double deepestDepthToWidth = 1.5;
// The gauge and the weight tables are for stones in the hand: above 100 mm it is a carving or a
// misread, not a cut stone.
inline constexpr double largestDimensionMm = 100.0;

// Notes on the dimensions (millimetres, 0 for one not given) of a stone of the shape; a Round
// takes no length, so one given is named as ignored.
QStringList forDimensions(std::optional<ShapeType> shape, double length, double width,
                          double depth);

// A note when an S.G. worked out from dimensions lies outside what any gem has (the limits of
// the identification's readings).
QStringList forSg(double sg);

} // namespace MeasurementWarnings
