#include "device/monitors/USBDeviceMonitor.h"

#include "device/monitors/ConsoleLine.h"

#include <QFile>

#include <libusb.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <vector>

namespace {

// Longest wait inside libusb before the loop looks at a stop request again.
constexpr int EventTimeoutMs = 100;
// Pace of the device-list comparison on systems without hotplug events.
constexpr auto PollInterval = std::chrono::milliseconds(250);
// USB allows at most seven tiers of hubs below the root.
constexpr int MaxPortDepth = 8;

quint64 idOf(libusb_device* device)
{
    return USBDevice::makeId(libusb_get_bus_number(device), libusb_get_device_address(device));
}

QList<int> portPathOf(libusb_device* device)
{
    uint8_t ports[MaxPortDepth] = {};
    const int depth = libusb_get_port_numbers(device, ports, MaxPortDepth);
    QList<int> path;
    for (int i = 0; i < depth; ++i)
        path.append(ports[i]);
    return path;
}

std::optional<QString> productNameOf(libusb_device* device)
{
    return USBDeviceMonitor::productName(libusb_get_bus_number(device), portPathOf(device));
}

// The state of one run of the monitor: its libusb context, the devices it opened and, without
// hotplug support, the devices seen by the last poll. Lives on the monitor's thread only.
class Session
{
public:
    Session(libusb_context* context, USBDeviceMonitor& monitor)
        : m_context(context), m_monitor(monitor)
    {
    }

    ~Session()
    {
        for (libusb_hotplug_callback_handle handle : m_callbacks)
            libusb_hotplug_deregister_callback(m_context, handle);
        for (auto& [event, device] : m_pending)
            libusb_unref_device(device);
        for (auto& [id, device] : m_polled)
            libusb_unref_device(device);
        for (auto& [id, handle] : m_opened)
            libusb_close(handle);
    }

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // One registration per pair; the enumerate flag delivers the devices already present.
    void registerHotplug()
    {
        for (const USBMonitorData& pair : m_monitor.watched()) {
            libusb_hotplug_callback_handle handle = 0;
            const int result = libusb_hotplug_register_callback(
                m_context, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT,
                LIBUSB_HOTPLUG_ENUMERATE, pair.vendorId, pair.productId, LIBUSB_HOTPLUG_MATCH_ANY,
                &Session::onHotplug, this, &handle);
            if (result == LIBUSB_SUCCESS)
                m_callbacks.push_back(handle);
            else
                printConsoleLine(
                    QStringLiteral("Could not watch USB devices (error: %1)").arg(result));
        }
        handlePending();
    }

    void waitForEvents()
    {
        timeval timeout{0, EventTimeoutMs * 1000};
        libusb_handle_events_timeout_completed(m_context, &timeout, nullptr);
        handlePending();
    }

    // Compares the device list with the previous poll's and reports the differences.
    void poll()
    {
        libusb_device** list = nullptr;
        const ssize_t count = libusb_get_device_list(m_context, &list);
        if (count < 0)
            return;
        std::map<quint64, libusb_device*> present;
        for (ssize_t i = 0; i < count; ++i) {
            if (isWatched(list[i]))
                present.emplace(idOf(list[i]), libusb_ref_device(list[i]));
        }
        libusb_free_device_list(list, 1);

        for (auto& [id, device] : m_polled) {
            if (!present.count(id))
                detach(device);
        }
        for (auto& [id, device] : present) {
            if (!m_polled.count(id))
                attach(device);
        }
        for (auto& [id, device] : m_polled)
            libusb_unref_device(device);
        m_polled = std::move(present);
    }

private:
    static int LIBUSB_CALL onHotplug(libusb_context*, libusb_device* device,
                                     libusb_hotplug_event event, void* context)
    {
        // Only queue here: opening a device from inside the event handling is not allowed.
        static_cast<Session*>(context)->m_pending.emplace_back(event, libusb_ref_device(device));
        return 0;
    }

    void handlePending()
    {
        std::vector<std::pair<libusb_hotplug_event, libusb_device*>> pending;
        pending.swap(m_pending);
        for (auto& [event, device] : pending) {
            if (event == LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED)
                attach(device);
            else
                detach(device);
            libusb_unref_device(device);
        }
    }

    bool isWatched(libusb_device* device) const
    {
        libusb_device_descriptor descriptor{};
        if (libusb_get_device_descriptor(device, &descriptor) != LIBUSB_SUCCESS)
            return false;
        const QList<USBMonitorData>& watched = m_monitor.watched();
        return std::any_of(watched.begin(), watched.end(), [&](const USBMonitorData& pair) {
            return pair.vendorId == descriptor.idVendor && pair.productId == descriptor.idProduct;
        });
    }

