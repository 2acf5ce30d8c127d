// Report file writing and reading, and the record list model, at 100,000 records.
#include "BenchFixtures.h"

#include "core/report/RecordListModel.h"
#include "core/report/ReportFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const QString separator = QStringLiteral(",");

void BM_SaveReport(benchmark::State& state)
{
    const QList<RecordPtr> records = BenchFixtures::reportRecords(int(state.range(0)));
    QTemporaryDir dir;
    const QString path = dir.filePath("report.csv");
    for (auto _ : state) {
        const QString text = ReportFile::makeCSVText(records, RecordListModel::columnTitles(),
                                                     std::nullopt, separator);
        if (!ReportFile::saveCSV(path, text).ok)
            state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveReport)->Arg(100000)->Unit(benchmark::kMillisecond);

// The file is left where bench/run asks (GEMGAUGE_BENCH_FILES) so that Python's csv module and
// cat read the same bytes. Imports in fresh memory (the first import of a session) and in memory
// kept from the previous turn (the conditions of Python's timing loop), see
// BenchFixtures::FreedMemory.
template <BenchFixtures::FreedMemory policy> void importReport(benchmark::State& state)
{
    BenchFixtures::setFreedMemory(policy);
    QTemporaryDir dir;
    const QString path = BenchFixtures::sharedFilePath(
        dir.path(), QStringLiteral("report-%1.csv").arg(state.range(0)));
    ReportFile::saveCSV(
        path, ReportFile::makeCSVText(BenchFixtures::reportRecords(int(state.range(0))),
                                      RecordListModel::columnTitles(), std::nullopt, separator));
    for (auto _ : state) {
        const auto result = ReportFile::importCSV(path, RecordListModel::columnTitles(), separator);
        if (result.records.size() != state.range(0))
            state.SkipWithError("wrong record count");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ImportReportFreshMemory(benchmark::State& state)
{
    importReport<BenchFixtures::FreedMemory::Returned>(state);
}
BENCHMARK(BM_ImportReportFreshMemory)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ImportReport(benchmark::State& state)
{
    importReport<BenchFixtures::FreedMemory::Kept>(state);
}
BENCHMARK(BM_ImportReport)->Arg(100000)->Unit(benchmark::kMillisecond);

// A hostile 50 MB file of random bytes: the import must stay linear.
void BM_ImportRandomBytes(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("noise.csv");
    {
        QByteArray noise(qsizetype(state.range(0)) << 20, Qt::Uninitialized);
        quint32 x = 2463534242u;
        for (char& c : noise) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            c = char(x);
        }
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(noise) != noise.size())
            state.SkipWithError("could not write the input");
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ReportFile::importCSV(path, RecordListModel::columnTitles(), separator).ok);
    state.SetBytesProcessed(state.iterations() * (state.range(0) << 20));
}
BENCHMARK(BM_ImportRandomBytes)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_ModelAppend(benchmark::State& state)
{
    const QList<RecordPtr> records = BenchFixtures::reportRecords(int(state.range(0)));
    for (auto _ : state) {
        RecordListModel model;
        for (const RecordPtr& record : records)
            model.appendRecord(record);
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ModelAppend)->Arg(100000)->Unit(benchmark::kMillisecond);

// What the table asks for when it paints a screenful of 40 rows at the end of a long list.
void BM_ModelPresentScreenful(benchmark::State& state)
{
    RecordListModel model;
    model.replaceAll(BenchFixtures::reportRecords(int(state.range(0))));
    const int first = model.rowCount() - 40;
    for (auto _ : state) {
        for (int row = first; row < model.rowCount(); ++row)
            for (int column = 0; column < model.columnCount(); ++column)
                benchmark::DoNotOptimize(model.data(model.index(row, column)));
    }
    state.SetItemsProcessed(state.iterations() * 40);
}
BENCHMARK(BM_ModelPresentScreenful)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_ModelRemoveFirstRow(benchmark::State& state)
{
    const QList<RecordPtr> records = BenchFixtures::reportRecords(int(state.range(0)));
    RecordListModel model;
    model.replaceAll(records);
    for (auto _ : state) {
        model.removeRecordAt(0);
        state.PauseTiming();
        model.appendRecord(records.first());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ModelRemoveFirstRow)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
