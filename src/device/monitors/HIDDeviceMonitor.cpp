/*
 * Polls hidapi's device list every 250 ms on a MonitorThread and reports the nodes that appear or
 * vanish. Each enumeration entry becomes a property map keyed like HIDDevice's keys, and the maps
 * are grouped per node. A node is wanted when any of its entries matches a filter dictionary, and
 * it is announced from its first entry. The run loop's map of attached nodes starts empty, so the
 * first pass announces every matching node already present.
 */
#include "device/monitors/HIDDeviceMonitor.h"

#include "device/monitors/HIDReportDescriptor.h"

#include <hidapi.h>

#include <algorithm>
#include <chrono>
#include <map>

namespace {

// hidapi has no attach notification on Linux: the device list is compared at this pace.
constexpr auto RefreshInterval = std::chrono::milliseconds(250);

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
    // The size comes from the node's sysfs report descriptor. It is stored only when positive, so
    // fromProperties otherwise leaves reportSize at 0.
    if (const int size = HIDReportDescriptor::maxInputReportSizeOfNode(path); size > 0)
        properties.insert(HIDDevice::MaxInputReportSizeKey, size);
    return properties;
}

// hidapi lists a device once per top-level collection; these are its entries grouped by node.
std::map<QString, QList<QVariantMap>> enumerateByNode()
{
    std::map<QString, QList<QVariantMap>> nodes;
    // Vendor and product 0 ask hidapi for every device. The list is freed only after each entry
    // has been copied into Qt types.
    hid_device_info* list = hid_enumerate(0, 0);
    for (const hid_device_info* info = list; info; info = info->next) {
        // Entries without a path cannot be keyed by node and are skipped.
        if (info->path)
            nodes[QString::fromLocal8Bit(info->path)].append(propertiesOf(*info));
    }
    hid_free_enumeration(list);
    return nodes;
}

} // namespace

HIDDeviceMonitor::HIDDeviceMonitor(QList<HIDMonitorData> filters, QObject* parent)
    : QObject(parent), m_filters(std::move(filters)), m_thread(QStringLiteral("HIDDeviceMonitor"))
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
    // When already running, MonitorThread::start returns false and no second loop is started.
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

QList<QVariantMap> HIDDeviceMonitor::matchingDictionaries(const QList<HIDMonitorData>& filters)
{
    QList<QVariantMap> dictionaries;
    for (const HIDMonitorData& filter : filters) {
        // The ids go in as int, the same type propertiesOf uses for the device's values.
        QVariantMap dictionary{{HIDDevice::ProductIDKey, filter.productId},
                               {HIDDevice::VendorIDKey, filter.vendorId}};
        // A missing usage page or usage adds no key, so any value of the device passes.
        if (filter.usagePage)
            dictionary.insert(HIDDevice::DeviceUsagePageKey, *filter.usagePage);
        if (filter.usage)
            dictionary.insert(HIDDevice::DeviceUsageKey, *filter.usage);
        dictionaries.append(dictionary);
    }
    return dictionaries;
}

bool HIDDeviceMonitor::matches(const QList<QVariantMap>& dictionaries,
                               const QVariantMap& properties)
{
    // For example, the filter {vendor 0x04d8, product 0xfdfa, no usage} gives a two-key
    // dictionary. Any entry with those two ids matches, whatever its usage page. With no
    // dictionaries at all, nothing matches.
    return std::any_of(
        dictionaries.begin(), dictionaries.end(), [&properties](const QVariantMap& dictionary) {
            for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
                if (!properties.contains(it.key()) || properties.value(it.key()) != it.value())
                    return false;
            }
            return true;
        });
}

QList<HIDDevice> HIDDeviceMonitor::presentDevices()
{
    // Needed here too, since this static can be called without start().
    hid_init();
    QList<HIDDevice> devices;
    for (const auto& [node, entries] : enumerateByNode())
        devices.append(HIDDevice::fromProperties(entries.constFirst()));
    return devices;
}

void HIDDeviceMonitor::run()
{
    // The filters are const, so the dictionaries are built once per run.
    const QList<QVariantMap> dictionaries = matchingDictionaries(m_filters);
    std::map<QString, HIDDevice> attached;
    do {
        const std::map<QString, QList<QVariantMap>> nodes = enumerateByNode();
        // Removals are handled before additions in each pass. erase() returns the next iterator,
        // which keeps the walk valid.
        for (auto it = attached.begin(); it != attached.end();) {
            if (nodes.count(it->first)) {
                ++it;
                continue;
            }
            // The device is copied before erase, because erase destroys the entry.
            const HIDDevice device = it->second;
            it = attached.erase(it);
            Q_EMIT deviceRemoved(device);
        }
        for (const auto& [node, entries] : nodes) {
            // A node already attached is not announced again, even if its properties changed.
            if (attached.count(node))
                continue;
            const bool wanted =
                std::any_of(entries.begin(), entries.end(), [&](const QVariantMap& properties) {
                    return matches(dictionaries, properties);
                });
            if (!wanted)
                continue;
            // The first entry is used even when only a later collection matched the filter.
            const HIDDevice device = HIDDevice::fromProperties(entries.constFirst());
            attached.emplace(node, device);
            Q_EMIT deviceAdded(device);
        }
    } while (m_thread.pause(RefreshInterval));
}
