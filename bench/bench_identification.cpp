// Ranking a catalogue against every property the identification takes, colour and phenomenon
// included. The goal: 10,000 rows ranked in under 2 ms.
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/StoneOptics.h"
#include "core/identify/Identification.h"

#include <benchmark/benchmark.h>

namespace {

// The shipped catalogue repeated up to n rows, with its optical data.
std::vector<Identification::PreparedStone> preparedRows(std::size_t n)
{
    const Catalogue catalogue;
    const OpticsTable optics;
    const std::vector<Identification::PreparedStone> shipped =
        Identification::prepare(catalogue.gemstones(), optics);
    std::vector<Identification::PreparedStone> rows;
    rows.reserve(n);
    while (rows.size() < n)
        rows.push_back(shipped[rows.size() % shipped.size()]);
    return rows;
}

Identification::Input everyProperty()
{
    Identification::Input input;
    input.dimensions =
        Identification::DimensionMeasurement{ShapeType::Oval, 8.0f, 6.0f, 4.0f, 1.63f};
    input.sg = 4.00;
    input.hydrostatic = Identification::Hydrostatic{1.63, 1.22};
    input.refractiveIndices = {1.762, 1.770};
    input.birefringence = 0.008;
    input.opticCharacter = OpticCharacter::Uniaxial;
    input.hardness = 9;
    input.colours = {ColourFamily::Blue, ColourFamily::Violet};
    input.phenomena = {OpticalPhenomenon::ColourChange};
    return input;
}

void BM_RankEveryProperty(benchmark::State& state)
{
    const auto rows = preparedRows(std::size_t(state.range(0)));
    const Identification::Input input = everyProperty();
    for (auto _ : state) {
        auto ranked = Identification::rank(input, rows);
        benchmark::DoNotOptimize(ranked.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RankEveryProperty)->Arg(163)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Preparing the figures (text to numbers) happens once per catalogue; shown for scale.
void BM_Prepare(benchmark::State& state)
{
    const Catalogue catalogue;
    const OpticsTable optics;
    catalogue.gemstones();
    optics.rows();
    for (auto _ : state) {
        auto prepared = Identification::prepare(catalogue.gemstones(), optics);
        benchmark::DoNotOptimize(prepared.data());
    }
}
BENCHMARK(BM_Prepare)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
