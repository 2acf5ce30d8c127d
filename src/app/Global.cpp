#include "app/Global.h"

#include "app/NotificationCenter.h"
#include "app/NotificationNames.h"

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
