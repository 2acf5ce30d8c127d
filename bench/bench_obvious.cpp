// The same work as the product benchmarks, done the obvious way with stock Qt calls, so that
// bench/run can print how the product code compares. Inputs mirror the product benchmarks.
#include "core/Gemstone.h"

#include <QFile>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

#include <benchmark/benchmark.h>

namespace {

QString catalogueText(int rows)
{
    QStringList lines{
        QStringLiteral("StoneID,StoneName,SgAverage,SgMin,SgMax,SgRange,Ri,RiMin,RiMax,"
                       "Hardness,HMin,Hmax,Stonenameusb,SgAverageusb")};
    for (int i = 0; i < rows; ++i) {
        const QString name = QStringLiteral("Stone %1").arg(rows - i, 6, 10, QLatin1Char('0'));
        lines << QStringLiteral(
                     "%1,\"%2\",2.65,2.60,2.70,2.60-2.70,1.544-1.553,1.544,1.553,7,7,7,%2,2.65")
                     .arg(i + 1)
                     .arg(name);
    }
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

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
    const QString text = catalogueText(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(obviousParse(text));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Obvious_ParseCatalogue)->Arg(10000)->Unit(benchmark::kMillisecond);

// The dictionary and matching benchmarks' catalogue: 10,000 stones, S.G. ranges over 1.00 to 8.00.
QList<Gemstone> spreadCatalogue()
{
    QList<Gemstone> list;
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
}

bool obviousInRange(const QString& range, double value)
{
    const QStringList ends = range.split(u'-');
    return ends.size() >= 2 && ends[0].trimmed().toDouble() <= value &&
           value <= ends[1].trimmed().toDouble();
}

void BM_Obvious_FilterByName(benchmark::State& state)
{
    const QList<Gemstone> stones = spreadCatalogue();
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
    const QList<Gemstone> stones = spreadCatalogue();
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
    const QList<Gemstone> stones = spreadCatalogue();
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

QList<QStringList> reportRows(int count)
{
    QList<QStringList> rows;
    for (int i = 0; i < count; ++i) {
        if (i % 2)
            rows.append({QString::number(i + 1), "Sapphire", "Oval", "", "", "", "8.12", "6.05",
                         "4.21", "1.53"});
        else
            rows.append({QString::number(i + 1), "Sapphire", "Round", "", "", "6.50", "", "",
                         "4.21", "1.53"});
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
