#include "estimators/GemstoneEstimatorSharedValues.h"

#include "app/NotificationNames.h"

GemstoneEstimatorSharedValues& GemstoneEstimatorSharedValues::shared()
{
    static GemstoneEstimatorSharedValues values;
    return values;
}

GemstoneEstimatorSharedValues::GemstoneEstimatorSharedValues()
    : DimensionSharedValues(NotificationNames::GemstoneEstimatorLengthUpdated,
                            NotificationNames::GemstoneEstimatorWidthUpdated,
                            NotificationNames::GemstoneEstimatorDepthUpdated)
{
}
