#include "core/estimate/SgEstimator.h"
#include "core/estimate/WeightEstimator.h"

#include <benchmark/benchmark.h>

namespace {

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

} // namespace

BENCHMARK_MAIN();
