#include "core/DictionaryFilter.h"
#include "core/GemstoneMatching.h"
#include "core/SgEstimator.h"
#include "core/WeightEstimator.h"

#include <benchmark/benchmark.h>

namespace {

// A catalogue of 10,000 stones with S.G. ranges spread over 1.00 to 8.00.
const QList<Gemstone>& largeCatalogue()
{
    static const QList<Gemstone> stones = [] {
        QList<Gemstone> list;
        list.reserve(10000);
        for (int i = 0; i < 10000; ++i) {
            const double lo = 1.0 + (i % 700) / 100.0;
            Gemstone stone;
            stone.StoneID = QString::number(i + 1);
            stone.StoneName = QStringLiteral("Stone %1").arg(i, 5, 10, QLatin1Char('0'));
            stone.SgAverage = QString::number(lo + 0.05, 'f', 2);
            stone.SgRange = QStringLiteral("%1 - %2").arg(lo, 0, 'f', 2).arg(lo + 0.1, 0, 'f', 2);
            stone.Ri = QStringLiteral("1.5%1-1.6%1").arg(i % 10);
            stone.Hardness = QString::number(1 + i % 10);
            list.append(stone);
        }
        return list;
    }();
    return stones;
}

void weightCalculation(benchmark::State& state)
{
    WeightInput input;
    input.shape = makeWeightShapes().at(int(ShapeType::Oval));
    Gemstone garnet;
    garnet.StoneName = QStringLiteral("Garnet");
    garnet.SgAverage = QStringLiteral("4.00");
    input.stone = garnet;
    input.length = input.lengthField = QStringLiteral("8.0");
    input.width = input.widthField = QStringLiteral("6.0");
    input.depth = input.depthField = QStringLiteral("4.0");
    input.pricePerCarat = QStringLiteral("1250.5");
    for (auto _ : state)
        benchmark::DoNotOptimize(WeightEstimator::calculate(input));
}
BENCHMARK(weightCalculation);

void sgCalculation(benchmark::State& state)
{
    SgInput input;
    input.shape = makeGemstoneShapes().at(int(ShapeType::Oval));
    input.length = input.lengthField = QStringLiteral("8");
    input.width = input.widthField = QStringLiteral("6");
    input.depth = input.depthField = QStringLiteral("4");
    input.weightField = QStringLiteral("1.5");
    for (auto _ : state)
        benchmark::DoNotOptimize(SgEstimator::calculate(input));
}
BENCHMARK(sgCalculation);

void matching10000(benchmark::State& state)
{
    const QList<Gemstone>& catalogue = largeCatalogue();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            GemstoneMatching::matchGemstones(QStringLiteral("3.68"), catalogue));
}
BENCHMARK(matching10000);

void dictionaryFilter10000(benchmark::State& state)
{
    const QList<Gemstone>& catalogue = largeCatalogue();
    const QString type = state.range(0) == 0 ? QStringLiteral("S.G.") : QStringLiteral("Name");
    const QString value = state.range(0) == 0 ? QStringLiteral("3.68") : QStringLiteral("stone 01");
    for (auto _ : state)
        benchmark::DoNotOptimize(DictionaryFilter::filter(catalogue, type, value));
}
BENCHMARK(dictionaryFilter10000)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
