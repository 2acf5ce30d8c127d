#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// Outcome of preparing the gauge's USB device before its HID side is opened.
struct UsbPreparation
{
    enum class Status {
        Ready,               // device opened, configuration set (or already held by the HID driver)
        NotFound,            // no device with the gauge's vendor and product id
        OpenFailed,          // the device could not be opened; code holds the result
        ConfigurationFailed, // configuration descriptor 0 could not be read; code holds the result
        NoInterface,         // the device shows no interface (yet); preparation may be retried
    };
    Status status = Status::NotFound;
    int code = 0;
    bool permissionDenied = false;
};

// Outcome of opening the gauge's HID side.
struct HidOpening
{
    bool opened = false;
    QString productName;
    bool permissionDenied = false;
};

// Everything the connector needs from a gauge: USB preparation, opening the HID device with a
// reader, output reports, closing. Lives on the main thread. Input reports and removal are
// read on a worker thread and re-emitted here, on the main thread, in arrival order; each
// carries the session number given to openHid so that late arrivals can be told apart.
class GaugeBackend : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual UsbPreparation prepareUsb() = 0;

    // Opens the gauge's HID device and starts reading. Any previous device is closed first.
    virtual HidOpening openHid(quint64 session) = 0;

    // Queues one output report (report id 0) for the open device; ignored when none is open.
    virtual void sendOutputReport(const QByteArray& report) = 0;

    // Stops the reader and closes the device. Harmless when nothing is open.
    virtual void closeHid() = 0;

Q_SIGNALS:
    void inputReportReceived(quint64 session, const QByteArray& report);
    void deviceRemoved(quint64 session);
};
