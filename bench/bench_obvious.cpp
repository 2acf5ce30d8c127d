// The same work as the product benchmarks, done the obvious way with stock Qt calls, so that
// bench/run can print how the product code compares. Inputs mirror the product benchmarks.
#include "BenchFixtures.h"

#include "core/base/Gemstone.h"

#include <QFile>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

#include <benchmark/benchmark.h>

namespace {

QList<Gemstone> obviousParse(const QString& text)
{
    QList<Gemstone> stones;
    const QStringList lines =
        text.split(QRegularExpression(QStringLiteral("[\\n\\r\\v\\f\\x{85}\\x{2028}\\x{2029}]")));
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList f = QString(lines[i]).remove(u'"').split(u',');
        if (f.size() != 14)
            continue;
        stones.append(Gemstone{f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10],
                               f[11], f[12], f[13]});
    }
    std::stable_sort(stones.begin(), stones.end(), [](const Gemstone& a, const Gemstone& b) {
        return a.StoneName < b.StoneName;
    });
    return stones;
}

void BM_Obvious_ParseCatalogue(benchmark::State& state)
{
    const QString text = BenchFixtures::catalogueText(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(obviousParse(text));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Obvious_ParseCatalogue)->Arg(10000)->Unit(benchmark::kMillisecond);

bool obviousInRange(const QString& range, double value)
{
    const QStringList ends = range.split(u'-');
    return ends.size() >= 2 && ends[0].trimmed().toDouble() <= value &&
           value <= ends[1].trimmed().toDouble();
}

void BM_Obvious_FilterByName(benchmark::State& state)
{
    const QList<Gemstone> stones = BenchFixtures::spreadCatalogue();
    for (auto _ : state) {
        QList<Gemstone> found;
        for (const Gemstone& stone : stones)
            if (stone.StoneName.toLower().startsWith(QStringLiteral("stone 01")))
                found.append(stone);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_Obvious_FilterByName)->Unit(benchmark::kMicrosecond);

void BM_Obvious_FilterBySg(benchmark::State& state)
{
    const QList<Gemstone> stones = BenchFixtures::spreadCatalogue();
    for (auto _ : state) {
        QList<Gemstone> found;
        for (const Gemstone& stone : stones)
            if (obviousInRange(stone.SgRange, QStringLiteral("3.68").toDouble()))
                found.append(stone);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_Obvious_FilterBySg)->Unit(benchmark::kMicrosecond);

void BM_Obvious_MatchSg(benchmark::State& state)
{
    const QList<Gemstone> stones = BenchFixtures::spreadCatalogue();
    for (auto _ : state) {
        QList<Gemstone> found;
        const double sg = QStringLiteral("3.68").toDouble();
        for (const Gemstone& stone : stones)
            if (obviousInRange(stone.SgRange, sg))
                found.append(stone);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_Obvious_MatchSg)->Unit(benchmark::kMicrosecond);

void BM_Obvious_ReadingText(benchmark::State& state)
{
    qint32 raw = 0;
    for (auto _ : state) {
        raw = (raw + 1237) & 0x7FFF;
        benchmark::DoNotOptimize(QString::number(raw / 100.0, 'f', 2));
    }
}
BENCHMARK(BM_Obvious_ReadingText);

// The report's records as rows of ten texts (absent fields empty), in report order.
QList<QStringList> reportRows(int count)
{
    QList<QStringList> rows;
    rows.reserve(count);
    for (const RecordPtr& record : BenchFixtures::reportRecords(count)) {
        QStringList row;
        for (int f = 0; f < recordFieldCount; ++f)
            row << record->text(RecordField(f));
        rows.append(row);
    }
    return rows;
}

const QStringList titles{"StoneID",    "StoneName",     "Shape",       "Length(mm.)",
                         "Width(mm.)", "Diameter(mm.)", "MaxDia(mm.)", "MinDia(mm.)",
                         "Depth(mm.)", "Weight(ct.)"};

void BM_Obvious_SaveReport(benchmark::State& state)
{
    const QList<QStringList> rows = reportRows(int(state.range(0)));
    QTemporaryDir dir;
    for (auto _ : state) {
        QFile file(dir.filePath("report.csv"));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            state.SkipWithError("open failed");
        QTextStream out(&file);
        out << titles.join(u',') << '\n';
        for (const QStringList& row : rows) {
            for (int f = 0; f < row.size(); ++f)
                out << (f ? "," : "") << "    " << row[f];
            out << '\n';
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Obvious_SaveReport)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Obvious_ImportReport(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("report.csv");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            state.SkipWithError("open failed");
        QTextStream out(&file);
        out << titles.join(u',') << '\n';
        for (const QStringList& row : reportRows(int(state.range(0))))
            out << "    " << row.join(",    ") << '\n';
    }
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("open failed");
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        const QStringList header = lines.first().split(u',');
        QList<QStringList> rows;
        for (int i = 1; i < lines.size(); ++i) {
            QStringList values = QString(lines[i]).remove(u'"').split(u',');
            if (values.size() != header.size())
                continue;
            for (QString& value : values)
                value = value.trimmed();
            rows.append(values);
        }
        if (rows.size() != state.range(0))
            state.SkipWithError("wrong record count");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Obvious_ImportReport)->Arg(100000)->Unit(benchmark::kMillisecond);

// The stock table model a Qt program would reach for first.
void BM_Obvious_ModelAppend(benchmark::State& state)
{
    const QList<QStringList> rows = reportRows(int(state.range(0)));
    for (auto _ : state) {
        QStandardItemModel model(0, 10);
        for (const QStringList& row : rows) {
            QList<QStandardItem*> items;
            for (const QString& value : row)
                items.append(new QStandardItem(value));
            model.appendRow(items);
        }
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Obvious_ModelAppend)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Obvious_ModelPresentScreenful(benchmark::State& state)
{
    QStandardItemModel model(0, 10);
    for (const QStringList& row : reportRows(int(state.range(0)))) {
        QList<QStandardItem*> items;
        for (const QString& value : row)
            items.append(new QStandardItem(value));
        model.appendRow(items);
    }
    const int first = model.rowCount() - 40;
    for (auto _ : state) {
        for (int row = first; row < model.rowCount(); ++row)
            for (int column = 0; column < model.columnCount(); ++column)
                benchmark::DoNotOptimize(model.data(model.index(row, column)));
    }
    state.SetItemsProcessed(state.iterations() * 40);
}
BENCHMARK(BM_Obvious_ModelPresentScreenful)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
