/*
 * Stores the cleaned length, width and depth texts for a subclass that supplies the three
 * notification names. Every setter goes through assign, which cleans the text with the
 * number-field rule and then posts that field's notification.
 */
#include "core/DimensionSharedValues.h"

#include "core/NotificationCenter.h"
#include "core/NumericText.h"

DimensionSharedValues::DimensionSharedValues(const QString& lengthNotification, const QString& widthNotification,
                                             const QString& depthNotification)
    : m_lengthNotification(lengthNotification)
    , m_widthNotification(widthNotification)
    , m_depthNotification(depthNotification)
    , m_decimalSeparator(NumericText::localeDecimalSeparator())
{
}

void DimensionSharedValues::setLength(const QString& text)
{
    assign(m_length, text, m_lengthNotification);
}

void DimensionSharedValues::setWidth(const QString& text)
{
    assign(m_width, text, m_widthNotification);
}

void DimensionSharedValues::setDepth(const QString& text)
{
    assign(m_depth, text, m_depthNotification);
}

void DimensionSharedValues::clear()
{
    // Runs through the setters in length, width, depth order, so observers see each field emptied
    // in turn, each with its own notification.
    setLength(QString());
    setWidth(QString());
    setDepth(QString());
}

void DimensionSharedValues::assign(QString& field, const QString& text, const QString& notification)
{
    // The stored value is the rule's output, not the raw text, so a rejected input leaves the
    // field empty rather than keeping the previous value.
    field = NumericText::applyNumberFieldRule(text, true, m_decimalSeparator);
    // Always posted, also for an unchanged or emptied value: the screens copy the cleaned text.
    NotificationCenter::defaultCenter().post(notification);
}
