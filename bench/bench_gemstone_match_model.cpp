#include "core/catalogue/GemstoneMatchModel.h"
#include "core/catalogue/GemstoneMatchSortModel.h"

#include <QLocale>
#include <QSortFilterProxyModel>

#include <benchmark/benchmark.h>

namespace {

// Matches with S.G. ranges, refractive indices and hardnesses in no particular order.
QList<Gemstone> matches(int count)
{
    QList<Gemstone> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int spread = (i * 7919) % 700;
        Gemstone stone;
        stone.StoneName =
            QStringLiteral("Stone %1").arg(spread * 100 + i % 100, 5, 10, QLatin1Char('0'));
        const double lo = 1.0 + spread / 100.0;
        stone.SgRange = QStringLiteral("%1 - %2").arg(lo, 0, 'f', 2).arg(lo + 0.1, 0, 'f', 2);
        stone.Ri = QStringLiteral("1.5%1-1.6%1").arg(i % 10);
        stone.Hardness = QString::number(1 + spread % 10);
        list.append(stone);
    }
    return list;
}

void setUp(GemstoneMatchSortModel& sorted, GemstoneMatchModel& model)
{
    sorted.setSourceModel(&model);
}

// The stock proxy set up to give the same order.
void setUp(QSortFilterProxyModel& sorted, GemstoneMatchModel& model)
{
    sorted.setSourceModel(&model);
    sorted.setSortRole(GemstoneMatchModel::SortKeyRole);
    sorted.setSortCaseSensitivity(Qt::CaseInsensitive);
    sorted.setSortLocaleAware(true);
}

// A new list of matches shown in a table sorted by a header click: the model reset, the
// re-sort, and the cells of one screenful (40 rows).
template <typename Proxy> void sortedMatches(benchmark::State& state)
{
    const QList<Gemstone> stones = matches(int(state.range(0)));
    const int sortColumn = int(state.range(1));
    GemstoneMatchModel model;
    Proxy sorted;
    setUp(sorted, model);
    sorted.sort(sortColumn);
    for (auto _ : state) {
        model.setGemstones(stones);
        for (int row = 0; row < 40 && row < sorted.rowCount(); ++row) {
            for (int column = 0; column < GemstoneMatchModel::ColumnCount; ++column)
                benchmark::DoNotOptimize(sorted.index(row, column).data());
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void showSortedMatches(benchmark::State& state)
{
    sortedMatches<GemstoneMatchSortModel>(state);
}

// The stock proxy on the same model: the comparison for the figures above.
void BM_Obvious_ShowSortedMatches(benchmark::State& state)
{
    sortedMatches<QSortFilterProxyModel>(state);
}

// Names sorted under a locale with a real collation (bench/run runs in the C locale, where
// names compare as plain texts).
template <typename Proxy> void sortedByNameInLocale(benchmark::State& state)
{
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    sortedMatches<Proxy>(state);
    QLocale::setDefault(QLocale::c());
}

void showSortedMatchesEnUs(benchmark::State& state)
{
    sortedByNameInLocale<GemstoneMatchSortModel>(state);
}

void BM_Obvious_ShowSortedMatchesEnUs(benchmark::State& state)
{
    sortedByNameInLocale<QSortFilterProxyModel>(state);
}

void sortArgs(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"matches", "sortColumn"})
        ->Args({1000, -1})
        ->Args({10000, -1})
        ->Args({10000, GemstoneMatchModel::StoneName})
        ->Args({10000, GemstoneMatchModel::SpecificGravity})
        ->Args({10000, GemstoneMatchModel::Hardness})
        ->Unit(benchmark::kMillisecond);
}
BENCHMARK(showSortedMatches)->Apply(sortArgs);
BENCHMARK(BM_Obvious_ShowSortedMatches)->Apply(sortArgs);
BENCHMARK(showSortedMatchesEnUs)
    ->ArgNames({"matches", "sortColumn"})
    ->Args({10000, GemstoneMatchModel::StoneName})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Obvious_ShowSortedMatchesEnUs)
    ->ArgNames({"matches", "sortColumn"})
    ->Args({10000, GemstoneMatchModel::StoneName})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
