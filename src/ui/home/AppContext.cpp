#include "ui/home/AppContext.h"

#include "device/HIDDeviceConnector.h"

AppContext::AppContext() : m_connector(&HIDDeviceConnector::sharedInstance())
{
}

AppContext::AppContext(const QString& cataloguePath)
    : catalogue(cataloguePath), m_connector(&HIDDeviceConnector::sharedInstance())
{
}

AppContext::~AppContext() = default;
