#pragma once

#include "core/app/GaugeDescription.h"

#include <QObject>

#include <memory>

class GaugeBackend;

// The one component that talks to the measuring gauge: opens it on request, turns each input
// report into a reading text, keeps a zero point, polls the gauge every 0.1 s while connected and
// announces connection and disconnection. Lives on the main thread; device I/O runs in the
// backend's worker thread. The application's context owns one.
class HIDDeviceConnector : public QObject
{
    Q_OBJECT
public:
    static constexpr int VendorID = 0x04D8;
    static constexpr int ProductID = 0xFDFA;
    static constexpr int ReportLength = 8;

    // Starts with the real gauge's backend.
    explicit HIDDeviceConnector(QObject* parent = nullptr);
    ~HIDDeviceConnector() override;

    // Replaces the device backend. Tears down any open link first, without announcing it.
    void setBackend(std::unique_ptr<GaugeBackend> backend);
    GaugeBackend* backend() const;

    void connectDataToDevice();
    void disconnectDataToDevice();
    // Makes the gauge's current position the zero point.
    void updateDataOffset();
    // Detaches from the gauge without announcing anything: the application is quitting.
    void applicationTerminated();

    bool connectionStatus() const;
    bool deviceStatus() const;
    // The gauge of the current HID set-up; empty (all zero) when there is none.
    GaugeDescription gaugeDescription() const;
    // The last decoded position and the zero point, in hundredths of a millimetre.
    double receivedValue() const;
    double receivedValueOffset() const;

    // Decodes one input report into its reading text; updates the sign carry-over, the raw value
    // and applies the zero point, then emits readingReceived. Reports shorter than two bytes are
    // ignored (returns an empty text, emits nothing); bytes past the second are unused.
    QString handleInputReport(const QByteArray& report);

    // The reading text of a value in hundredths: 1234 -> "12.34", -5 -> "-0.05".
    static QString readingText(qint32 hundredths);

    // Most USB preparation attempts made when the device shows no interface.
    static constexpr int MaxUsbAttempts = 3;

Q_SIGNALS:
    // Connect opened the gauge.
    void connected();
    // The link was torn down, by Disconnect or by unplugging; carries the gauge that was set up.
    void disconnected(const GaugeDescription& gauge);
    // A decoded reading, as the text of its value ("12.34").
    void readingReceived(const QString& reading);

private:
    void initUSB();
    void initHID();
    void termHID();
    void pollDevice();
    void sendOutputReport(char byte0, char byte1);
    void onInputReport(quint64 session, const QByteArray& report);
    void onDeviceRemoved(quint64 session);
    void resetLink();

    struct Private;
    std::unique_ptr<Private> d;
};
