#include "estimators/WeightEstimatorSharedValues.h"

#include "app/NotificationCenter.h"
#include "app/NotificationNames.h"
#include "app/NumericText.h"

WeightEstimatorSharedValues& WeightEstimatorSharedValues::shared()
{
    static WeightEstimatorSharedValues values;
    return values;
}

WeightEstimatorSharedValues::WeightEstimatorSharedValues()
    : m_decimalSeparator(NumericText::localeDecimalSeparator())
{
}

void WeightEstimatorSharedValues::setLength(const QString& text)
{
    assign(m_length, text, NotificationNames::WeightEstimatorLengthUpdated);
}

void WeightEstimatorSharedValues::setWidth(const QString& text)
{
    assign(m_width, text, NotificationNames::WeightEstimatorWidthUpdated);
}

void WeightEstimatorSharedValues::setDepth(const QString& text)
{
    assign(m_depth, text, NotificationNames::WeightEstimatorDepthUpdated);
}

void WeightEstimatorSharedValues::assign(QString& field, const QString& text, const QString& notification)
{
    field = NumericText::applyNumberFieldRule(text, true, m_decimalSeparator);
    // Always posted, also for an unchanged or emptied value: the screens copy the cleaned text.
    NotificationCenter::defaultCenter().post(notification);
}
