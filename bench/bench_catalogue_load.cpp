#include "BenchFixtures.h"

#include "core/catalogue/CatalogueLoader.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace {

void BM_ParseCatalogue(benchmark::State& state)
{
    const QString text = BenchFixtures::catalogueText(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(CatalogueLoader::parse(text));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParseCatalogue)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_LoadCatalogueFromUtf8(benchmark::State& state)
{
    const QByteArray data = BenchFixtures::catalogueText(int(state.range(0))).toUtf8();
    for (auto _ : state)
        benchmark::DoNotOptimize(CatalogueLoader::loadFromData(data));
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_LoadCatalogueFromUtf8)->Arg(10000)->Unit(benchmark::kMillisecond);

// The whole load as the application does it: open, read, decode, split, sort. The file is written
// where bench/run asks (GEMGAUGE_BENCH_FILES) so that Python's csv module reads the same bytes.
// Loads in fresh memory (the load at start-up) and in memory kept from the previous turn (the
// conditions of Python's timing loop), see BenchFixtures::FreedMemory.
template <BenchFixtures::FreedMemory policy> void loadCatalogueFile(benchmark::State& state)
{
    BenchFixtures::setFreedMemory(policy);
    QTemporaryDir scratch;
    const QString path = BenchFixtures::sharedFilePath(
        scratch.path(), QStringLiteral("catalogue-%1.csv").arg(state.range(0)));
    {
        QFile file(path);
        const QByteArray data = BenchFixtures::catalogueText(int(state.range(0))).toUtf8();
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

void BM_LoadCatalogueFileFreshMemory(benchmark::State& state)
{
    loadCatalogueFile<BenchFixtures::FreedMemory::Returned>(state);
}
BENCHMARK(BM_LoadCatalogueFileFreshMemory)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_LoadCatalogueFile(benchmark::State& state)
{
    loadCatalogueFile<BenchFixtures::FreedMemory::Kept>(state);
}
BENCHMARK(BM_LoadCatalogueFile)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
