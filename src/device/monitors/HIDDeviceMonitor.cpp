#include "device/monitors/HIDDeviceMonitor.h"

#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"
#include "device/monitors/ConsoleLine.h"
#include "device/monitors/HIDReportDescriptor.h"

#include <hidapi.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// hidapi has no attach notification on Linux: the device list is compared at this pace.
constexpr auto RefreshInterval = std::chrono::milliseconds(250);
// Pause between two rounds of non-blocking reads while a device is open.
constexpr auto ReadInterval = std::chrono::milliseconds(4);
// Reports taken from one device per round, so that a chatty device cannot starve the others.
constexpr int ReportsPerRound = 32;

QVariantMap propertiesOf(const hid_device_info& info)
{
    const QString path = QString::fromLocal8Bit(info.path);
    QVariantMap properties{
        {HIDDevice::LocationIDKey, path},
        {HIDDevice::VendorIDKey, int(info.vendor_id)},
        {HIDDevice::ProductIDKey, int(info.product_id)},
        {HIDDevice::DeviceUsagePageKey, int(info.usage_page)},
        {HIDDevice::DeviceUsageKey, int(info.usage)},
    };
    if (info.product_string)
        properties.insert(HIDDevice::ProductKey, QString::fromWCharArray(info.product_string));
    if (const int size = HIDReportDescriptor::maxInputReportSizeOfNode(path); size > 0)
        properties.insert(HIDDevice::MaxInputReportSizeKey, size);
    return properties;
}

// hidapi lists a device once per top-level collection; these are its entries grouped by node.
std::map<QString, QList<QVariantMap>> enumerateByNode()
{
    std::map<QString, QList<QVariantMap>> nodes;
    hid_device_info* list = hid_enumerate(0, 0);
    for (const hid_device_info* info = list; info; info = info->next) {
        if (info->path)
            nodes[QString::fromLocal8Bit(info->path)].append(propertiesOf(*info));
    }
    hid_free_enumeration(list);
    return nodes;
}

struct AttachedDevice
{
    HIDDevice device;
    hid_device* handle = nullptr;
    std::vector<unsigned char> buffer;

    void close()
    {
        if (handle)
            hid_close(handle);
        handle = nullptr;
        buffer = {};
    }
};

void post(const QString& name, const QVariantMap& object)
{
    NotificationCenter::defaultCenter().post(name, object);
}

} // namespace

HIDDeviceMonitor::HIDDeviceMonitor(QList<HIDMonitorData> vp, int reportSize)
    : m_vp(std::move(vp)), m_reportSize(reportSize), m_thread(QStringLiteral("HIDDeviceMonitor"))
{
}

HIDDeviceMonitor::~HIDDeviceMonitor()
{
    stop();
}

void HIDDeviceMonitor::start()
{
    // hidapi keeps global state: initialise it here, before any second thread may use it.
    hid_init();
    m_thread.start([this] { run(); });
}

void HIDDeviceMonitor::stop()
{
    m_thread.stop();
}

bool HIDDeviceMonitor::isRunning() const
{
    return m_thread.isRunning();
}

QList<QVariantMap> HIDDeviceMonitor::matchingDictionaries(const QList<HIDMonitorData>& vp)
{
    QList<QVariantMap> dictionaries;
    for (const HIDMonitorData& filter : vp) {
        QVariantMap dictionary{{HIDDevice::ProductIDKey, filter.productId}, {HIDDevice::VendorIDKey, filter.vendorId}};
        if (filter.usagePage)
            dictionary.insert(HIDDevice::DeviceUsagePageKey, *filter.usagePage);
        if (filter.usage)
            dictionary.insert(HIDDevice::DeviceUsageKey, *filter.usage);
        dictionaries.append(dictionary);
    }
    return dictionaries;
}

bool HIDDeviceMonitor::matches(const QList<QVariantMap>& dictionaries, const QVariantMap& properties)
{
    return std::any_of(dictionaries.begin(), dictionaries.end(), [&properties](const QVariantMap& dictionary) {
        for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
            if (!properties.contains(it.key()) || properties.value(it.key()) != it.value())
                return false;
        }
        return true;
    });
}

QList<HIDDevice> HIDDeviceMonitor::presentDevices()
{
    hid_init();
    QList<HIDDevice> devices;
    for (const auto& [node, entries] : enumerateByNode())
        devices.append(HIDDevice::fromProperties(entries.constFirst()));
    return devices;
}

void HIDDeviceMonitor::run()
{
    const QList<QVariantMap> dictionaries = matchingDictionaries(m_vp);
    std::map<QString, AttachedDevice> attached;

    const auto refresh = [&] {
        const std::map<QString, QList<QVariantMap>> nodes = enumerateByNode();
        for (auto it = attached.begin(); it != attached.end();) {
            if (nodes.count(it->first)) {
                ++it;
                continue;
            }
            const QString id = it->second.device.id;
            it->second.close();
            it = attached.erase(it);
            post(NotificationNames::HIDDeviceDisconnected, {{"id", id}});
        }
        for (const auto& [node, entries] : nodes) {
            if (attached.count(node))
                continue;
            const bool wanted = std::any_of(entries.begin(), entries.end(), [&](const QVariantMap& properties) {
                return matches(dictionaries, properties);
            });
            if (!wanted)
                continue;
            AttachedDevice& entry = attached[node];
            entry.device = HIDDevice::fromProperties(entries.constFirst());
            entry.handle = hid_open_path(node.toLocal8Bit().constData());
            if (entry.handle) {
                hid_set_nonblocking(entry.handle, 1);
                entry.buffer.resize(size_t(std::max(m_reportSize, 1)));
            } else {
                printConsoleLine(QStringLiteral("Could not open HID device ") + node);
            }
            post(NotificationNames::HIDDeviceConnected, {{"device", QVariant::fromValue(entry.device)}});
        }
    };

    // Returns whether any device is still open for reading.
    const auto readReports = [&] {
        bool reading = false;
        for (auto& [node, entry] : attached) {
            for (int i = 0; entry.handle && i < ReportsPerRound; ++i) {
                const int count = hid_read_timeout(entry.handle, entry.buffer.data(), entry.buffer.size(), 0);
                if (count == 0)
                    break;
                if (count < 0) {
                    // Usually the device going away; the next refresh reports the removal.
                    entry.close();
                    break;
                }
                post(NotificationNames::HIDDeviceDataReceived,
                     {{"data", QByteArray(reinterpret_cast<const char*>(entry.buffer.data()), count)}});
            }
            reading = reading || entry.handle;
        }
        return reading;
    };

    auto nextRefresh = Clock::now();
    while (!m_thread.stopRequested()) {
        if (Clock::now() >= nextRefresh) {
            refresh();
            nextRefresh = Clock::now() + RefreshInterval;
        }
        const bool reading = readReports();
        const auto untilRefresh = std::chrono::duration_cast<std::chrono::microseconds>(nextRefresh - Clock::now());
        const auto wait = reading ? std::min<std::chrono::microseconds>(ReadInterval, untilRefresh) : untilRefresh;
        if (!m_thread.pause(std::max(wait, std::chrono::microseconds(0))))
            break;
    }
    for (auto& [node, entry] : attached)
        entry.close();
}
