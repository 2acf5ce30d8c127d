#pragma once

#include "device/GaugeBackend.h"

class HidapiReadWorker;
class QThread;
struct hid_device_;

// The real gauge: libusb prepares the USB device (configuration, first interface) without ever
// detaching the kernel's HID driver, hidapi (hidraw) opens the HID device, and a worker thread
// reads input reports and writes output reports.
class HidapiGaugeBackend : public GaugeBackend
{
    Q_OBJECT
public:
    explicit HidapiGaugeBackend(QObject* parent = nullptr);
    ~HidapiGaugeBackend() override;

    UsbPreparation prepareUsb() override;
    HidOpening openHid(quint64 session) override;
    void sendOutputReport(const QByteArray& report) override;
    void closeHid() override;

private:
    bool m_hidInitialised = false;
    hid_device_* m_device = nullptr;
    QThread* m_thread = nullptr;
    HidapiReadWorker* m_worker = nullptr;
};
