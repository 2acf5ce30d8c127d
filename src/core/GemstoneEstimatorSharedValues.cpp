/*
 * Gives the gemstone estimator its own process-wide set of dimension texts; the private
 * constructor passes the three GemstoneEstimator notification names to the base class, and
 * shared() is the only way to obtain the instance.
 */
#include "core/GemstoneEstimatorSharedValues.h"

#include "core/NotificationNames.h"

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
