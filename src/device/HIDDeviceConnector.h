#pragma once

#include <QObject>
#include <QVariantMap>

#include <memory>

class GaugeBackend;
class QTimer;

// The one component that talks to the measuring gauge: opens it on request, turns each input
// report into a reading text posted as "HIDDeviceDataReceived", keeps a zero point, polls the
// gauge every 0.1 s while connected and announces connection and disconnection.
// Lives on the main thread; device I/O runs in the backend's worker thread.
class HIDDeviceConnector : public QObject
{
    Q_OBJECT
public:
    static constexpr int VendorID = 0x04D8;
    static constexpr int ProductID = 0xFDFA;
    static constexpr int ReportLength = 8;

    static HIDDeviceConnector& sharedInstance();

    // Replaces the device backend (the real one by default). Tears down any open link first.
    void setBackend(std::unique_ptr<GaugeBackend> backend);
    GaugeBackend* backend() const;

    void connectDataToDevice();
    void disconnectDataToDevice();
    void updateDataOffset();
    void applicationTerminated();

    bool connectionStatus() const;
    bool deviceStatus() const;
    QVariantMap myDictionary() const;
    double recievedData() const;
    double receiveDataOffset() const;

    // Decodes one input report into its reading text; updates the sign carry-over, the raw value
    // and applies the zero point, then posts "HIDDeviceDataReceived". Reports shorter than two
    // bytes are ignored (returns an empty text, posts nothing); bytes past the second are unused.
    QString handleInputReport(const QByteArray& report);

    // The reading text of a value in hundredths: 1234 -> "12.34", -5 -> "-0.05".
    static QString readingText(qint32 hundredths);

    // Most USB preparation attempts made when the device shows no interface.
    static constexpr int MaxUsbAttempts = 3;

private:
    HIDDeviceConnector();
    ~HIDDeviceConnector() override;

    void initUSB();
    void initHID();
    void termHID();
    void update_toDevice();
    void sendOutputReport(char byte0, char byte1);
    void onInputReport(quint64 session, const QByteArray& report);
    void onDeviceRemoved(quint64 session);
    void resetLink();

    struct Private;
    std::unique_ptr<Private> d;
};
