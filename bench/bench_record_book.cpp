// The record book's cost. Adding one record commits it to disk (WAL, synchronous=FULL) before
// the table shows it: compared with the bare in-memory append, its median must stay under a
// frame (16 ms). Loading a 100,000-record book is the start-up cost of a restored report.
// Wall-clock time: the commit waits for the disk, not for the processor.
#include "BenchFixtures.h"

#include "core/report/RecordBook.h"
#include "core/report/RecordListModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// On the disk the book would use, not in a memory file system.
QString bookFolderTemplate()
{
    return QDir::current().filePath(QStringLiteral("record-book-bench-XXXXXX"));
}

void BM_AddRecordInMemory(benchmark::State& state)
{
    RecordListModel records;
    int i = 0;
    for (auto _ : state)
        records.appendRecord(BenchFixtures::reportRecord(i++));
}
BENCHMARK(BM_AddRecordInMemory)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void BM_AddRecordWithBook(benchmark::State& state)
{
    QTemporaryDir dir(bookFolderTemplate());
    RecordListModel records;
    RecordBook book;
    if (!book.open(dir.filePath(QStringLiteral("records.sqlite")), records)) {
        state.SkipWithError("the record book cannot be opened");
        return;
    }
    int i = 0;
    for (auto _ : state)
        records.appendRecord(BenchFixtures::reportRecord(i++));
}
BENCHMARK(BM_AddRecordWithBook)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_LoadBook(benchmark::State& state)
{
    QTemporaryDir dir(bookFolderTemplate());
    const QString path = dir.filePath(QStringLiteral("records.sqlite"));
    {
        RecordListModel records;
        RecordBook book;
        book.open(path, records);
        QList<RecordPtr> all;
        for (int i = 0; i < state.range(0); ++i)
            all.append(BenchFixtures::reportRecord(i));
        records.replaceAll(all, false); // unsaved, so every start restores them
    }
    for (auto _ : state) {
        RecordListModel records;
        RecordBook book;
        book.open(path, records);
        if (records.rowCount() != state.range(0))
            state.SkipWithError("the book did not restore every record");
    }
}
BENCHMARK(BM_LoadBook)
    ->Arg(100000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // the SQL driver is a plugin
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
