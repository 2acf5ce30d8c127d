#pragma once

#include "core/Gemstone.h"
#include "core/Shape.h"
#include "core/Record.h"

#include <QString>

// How the weight estimator's side menu reports to the screen shown beside it: the weight detail
// view in weight mode, the report screen in report mode.
class GemstoneWeightDelegate
{
public:
    virtual ~GemstoneWeightDelegate() = default;

    virtual void updateShape(const Shape& shape) = 0;
    virtual void updateGemstone(const Gemstone& gemstone) = 0;
    virtual void updateWeight(const QString& text) = 0;
    virtual void updatePrice(const QString& text) = 0;
    virtual void updatePricePerCarat(const QString& text) = 0;
    virtual void addRecordRequested(const RecordPtr& record) = 0;
    virtual void removeRecordRequested() = 0;
};
