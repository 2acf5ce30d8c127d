#include "core/CatalogueLoader.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace {

// A catalogue of `rows` entries with names in reverse order, so the sort has real work to do.
QString generatedCatalogue(int rows)
{
    QStringList lines{
        QStringLiteral("StoneID,StoneName,SgAverage,SgMin,SgMax,SgRange,Ri,RiMin,RiMax,"
                       "Hardness,HMin,Hmax,Stonenameusb,SgAverageusb")};
    lines.reserve(rows + 1);
    for (int i = 0; i < rows; ++i) {
        const QString name = QStringLiteral("Stone %1").arg(rows - i, 6, 10, QLatin1Char('0'));
        lines << QStringLiteral(
                     "%1,\"%2\",2.65,2.60,2.70,2.60-2.70,1.544-1.553,1.544,1.553,7,7,7,%2,2.65")
                     .arg(i + 1)
                     .arg(name);
    }
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void BM_ParseCatalogue(benchmark::State& state)
{
    const QString text = generatedCatalogue(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(CatalogueLoader::parse(text));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParseCatalogue)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_LoadCatalogueFromUtf8(benchmark::State& state)
{
    const QByteArray data = generatedCatalogue(int(state.range(0))).toUtf8();
    for (auto _ : state)
        benchmark::DoNotOptimize(CatalogueLoader::loadFromData(data));
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_LoadCatalogueFromUtf8)->Arg(10000)->Unit(benchmark::kMillisecond);

// The whole load as the application does it: open, read, decode, split, sort. The file is written
// where bench/run asks (GEMGAUGE_BENCH_FILES) so that Python's csv module reads the same bytes.
void BM_LoadCatalogueFile(benchmark::State& state)
{
    QTemporaryDir scratch;
    const QString folder = qEnvironmentVariable("GEMGAUGE_BENCH_FILES", scratch.path());
    const QString path =
        QDir(folder).filePath(QStringLiteral("catalogue-%1.csv").arg(state.range(0)));
    {
        QFile file(path);
        const QByteArray data = generatedCatalogue(int(state.range(0))).toUtf8();
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(data) != data.size())
            state.SkipWithError("could not write the catalogue");
    }
    for (auto _ : state) {
        const QList<Gemstone> stones = CatalogueLoader::loadFromFile(path);
        if (stones.size() != state.range(0))
            state.SkipWithError("wrong stone count");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadCatalogueFile)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