    void attach(libusb_device* device)
    {
        USBDevice found;
        found.id = idOf(device);
        if (std::optional<QString> name = productNameOf(device))
            found.name = *name;
        else
            printConsoleLine(QStringLiteral("Error getting device name"));

        libusb_device_descriptor descriptor{};
        if (libusb_get_device_descriptor(device, &descriptor) != LIBUSB_SUCCESS) {
            printConsoleLine(QStringLiteral("Unable to get Device Interface"));
            return;
        }
        found.vendorId = descriptor.idVendor;
        found.productId = descriptor.idProduct;

        libusb_device_handle* handle = nullptr;
        const int result = libusb_open(device, &handle);
        // A device another program holds exclusively is still reported, without a handle.
        if (result != LIBUSB_SUCCESS && result != LIBUSB_ERROR_BUSY) {
            printConsoleLine(QStringLiteral("Could not open device (error: %1)").arg(result));
            return;
        }
        if (handle) {
            closeHandle(found.id);
            m_opened.emplace(found.id, handle);
        }
        Q_EMIT m_monitor.deviceAdded(found);
    }

    void detach(libusb_device* device)
    {
        const quint64 id = idOf(device);
        closeHandle(id);
        Q_EMIT m_monitor.deviceRemoved(id);
    }

    void closeHandle(quint64 id)
    {
        if (auto it = m_opened.find(id); it != m_opened.end()) {
            libusb_close(it->second);
            m_opened.erase(it);
        }
    }

    libusb_context* const m_context;
    USBDeviceMonitor& m_monitor;
    std::vector<libusb_hotplug_callback_handle> m_callbacks;
    std::vector<std::pair<libusb_hotplug_event, libusb_device*>> m_pending;
    std::map<quint64, libusb_device*> m_polled;
    std::map<quint64, libusb_device_handle*> m_opened;
};

} // namespace

USBDeviceMonitor::USBDeviceMonitor(QList<USBMonitorData> watched, QObject* parent)
    : QObject(parent), m_watched(std::move(watched)), m_thread(QStringLiteral("USBDeviceMonitor"))
{
}

USBDeviceMonitor::~USBDeviceMonitor()
{
    stop();
}

void USBDeviceMonitor::start()
{
    m_thread.start([this] { run(); });
}

void USBDeviceMonitor::stop()
{
    m_thread.stop();
}

bool USBDeviceMonitor::isRunning() const
{
    return m_thread.isRunning();
}

void USBDeviceMonitor::run()
{
    libusb_context* context = nullptr;
    if (const int result = libusb_init(&context); result != LIBUSB_SUCCESS) {
        printConsoleLine(QStringLiteral("Could not use USB (error: %1)").arg(result));
        return;
    }
    {
        Session session(context, *this);
        if (libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG)) {
            session.registerHotplug();
            while (!m_thread.stopRequested())
                session.waitForEvents();
        } else {
            do {
                session.poll();
            } while (m_thread.pause(PollInterval));
        }
    }
    libusb_exit(context);
}

QList<USBDevice> USBDeviceMonitor::presentDevices()
{
    QList<USBDevice> devices;
    libusb_context* context = nullptr;
    if (libusb_init(&context) != LIBUSB_SUCCESS)
        return devices;
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(context, &list);
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device_descriptor descriptor{};
        if (libusb_get_device_descriptor(list[i], &descriptor) != LIBUSB_SUCCESS)
            continue;
        devices.append({idOf(list[i]), descriptor.idVendor, descriptor.idProduct,
                        productNameOf(list[i]).value_or(QString())});
    }
    if (count >= 0)
        libusb_free_device_list(list, 1);
    libusb_exit(context);
    return devices;
}

std::optional<QString> USBDeviceMonitor::productName(int busNumber, const QList<int>& portPath,
                                                     const QString& sysfsRoot)
{
    // sysfs names a device "<bus>-<port>.<port>..." and a root hub "usb<bus>".
    QString name;
    if (portPath.isEmpty()) {
        name = QStringLiteral("usb%1").arg(busNumber);
    } else {
        QStringList ports;
        for (int port : portPath)
            ports.append(QString::number(port));
        name = QStringLiteral("%1-%2").arg(busNumber).arg(ports.join(QLatin1Char('.')));
    }
    QFile file(sysfsRoot + QStringLiteral("/bus/usb/devices/") + name + QStringLiteral("/product"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll()).trimmed();
}
