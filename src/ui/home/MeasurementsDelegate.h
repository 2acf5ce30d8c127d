#pragma once

#include "core/DimensionType.h"

#include <QString>

// Receiver of the reading panel's Enter: the detail view of the current tool.
class MeasurementsDelegate
{
public:
    virtual ~MeasurementsDelegate() = default;

    // The user assigned the shown reading text to a dimension.
    virtual void measurementEntered(DimensionType dimension, const QString& value) = 0;
    // Empties the tool's three shared dimension values. The reading panel never calls this.
    virtual void clearMeasurements() = 0;
};
