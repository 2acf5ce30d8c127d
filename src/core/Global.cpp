/*
 * Keeps the last gauge reading in a single function-local static instance; the setter stores the
 * text before posting, so observers read the new value.
 */
#include "core/Global.h"

#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"

Global& Global::shared()
{
    static Global instance;
    return instance;
}

void Global::set_usb_device_reading(const QString& text)
{
    m_reading = text;
    NotificationCenter::defaultCenter().post(NotificationNames::USBDeviceReadingUpdated);
}
