#include "core/catalogue/CatalogueLoader.h"
#include "core/catalogue/DictionaryFilter.h"
#include "core/catalogue/DictionaryTableModel.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

// The shipped catalogue repeated to 10,000 rows: real names, ranges and identifiers.
const QList<Gemstone>& largeCatalogue()
{
    static const QList<Gemstone> stones = [] {
        const QList<Gemstone> shipped =
            CatalogueLoader::loadFromFile(QString::fromLatin1(CatalogueLoader::shippedPath));
        QList<Gemstone> list;
        list.reserve(10000);
        while (!shipped.isEmpty() && list.size() < 10000)
            list.append(shipped.mid(0, 10000 - list.size()));
        return list;
    }();
    return stones;
}

// What one search costs the table: filter the catalogue, reset the model, format the rows a
// window shows (40 rows of five columns). Arg 0: empty search (all 10,000 rows); 1: S.G. 2.65.
void filterAndShowFirstPage(benchmark::State& state)
{
    const QList<Gemstone>& catalogue = largeCatalogue();
    const QString value = state.range(0) == 0 ? QString() : QStringLiteral("2.65");
    DictionaryTableModel model(QStringLiteral(","));
    if (largeCatalogue().size() != 10000) {
        state.SkipWithError("shipped catalogue not found");
        return;
    }
    for (auto _ : state) {
        model.setGemstones(DictionaryFilter::filter(catalogue, QStringLiteral("S.G."), value));
        const int rows = std::min(40, model.rowCount());
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < DictionaryTableModel::ColumnCount; ++column)
                benchmark::DoNotOptimize(model.data(model.index(row, column)));
        }
    }
}
BENCHMARK(filterAndShowFirstPage)->Arg(0)->Arg(1);

// Every cell of the 10,000 rows: the upper bound of anything that walks the whole table.
void formatEveryCell10000(benchmark::State& state)
{
    DictionaryTableModel model(QStringLiteral(","));
    model.setGemstones(largeCatalogue());
    if (model.rowCount() != 10000) {
        state.SkipWithError("shipped catalogue not found");
        return;
    }
    for (auto _ : state) {
        for (int row = 0; row < model.rowCount(); ++row) {
            for (int column = 0; column < DictionaryTableModel::ColumnCount; ++column)
                benchmark::DoNotOptimize(model.data(model.index(row, column)));
        }
    }
}
BENCHMARK(formatEveryCell10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
