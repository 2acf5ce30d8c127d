#include "ui/home/AppContext.h"

#include "device/HIDDeviceConnector.h"

AppContext::AppContext() : m_connector(std::make_unique<HIDDeviceConnector>())
{
    connectGauge();
}

AppContext::AppContext(const SettingsFile& settingsFile)
    : settings(settingsFile.path), m_connector(std::make_unique<HIDDeviceConnector>())
{
    connectGauge();
}

AppContext::AppContext(const QString& cataloguePath)
    : catalogue(cataloguePath), m_connector(std::make_unique<HIDDeviceConnector>())
{
    connectGauge();
}

AppContext::AppContext(const QString& cataloguePath, const QString& settingsPath)
    : settings(settingsPath), catalogue(cataloguePath),
      m_connector(std::make_unique<HIDDeviceConnector>())
{
    connectGauge();
}

AppContext::~AppContext() = default;

// The connector's announcements become the application's events, delivered before emit returns.
void AppContext::connectGauge()
{
    QObject::connect(m_connector.get(), &HIDDeviceConnector::connected, &events,
                     &AppEvents::gaugeConnected);
    QObject::connect(m_connector.get(), &HIDDeviceConnector::disconnected, &events,
                     &AppEvents::gaugeDisconnected);
    QObject::connect(m_connector.get(), &HIDDeviceConnector::readingReceived, &events,
                     &AppEvents::gaugeReadingReceived);
}
