#include "core/WeightEstimatorSharedValues.h"

#include "core/NotificationNames.h"

WeightEstimatorSharedValues& WeightEstimatorSharedValues::shared()
{
    static WeightEstimatorSharedValues values;
    return values;
}

WeightEstimatorSharedValues::WeightEstimatorSharedValues()
    : DimensionSharedValues(NotificationNames::WeightEstimatorLengthUpdated,
                            NotificationNames::WeightEstimatorWidthUpdated,
                            NotificationNames::WeightEstimatorDepthUpdated)
{
}
