#include "core/estimate/MeasurementWarnings.h"

namespace MeasurementWarnings {

namespace {

QString mm(double value)
{
    return QString::number(value, 'f', 2);
}

} // namespace

QStringList forDimensions(std::optional<ShapeType> shape, double length, double width, double depth)
{
    QStringList notes;
    const bool round = shape == ShapeType::Round;
    if (round && length > 0)
        notes << QStringLiteral("A Round has no length: %1 mm was ignored.").arg(mm(length));
    if (width > 0 && depth > deepestDepthToWidth * width)
        notes << QStringLiteral("The depth %1 mm is more than 1.5 times the width %2 mm: no cut "
                                "stone is that deep. Check the measurements.")
                     .arg(mm(depth), mm(width));
    for (double value : {round ? 0.0 : length, width, depth}) {
        if (value > largestDimensionMm) {
            notes << QStringLiteral("A dimension of %1 mm is larger than any cut stone the "
                                    "estimate is made for (100 mm). Check the measurements.")
                         .arg(mm(value));
            break;
        }
    }
    return notes;
}

QStringList forSg(double sg)
{
    // The limits of a reading any gem gives (GIA Gem Reference Guide; Webster): 1.00 to 8.00.
    if (sg >= 1.0 && sg <= 8.0)
        return {};
    return {QStringLiteral("An S.G. of %1 is outside what any gem has (1.00 to 8.00): check the "
                           "dimensions and the weight.")
                .arg(QString::number(sg, 'f', 2))};
}

} // namespace MeasurementWarnings
