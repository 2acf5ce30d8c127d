// The dictionary's searches and the S.G. matching over a 10,000-stone catalogue, as the screens
// call them (on the catalogue, whose ranges are read once). bench_obvious runs the same searches
// as plain loops over the same stones.
#include "BenchFixtures.h"

#include "core/catalogue/Catalogue.h"
#include "core/catalogue/DictionaryFilter.h"
#include "core/catalogue/GemstoneMatching.h"

#include <benchmark/benchmark.h>

namespace {

const Catalogue& catalogue()
{
    static const Catalogue stones(BenchFixtures::spreadCatalogue());
    return stones;
}

// Arg 0: S.G. 3.68; 1: names beginning with "stone 01".
void dictionaryFilter10000(benchmark::State& state)
{
    const bool byName = state.range(0) == 1;
    const QString type = byName ? QStringLiteral("Name") : QStringLiteral("S.G.");
    const QString value = byName ? QStringLiteral("stone 01") : QStringLiteral("3.68");
    benchmark::DoNotOptimize(DictionaryFilter::filter(catalogue(), type, value)); // ranges read
    for (auto _ : state)
        benchmark::DoNotOptimize(DictionaryFilter::filter(catalogue(), type, value));
}
BENCHMARK(dictionaryFilter10000)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void matching10000(benchmark::State& state)
{
    benchmark::DoNotOptimize(GemstoneMatching::matchCatalogue(QStringLiteral("3.68"), catalogue()));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            GemstoneMatching::matchCatalogue(QStringLiteral("3.68"), catalogue()));
}
BENCHMARK(matching10000)->Unit(benchmark::kMicrosecond);

// The first search after start-up also reads every stone's ranges.
void firstFilterBySg10000(benchmark::State& state)
{
    const QList<Gemstone> stones = BenchFixtures::spreadCatalogue();
    for (auto _ : state) {
        const Catalogue fresh(stones);
        benchmark::DoNotOptimize(
            DictionaryFilter::filter(fresh, QStringLiteral("S.G."), QStringLiteral("3.68")));
    }
}
BENCHMARK(firstFilterBySg10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
