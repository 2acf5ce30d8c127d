#include "ui/home/AppContext.h"

#include "core/base/Alert.h"
#include "core/register/RegisterFactory.h"
#include "device/HIDDeviceConnector.h"

#include <QDebug>

namespace {

const QString notOpened = QStringLiteral("the register is not open");

} // namespace

AppContext::AppContext()
    : m_stones(RegisterFactory::closed(notOpened)),
      m_connector(std::make_unique<HIDDeviceConnector>())
{
    connectGauge();
}

AppContext::AppContext(const SettingsFile& settingsFile)
    : settings(settingsFile.path), m_stones(RegisterFactory::closed(notOpened)),
      m_connector(std::make_unique<HIDDeviceConnector>())
{
    connectGauge();
}

AppContext::AppContext(const QString& cataloguePath)
    : catalogue(cataloguePath), m_stones(RegisterFactory::closed(notOpened)),
      m_connector(std::make_unique<HIDDeviceConnector>())
{
    connectGauge();
}

AppContext::AppContext(const QString& cataloguePath, const QString& settingsPath)
    : settings(settingsPath), catalogue(cataloguePath),
      m_stones(RegisterFactory::closed(notOpened)),
      m_connector(std::make_unique<HIDDeviceConnector>())
{
    connectGauge();
}

AppContext::~AppContext() = default;

StoneRegister& AppContext::stones()
{
    return *m_stones;
}

bool AppContext::openStoneRegister(const QString& location)
{
    return adoptStoneRegister(RegisterFactory::open(location, registerOptions()), location);
}

bool AppContext::openDefaultStoneRegister(bool simulatedGauge)
{
    return adoptStoneRegister(RegisterFactory::openDefault(simulatedGauge, registerOptions()),
                              RegisterFactory::defaultLocation(simulatedGauge));
}

void AppContext::applyAttachmentLimit()
{
    const qint64 bytes = qint64(settings.attachmentLimitMiB()) << 20;
    m_stones->setAttachmentLimit(bytes);
    m_client->setAttachmentLimit(bytes);
}

RegisterFactory::Options AppContext::registerOptions() const
{
    RegisterFactory::Options options;
    options.currency = settings.currency();
    return options;
}

bool AppContext::adoptStoneRegister(RegisterFactory::Opened opened, const QString& location)
{
    m_stones = std::move(opened.stones);
    applyAttachmentLimit();
    // A damaged register is told at once, salvaged or not: the Stones tool may not be opened
    // for days.
    if (!opened.notice.isEmpty()) {
        qWarning().noquote() << "stone register:" << opened.notice;
        showAlert(tr("Warning"),
                  tr("The stone register needs your attention:\n%1").arg(opened.notice),
                  AlertStyle::Warning);
    }
    if (opened.isOpen()) {
        m_client->open(location);
        return true;
    }
    qWarning().noquote() << "stone register not opened:" << opened.message;
    if (opened.problem == RegisterFactory::Problem::Damaged)
        showAlert(tr("Warning"), tr("The stone register cannot be used:\n%1").arg(opened.message),
                  AlertStyle::Critical);
    return false;
}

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
