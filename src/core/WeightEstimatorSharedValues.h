#pragma once

#include "core/DimensionSharedValues.h"

// The weight estimator's length, width and depth texts, shared by its side menu, its detail view
// and the report screen. Assignments post "WeightEstimatorLengthUpdated" (resp. Width, Depth).
class WeightEstimatorSharedValues : public DimensionSharedValues
{
public:
    static WeightEstimatorSharedValues& shared();

private:
    WeightEstimatorSharedValues();
};
