#include "device/HIDDeviceConnector.h"

#include "device/GaugeBackend.h"
#include "device/HidapiGaugeBackend.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Device diagnostics are plain lines on standard output.
void printLine(const QString& line)
{
    const QByteArray bytes = line.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

QString hexCode(int code)
{
    return QString::number(quint32(code), 16);
}

void printPermissionHint()
{
    printLine(QStringLiteral(
        "You do not have permission to use the gauge: install the udev rule "
        "packaging/udev/70-gemgauge.rules (see README.md) and plug the gauge in again."));
}

} // namespace

struct HIDDeviceConnector::Private
{
    std::unique_ptr<GaugeBackend> backend;
    QTimer* idleTimer = nullptr;

    bool connectionStatus = false;
    bool deviceStatus = false;
    // True from a HID set-up until tear-down or quit: the point from which Disconnect and removal
    // announce the disconnection.
    bool hidActive = false;
    GaugeDescription gauge;
    double receivedValue = 0;
    double receivedValueOffset = 0;
    bool previousSignSet = false;

    // Bumped whenever a device is opened or closed; reports of older sessions are dropped.
    quint64 session = 0;
    quint64 openSession = 0;
};

HIDDeviceConnector::HIDDeviceConnector(QObject* parent)
    : QObject(parent), d(std::make_unique<Private>())
{
    d->idleTimer = new QTimer(this);
    d->idleTimer->setInterval(100);
    connect(d->idleTimer, &QTimer::timeout, this, &HIDDeviceConnector::pollDevice);
    setBackend(std::make_unique<HidapiGaugeBackend>());
}

HIDDeviceConnector::~HIDDeviceConnector()
{
    if (d->backend)
        d->backend->closeHid();
}

void HIDDeviceConnector::setBackend(std::unique_ptr<GaugeBackend> backend)
{
    resetLink();
    d->backend = std::move(backend);
    if (!d->backend)
        return;
    connect(d->backend.get(), &GaugeBackend::inputReportReceived, this,
            &HIDDeviceConnector::onInputReport);
    connect(d->backend.get(), &GaugeBackend::deviceRemoved, this,
            &HIDDeviceConnector::onDeviceRemoved);
}

GaugeBackend* HIDDeviceConnector::backend() const
{
    return d->backend.get();
}

// Silent return to the initial state; used when the backend is replaced.
void HIDDeviceConnector::resetLink()
{
    if (d->backend) {
        d->backend->closeHid();
        disconnect(d->backend.get(), nullptr, this, nullptr);
    }
    ++d->session;
    d->openSession = 0;
    d->idleTimer->stop();
    d->connectionStatus = false;
    d->deviceStatus = false;
    d->hidActive = false;
    d->gauge = {};
    d->receivedValue = 0;
    d->receivedValueOffset = 0;
    d->previousSignSet = false;
}

void HIDDeviceConnector::connectDataToDevice()
{
    initUSB();
    if (d->deviceStatus && !d->connectionStatus) {
        d->connectionStatus = true;
        sendOutputReport(0x00, 0x50);
        d->deviceStatus = true;
        Q_EMIT connected();
        qInfo("[INFO] Send (50,100) is Data to Device");
    }
    qInfo("[INFO] Connect >> ");
}

void HIDDeviceConnector::disconnectDataToDevice()
{
    termHID();
    qInfo("[INFO] terminated >> ");
}

void HIDDeviceConnector::updateDataOffset()
{
    d->receivedValueOffset = d->receivedValue;
}

void HIDDeviceConnector::applicationTerminated()
{
    ++d->session;
    d->openSession = 0;
    if (d->backend)
        d->backend->closeHid();
    d->hidActive = false;
    d->connectionStatus = false;
    d->deviceStatus = false;
    d->gauge = {};
    d->idleTimer->stop();
}

bool HIDDeviceConnector::connectionStatus() const
{
    return d->connectionStatus;
}

bool HIDDeviceConnector::deviceStatus() const
{
    return d->deviceStatus;
}

GaugeDescription HIDDeviceConnector::gaugeDescription() const
{
    return d->gauge;
}

double HIDDeviceConnector::receivedValue() const
{
    return d->receivedValue;
}

double HIDDeviceConnector::receivedValueOffset() const
{
    return d->receivedValueOffset;
}

