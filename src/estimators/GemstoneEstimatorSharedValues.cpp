#include "estimators/GemstoneEstimatorSharedValues.h"

#include "app/NotificationCenter.h"
#include "app/NotificationNames.h"
#include "app/NumericText.h"

GemstoneEstimatorSharedValues& GemstoneEstimatorSharedValues::shared()
{
    static GemstoneEstimatorSharedValues values;
    return values;
}

GemstoneEstimatorSharedValues::GemstoneEstimatorSharedValues()
    : m_decimalSeparator(NumericText::localeDecimalSeparator())
{
}

void GemstoneEstimatorSharedValues::setLength(const QString& text)
{
    assign(m_length, text, NotificationNames::GemstoneEstimatorLengthUpdated);
}

void GemstoneEstimatorSharedValues::setWidth(const QString& text)
{
    assign(m_width, text, NotificationNames::GemstoneEstimatorWidthUpdated);
}

void GemstoneEstimatorSharedValues::setDepth(const QString& text)
{
    assign(m_depth, text, NotificationNames::GemstoneEstimatorDepthUpdated);
}

void GemstoneEstimatorSharedValues::clear()
{
    setLength(QString());
    setWidth(QString());
    setDepth(QString());
}

void GemstoneEstimatorSharedValues::assign(QString& field, const QString& text, const QString& notification)
{
    field = NumericText::applyNumberFieldRule(text, true, m_decimalSeparator);
    NotificationCenter::defaultCenter().post(notification);
}
