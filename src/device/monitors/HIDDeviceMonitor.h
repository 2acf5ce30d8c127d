#pragma once

#include "device/monitors/HIDDevice.h"
#include "device/monitors/HIDMonitorData.h"
#include "device/monitors/MonitorThread.h"

#include <QList>
#include <QObject>
#include <QVariantMap>

// Watches the HID devices that match its filters, on its own thread: the devices present at
// start are announced first, then every device node that appears or disappears. The signals are
// emitted on the monitor's thread.
class HIDDeviceMonitor : public QObject
{
    Q_OBJECT
public:
    explicit HIDDeviceMonitor(QList<HIDMonitorData> filters, QObject* parent = nullptr);
    ~HIDDeviceMonitor() override;

    // Starts watching on the monitor's own thread; does nothing while already running.
    void start();
    // Ends the watch and joins the thread.
    void stop();
    bool isRunning() const;

    const QList<HIDMonitorData>& filters() const { return m_filters; }

    // One dictionary per filter: "ProductID" and "VendorID" always, "DeviceUsagePage" and
    // "DeviceUsage" only when the filter has them.
    static QList<QVariantMap> matchingDictionaries(const QList<HIDMonitorData>& filters);
    // True when every entry of one of the dictionaries equals the device's property of that name.
    static bool matches(const QList<QVariantMap>& dictionaries, const QVariantMap& properties);

    // Every HID device present now, one per device node, without opening any.
    static QList<HIDDevice> presentDevices();

Q_SIGNALS:
    void deviceAdded(const HIDDevice& device);
    void deviceRemoved(const HIDDevice& device);

private:
    void run();

    const QList<HIDMonitorData> m_filters;
    MonitorThread m_thread;
};
