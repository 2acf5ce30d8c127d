#pragma once

#include "core/DimensionSharedValues.h"

// The gemstone estimator's length, width and depth texts, shared by its side menu and its detail
// view. Assignments post "GemstoneEstimatorLengthUpdated" (resp. Width, Depth).
class GemstoneEstimatorSharedValues : public DimensionSharedValues
{
public:
    static GemstoneEstimatorSharedValues& shared();

private:
    GemstoneEstimatorSharedValues();
};
