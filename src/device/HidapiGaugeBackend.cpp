#include "device/HidapiGaugeBackend.h"

#include "device/HIDDeviceConnector.h"
#include "device/HidapiReadWorker.h"

#include <QFileInfo>
#include <QThread>

#include <hidapi.h>
#include <libusb.h>

#include <cerrno>
#include <memory>

namespace {

struct UsbContextDeleter
{
    void operator()(libusb_context* context) const { libusb_exit(context); }
};
struct DeviceListDeleter
{
    void operator()(libusb_device** list) const { libusb_free_device_list(list, 1); }
};
struct HandleDeleter
{
    void operator()(libusb_device_handle* handle) const { libusb_close(handle); }
};
struct ConfigDeleter
{
    void operator()(libusb_config_descriptor* config) const
    {
        libusb_free_config_descriptor(config);
    }
};

// How long Disconnect, unplug or quit wait for the reader before leaving it to finish alone.
constexpr int ReaderStopWaitMs = 1000;

QString fromWide(const wchar_t* text)
{
    return text ? QString::fromWCharArray(text) : QString();
}

} // namespace

HidapiGaugeBackend::HidapiGaugeBackend(QObject* parent) : GaugeBackend(parent) {}

HidapiGaugeBackend::~HidapiGaugeBackend()
{
    closeHid();
    // A reader left to finish on its own still uses its device.
    if (m_hidInitialised && HidapiReadWorker::alive() == 0)
        hid_exit();
}

UsbPreparation HidapiGaugeBackend::prepareUsb()
{
    UsbPreparation result;
    libusb_context* rawContext = nullptr;
    if (const int status = libusb_init(&rawContext); status < 0) {
        result.status = UsbPreparation::Status::OpenFailed;
        result.code = status;
        return result;
    }
    const std::unique_ptr<libusb_context, UsbContextDeleter> context(rawContext);

    libusb_device** rawList = nullptr;
    const ssize_t count = libusb_get_device_list(context.get(), &rawList);
    const std::unique_ptr<libusb_device*, DeviceListDeleter> list(count >= 0 ? rawList : nullptr);
    libusb_device* gauge = nullptr;
    for (ssize_t i = 0; i < count && !gauge; ++i) {
        libusb_device_descriptor descriptor{};
        if (libusb_get_device_descriptor(rawList[i], &descriptor) == 0 &&
            descriptor.idVendor == HIDDeviceConnector::VendorID &&
            descriptor.idProduct == HIDDeviceConnector::ProductID)
            gauge = rawList[i];
    }
    if (!gauge) {
        result.status = UsbPreparation::Status::NotFound;
        return result;
    }

    libusb_device_handle* rawHandle = nullptr;
    const int openStatus = libusb_open(gauge, &rawHandle);
    const std::unique_ptr<libusb_device_handle, HandleDeleter> handle(openStatus == 0 ? rawHandle
                                                                                      : nullptr);
    libusb_config_descriptor* rawConfig = nullptr;
    if (openStatus == 0) {
        if (const int status = libusb_get_config_descriptor(gauge, 0, &rawConfig); status < 0) {
            result.status = UsbPreparation::Status::ConfigurationFailed;
            result.code = status;
            return result;
        }
        int current = -1;
        libusb_get_configuration(handle.get(), &current);
        // Busy means the kernel's HID driver already holds the configuration: that is the normal
        // case for a HID gauge and not an error. The driver is never detached.
        if (current != rawConfig->bConfigurationValue)
            libusb_set_configuration(handle.get(), rawConfig->bConfigurationValue);
    } else if (openStatus == LIBUSB_ERROR_BUSY) {
        // Already opened for exclusive use elsewhere: go on without setting the configuration.
        libusb_get_active_config_descriptor(gauge, &rawConfig);
    } else {
        result.status = UsbPreparation::Status::OpenFailed;
        result.code = openStatus;
        result.permissionDenied = openStatus == LIBUSB_ERROR_ACCESS;
        return result;
    }
    const std::unique_ptr<libusb_config_descriptor, ConfigDeleter> config(rawConfig);

    // The first interface is the HID one; the HID side below talks to it through hidraw.
    result.status = (config && config->bNumInterfaces > 0) ? UsbPreparation::Status::Ready
                                                           : UsbPreparation::Status::NoInterface;
    return result;
}

HidOpening HidapiGaugeBackend::openHid(quint64 session)
{
    closeHid();
    HidOpening result;
    if (!m_hidInitialised) {
        if (hid_init() != 0)
            return result;
        m_hidInitialised = true;
    }

    hid_device_info* found =
        hid_enumerate(HIDDeviceConnector::VendorID, HIDDeviceConnector::ProductID);
    if (!found)
        return result;
    const QByteArray path = found->path;
    result.productName = fromWide(found->product_string);
    hid_free_enumeration(found);

    errno = 0;
    m_device = hid_open_path(path.constData());
    if (!m_device) {
        result.permissionDenied =
            errno == EACCES || !QFileInfo(QString::fromLocal8Bit(path)).isWritable();
        result.productName.clear();
        return result;
    }
    wchar_t product[256] = {};
    if (hid_get_product_string(m_device, product, std::size(product)) == 0 && product[0])
        result.productName = QString::fromWCharArray(product);

    m_thread = new QThread(this);
    m_thread->setObjectName(QStringLiteral("GaugeReader"));
    m_worker = new HidapiReadWorker(m_device, session);
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::started, m_worker, &HidapiReadWorker::run);
    connect(m_worker, &HidapiReadWorker::reportRead, this, &GaugeBackend::inputReportReceived,
            Qt::QueuedConnection);
    connect(m_worker, &HidapiReadWorker::readFailed, this, &GaugeBackend::deviceRemoved,
            Qt::QueuedConnection);
    m_thread->start();

    result.opened = true;
    return result;
}

void HidapiGaugeBackend::sendOutputReport(const QByteArray& report)
{
    if (m_worker)
        m_worker->queueWrite(QByteArray(1, '\0') + report); // report id 0 leads the buffer
}

void HidapiGaugeBackend::closeHid()
{
    if (m_thread) {
        // Closes the device too, once the reader is out of its last call.
        HidapiReadWorker::stop(m_thread, m_worker, m_device, ReaderStopWaitMs);
        m_worker = nullptr;
        m_thread = nullptr;
        m_device = nullptr;
    }
    if (m_device) {
        hid_close(m_device);
        m_device = nullptr;
    }
}
