// Gauge input reports, including short and over-long ones and zero-point changes between them.
// Every report of two bytes or more must give a well-formed reading text that reads back as the
// value it stands for.
#include "core/base/NumericText.h"
#include "device/GaugeBackend.h"
#include "device/HIDDeviceConnector.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// No device behind the connector: nothing here may reach the USB or HID layer.
class NoGauge : public GaugeBackend
{
public:
    UsbPreparation prepareUsb() override { return {}; }
    HidOpening openHid(quint64) override { return {}; }
    void sendOutputReport(const QByteArray&) override {}
    void closeHid() override {}
};

// One connector for the whole run: its sign carry-over and zero point go on from input to input.
HIDDeviceConnector* fuzzedConnector = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    static HIDDeviceConnector connector;
    connector.setBackend(std::make_unique<NoGauge>());
    fuzzedConnector = &connector;
    return 0;
}

// Each step: one control byte (low nibble: report length 0..15; bit 4: take the current value
// as zero point before the report), then that many report bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QRegularExpression readingShape(QStringLiteral("^-?[0-9]+\\.[0-9]{2}$"));
    HIDDeviceConnector& connector = *fuzzedConnector;
    size_t at = 0;
    while (at < size) {
        const uint8_t control = data[at++];
        const size_t length = std::min<size_t>(control & 0x0F, size - at);
        if (control & 0x10)
            connector.updateDataOffset();
        const QByteArray report(reinterpret_cast<const char*>(data + at), qsizetype(length));
        at += length;

        const QString text = connector.handleInputReport(report);
        if (length < 2) {
            if (!text.isEmpty())
                std::abort();
            continue;
        }
        if (!readingShape.match(text).hasMatch())
            std::abort();
        const double expected =
            std::trunc(connector.receivedValue() - connector.receivedValueOffset());
        if (std::fabs(connector.receivedValue()) > 32767)
            std::abort(); // 15 bits of magnitude
        if (std::llround(NumericText::leadingDouble(text) * 100) != std::llround(expected))
            std::abort();
    }
    return 0;
}