void HIDDeviceConnector::initUSB()
{
    if (!d->backend)
        return;
    for (int attempt = 1; attempt <= MaxUsbAttempts; ++attempt) {
        d->receivedValueOffset = 0;
        d->receivedValue = 0;
        d->previousSignSet = false;

        const UsbPreparation usb = d->backend->prepareUsb();
        switch (usb.status) {
        case UsbPreparation::Status::NotFound:
            printLine(QStringLiteral("Device not found"));
            return;
        case UsbPreparation::Status::OpenFailed:
            printLine(QStringLiteral("Could not open device (error: %1)").arg(hexCode(usb.code)));
            if (usb.permissionDenied)
                printPermissionHint();
            return;
        case UsbPreparation::Status::ConfigurationFailed:
            printLine(QStringLiteral("Could not set active configuration (error: %1)")
                          .arg(hexCode(usb.code)));
            return;
        case UsbPreparation::Status::Ready:
            initHID();
            return;
        case UsbPreparation::Status::NoInterface:
            break; // the device may still be settling: prepare it again
        }
    }
    printLine(QStringLiteral(
                  "The gauge shows no USB interface after %1 attempts; unplug it, plug it in again "
                  "and press Connect.")
                  .arg(MaxUsbAttempts));
}

void HIDDeviceConnector::initHID()
{
    // A new set-up replaces the previous one; its reader must not deliver anything any more.
    d->backend->closeHid();
    d->openSession = 0;

    d->gauge = GaugeDescription{ProductID, VendorID, QString()};
    d->hidActive = true;

    const quint64 session = ++d->session;
    const HidOpening hid = d->backend->openHid(session);
    if (!hid.opened) {
        d->connectionStatus = false;
        d->deviceStatus = false;
        if (hid.permissionDenied)
            printPermissionHint();
    } else {
        d->openSession = session;
        d->gauge.name = hid.productName;
        sendOutputReport(0x00, 0x50);
        d->deviceStatus = true;
    }
    d->idleTimer->start();
}

void HIDDeviceConnector::termHID()
{
    if (!d->hidActive)
        return;
    d->hidActive = false;
    d->connectionStatus = false;
    d->deviceStatus = false;
    d->idleTimer->stop();
    ++d->session;
    d->openSession = 0;
    if (d->backend)
        d->backend->closeHid();
    const GaugeDescription gauge = d->gauge;
    Q_EMIT disconnected(gauge);
    d->gauge = {};
}

void HIDDeviceConnector::pollDevice()
{
    if (d->connectionStatus)
        sendOutputReport(0x32, 0x64);
}

void HIDDeviceConnector::sendOutputReport(char byte0, char byte1)
{
    if (!d->backend)
        return;
    QByteArray report(ReportLength, '\0');
    report[0] = byte0;
    report[1] = byte1;
    d->backend->sendOutputReport(report);
}

void HIDDeviceConnector::onInputReport(quint64 session, const QByteArray& report)
{
    if (session == 0 || session != d->openSession)
        return;
    handleInputReport(report);
}

void HIDDeviceConnector::onDeviceRemoved(quint64 session)
{
    if (session == 0 || session != d->openSession)
        return;
    termHID();
}

QString HIDDeviceConnector::handleInputReport(const QByteArray& report)
{
    if (report.size() < 2)
        return {};
    const auto b0 = quint8(report[0]);
    const auto b1 = quint8(report[1]);
    const int magnitude = (b1 & 0x7F) * 256 + b0;
    const bool signSet = (b1 & 0x80) != 0;
    // The gauge may clear the sign bit on the report after a negative one; that one stays negative.
    d->receivedValue = (signSet || d->previousSignSet) ? -magnitude : magnitude;
    d->previousSignSet = signSet;

    // Raw values and offsets are whole hundredths, so the difference is exact; keep it in range.
    const double difference = std::trunc(d->receivedValue - d->receivedValueOffset);
    const auto hundredths =
        qint32(std::clamp(difference, double(std::numeric_limits<qint32>::min()),
                          double(std::numeric_limits<qint32>::max())));
    const QString text = readingText(hundredths);
    Q_EMIT readingReceived(text);
    return text;
}

QString HIDDeviceConnector::readingText(qint32 hundredths)
{
    const qint64 magnitude = std::abs(qint64(hundredths));
    QString text;
    if (hundredths < 0)
        text += u'-';
    text += QString::number(magnitude / 100);
    text += u'.';
    text += QString::number(magnitude % 100).rightJustified(2, u'0');
    return text;
}
