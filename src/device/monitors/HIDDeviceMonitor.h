#pragma once

#include "device/monitors/HIDDevice.h"
#include "device/monitors/HIDMonitorData.h"
#include "device/monitors/MonitorThread.h"

#include <QList>
#include <QVariantMap>

// Watches the HID devices that match its filters, on its own thread: posts "HIDDeviceConnected"
// ({"device": HIDDevice}) on attach, "HIDDeviceDisconnected" ({"id": id}) on removal and
// "HIDDeviceDataReceived" ({"data": the report bytes}) for every input report. It uses the
// connector's notification names with other payloads, so it must not run beside the connector.
// Nothing in the application starts one.
class HIDDeviceMonitor
{
public:
    // reportSize is the size of the buffer each attached device reads its input reports into.
    HIDDeviceMonitor(QList<HIDMonitorData> vp, int reportSize);
    ~HIDDeviceMonitor();

    HIDDeviceMonitor(const HIDDeviceMonitor&) = delete;
    HIDDeviceMonitor& operator=(const HIDDeviceMonitor&) = delete;

    // Starts watching on the monitor's own thread; does nothing while already running.
    void start();
    // Ends the watch, closes every open device, frees its buffer and joins the thread.
    void stop();
    bool isRunning() const;

    const QList<HIDMonitorData>& vp() const { return m_vp; }
    int reportSize() const { return m_reportSize; }

    // One dictionary per filter: "ProductID" and "VendorID" always, "DeviceUsagePage" and
    // "DeviceUsage" only when the filter has them.
    static QList<QVariantMap> matchingDictionaries(const QList<HIDMonitorData>& vp);
    // True when every entry of one of the dictionaries equals the device's property of that name.
    static bool matches(const QList<QVariantMap>& dictionaries, const QVariantMap& properties);

    // Every HID device present now, one per device node, without opening any.
    static QList<HIDDevice> presentDevices();

private:
    void run();

    const QList<HIDMonitorData> m_vp;
    const int m_reportSize;
    MonitorThread m_thread;
};
