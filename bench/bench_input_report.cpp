// Cost of one gauge input report on the main thread: decoding, the reading text and the
// readingReceived signal to one connected receiver.
#include "device/HIDDeviceConnector.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QObject>

#include <benchmark/benchmark.h>

namespace {

void BM_HandleInputReport(benchmark::State& state)
{
    HIDDeviceConnector connector;
    QObject receiver;
    qsizetype seen = 0;
    QObject::connect(&connector, &HIDDeviceConnector::readingReceived, &receiver,
                     [&seen](const QString& reading) { seen += reading.size(); });
    // Alternate a positive and a negative report so that both sign paths are exercised.
    QByteArray positive(HIDDeviceConnector::ReportLength, '\0');
    positive[0] = char(0xD2);
    positive[1] = char(0x04);
    QByteArray negative = positive;
    negative[1] = char(0x84);
    bool flip = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(connector.handleInputReport(flip ? negative : positive));
        flip = !flip;
    }
    benchmark::DoNotOptimize(seen);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HandleInputReport);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
