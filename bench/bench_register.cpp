// The stone register at scale. A register of 1,000,000 stones (GEMGAUGE_BENCH_REGISTER_STONES
// to change it) is built once per run, or kept in GEMGAUGE_BENCH_REGISTER_FILE and used again;
// against it a search answers what the Stones list needs first (the count as far as the list counts
// and the first page) and must stay within 50 ms, and adding a stone with its commit within 16 ms
// (median); the window's thread is never blocked by the register for more than 50 ms while the
// list and an import run on its worker. Export and import of 100,000 stones leave their files in
// GEMGAUGE_BENCH_FILES for the Python csv and json comparison. Wall-clock time throughout.
#include "core/register/RegisterClient.h"
#include "core/register/RegisterFactory.h"
#include "core/register/StoneListModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

const QStringList species{
    "Corundum",  "Beryl",         "Quartz",   "Spinel",   "Garnet",   "Tourmaline", "Topaz",
    "Zircon",    "Chrysoberyl",   "Feldspar", "Opal",     "Jadeite",  "Nephrite",   "Peridot",
    "Diamond",   "Tanzanite",     "Apatite",  "Iolite",   "Kyanite",  "Sphene",     "Andalusite",
    "Danburite", "Fluorite",      "Pearl",    "Amber",    "Coral",    "Turquoise",  "Lapis lazuli",
    "Malachite", "Rhodochrosite", "Sodalite", "Hematite", "Pyrite",   "Sinhalite",  "Taaffeite",
    "Benitoite", "Scapolite",     "Prehnite", "Diopside", "Enstatite"};
const QStringList colours{"blue",   "red",        "pink",   "yellow",         "green",
                          "violet", "orange",     "brown",  "white",          "black",
                          "grey",   "colourless", "purple", "pinkish orange", "greenish blue",
                          "golden", "teal",       "lilac"};
const QStringList words{"inclusion", "silk",    "feather", "window",  "culet",   "girdle",
                        "chip",      "abraded", "parcel",  "lot",     "memo",    "client",
                        "Ceylon",    "Burma",   "Mogok",   "Umba",    "Tunduru", "Kashmir",
                        "Montana",   "Songea",  "heat",    "fissure", "needle",  "crystal"};

Stone benchStone(quint32 i)
{
    // A fixed walk through the lists: the same register on every run.
    const quint32 h = i * 2654435761u;
    Stone stone;
    stone.species = species.at(int(h % species.size()));
    stone.variety = (h >> 8) % 3 ? QString() : stone.species + QStringLiteral(" var.");
    stone.colour = colours.at(int((h >> 4) % colours.size()));
    stone.shape = ShapeType(int((h >> 12) % 9));
    stone.length = {4.0 + (h % 800) / 100.0, MeasureSource::Gauge};
    stone.width = {3.0 + (h % 500) / 100.0, MeasureSource::Gauge};
    stone.depth = {2.0 + (h % 300) / 100.0, MeasureSource::Gauge};
    stone.estimatedWeightMct = 100 + qint64(h % 9900);
    if (h % 2)
        stone.scaleWeightMct = *stone.estimatedWeightMct + qint64(h % 50);
    stone.treatment = Treatment(int((h >> 16) % 9));
    stone.riLow = 1.5 + (h % 300) / 1000.0;
    stone.riHigh = *stone.riLow + 0.008;
    stone.sg = 2.5 + (h % 200) / 100.0;
    stone.sgMethod = SgMethod::Hydrostatic;
    stone.comments = words.at(int((h >> 3) % words.size())) + QLatin1Char(' ') +
                     words.at(int((h >> 7) % words.size()));
    stone.measuredBy = QStringLiteral("bench %1").arg(h % 4);
    // Added over five years, one after another, as a register grows.
    stone.created = QDateTime(QDate(2021, 1, 1), QTime(0, 0), Qt::UTC).addSecs(qint64(i) * 157);
    stone.pricePerCaratMinor = qint64(h % 100000);
    stone.currency = QStringLiteral("EUR");
    return stone;
}

// Large registers are made in the build folder (bench/run's results, else beside this program),
// never in whatever folder the benchmark was started from.
QString benchFolder()
{
    const QString files = qEnvironmentVariable("GEMGAUGE_BENCH_FILES");
    return files.isEmpty() ? QCoreApplication::applicationDirPath() : files;
}

QString folderTemplate()
{
    return QDir(benchFolder()).filePath(QStringLiteral("register-bench-XXXXXX"));
}

int largeCount()
{
    bool ok = false;
    const int count = qEnvironmentVariableIntValue("GEMGAUGE_BENCH_REGISTER_STONES", &ok);
    return ok && count > 0 ? count : 1000000;
}

bool fill(StoneRegister& stones, int count)
{
    constexpr int batch = 10000;
    for (int start = 0; start < count; start += batch) {
        QList<Stone> list;
        for (int i = start; i < std::min(count, start + batch); ++i)
            list << benchStone(quint32(i));
        if (!stones.addAll(list, QStringLiteral("bench")))
            return false;
    }
    return true;
}

// The large register, built on first use and kept for the run (or beyond it, in the named file).
struct Large
{
    QTemporaryDir dir{folderTemplate()};
    QString path;
    std::unique_ptr<StoneRegister> stones;
    bool ok = false;
};
Large& large()
{
    static Large* made = [] {
        auto* l = new Large;
        const QString kept = qEnvironmentVariable("GEMGAUGE_BENCH_REGISTER_FILE");
        const QString path =
            kept.isEmpty() ? l->dir.filePath(QStringLiteral("register.sqlite")) : kept;
        l->path = path;
        auto opened = RegisterFactory::open(path);
        l->ok = opened.isOpen();
        l->stones = std::move(opened.stones);
        // A kept register is used again while it holds the stones asked for (and the few that
        // earlier runs added), made as this program makes them.
        const int held = l->ok ? l->stones->count({}) : 0;
        const auto probe =
            l->ok ? l->stones->get(l->stones->numberPrefix() + QStringLiteral("-000100"))
                  : std::nullopt;
        const bool same = probe && probe->created == benchStone(99).created;
        if (l->ok && (held < largeCount() || held > largeCount() + 10000 || !same)) {
            l->stones = RegisterFactory::closed(QString());
            QFile::remove(path);
            QFile::remove(path + QStringLiteral("-wal"));
            QFile::remove(path + QStringLiteral("-shm"));
            opened = RegisterFactory::open(path);
            l->ok = opened.isOpen() && fill(*opened.stones, largeCount());
            l->stones = std::move(opened.stones);
        }
        return l;
    }();
    return *made;
}

// What the list does for a query: count as far as it counts, then the first page. The query
// may change from one iteration to the next, so that nothing the register keeps of the one
// before (counts, matches) serves the next.
void listQuery(benchmark::State& state, const std::function<StoneQuery(int)>& queryNumber)
{
    Large& l = large();
    if (!l.ok) {
        state.SkipWithError("the register could not be built");
        return;
    }
    static int asked = 0; // on through the repetitions
    int found = 0;
    for (auto _ : state) {
        const StoneQuery query = queryNumber(asked++);
        found = l.stones->countUpTo(query, StoneListModel::defaultCountStep + 1);
        benchmark::DoNotOptimize(l.stones->search(query, 0, StoneListModel::pageSize));
    }
    state.counters["counted"] = found;
    state.counters["stones"] = largeCount();
}
void listQuery(benchmark::State& state, const StoneQuery& query)
{
    listQuery(state, [&](int) { return query; });
}

// Scrolling on: the page after the 256th one of the query, from the last row of the one above.
void nextPage(benchmark::State& state, const StoneQuery& query, bool afterRow)
{
    Large& l = large();
    if (!l.ok) {
        state.SkipWithError("the register could not be built");
        return;
    }
    constexpr int page = StoneListModel::pageSize;
    const QList<StoneRow> above = l.stones->search(query, 255 * page, page);
    if (above.size() != page) {
        state.SkipWithError("the query finds too few stones");
        return;
    }
    for (auto _ : state) {
        const QList<StoneRow> rows = afterRow ? l.stones->searchAfter(query, above.last(), page)
                                              : l.stones->search(query, 256 * page, page);
        if (rows.size() != page)
            state.SkipWithError("a page came short");
    }
}

// The exact count, as gemcalc and the figures before the list counted only so far.
void BM_CountCommonWordExactly(benchmark::State& state)
{
    StoneQuery query;
    query.text = QStringLiteral("corundum");
    int found = 0;
    for (auto _ : state)
        found = large().stones->count(query);
    state.counters["found"] = found;
}
BENCHMARK(BM_CountCommonWordExactly)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_NextPageDeepByWeight(benchmark::State& state)
{
    StoneQuery query;
    query.sortBy = StoneColumn::Weight;
    nextPage(state, query, true);
}
void BM_OffsetPageDeepByWeight(benchmark::State& state)
{
    StoneQuery query;
    query.sortBy = StoneColumn::Weight;
    nextPage(state, query, false);
}
void BM_NextPageDeepByVarietyDescending(benchmark::State& state)
{
    // Two stones in three have no variety: the key column has many equal and empty values.
    StoneQuery query;
    query.sortBy = StoneColumn::Variety;
    query.descending = true;
    nextPage(state, query, true);
}
BENCHMARK(BM_NextPageDeepByWeight)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_OffsetPageDeepByWeight)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_NextPageDeepByVarietyDescending)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_SearchCommonWord(benchmark::State& state)
{
    StoneQuery query;
    query.text = QStringLiteral("corundum");
    listQuery(state, query);
}
BENCHMARK(BM_SearchCommonWord)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_SearchTwoWords(benchmark::State& state)
{
    StoneQuery query;
    query.text = QStringLiteral("blue mogok");
    listQuery(state, query);
}
BENCHMARK(BM_SearchTwoWords)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_SearchNumber(benchmark::State& state)
{
    StoneQuery query;
    query.text = large().stones->numberPrefix() + QStringLiteral("-000123");
    listQuery(state, query);
}
BENCHMARK(BM_SearchNumber)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_FilterSpecies(benchmark::State& state)
{
    StoneQuery query;
    query.filter.species = QStringLiteral("Spinel");
    listQuery(state, query);
}
BENCHMARK(BM_FilterSpecies)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_TextAndFilters(benchmark::State& state)
{
    StoneQuery query;
    query.text = QStringLiteral("silk");
    query.filter.species = QStringLiteral("Corundum");
    query.filter.minWeightMct = 1000;
    query.filter.maxWeightMct = 3000;
    query.sortBy = StoneColumn::Weight;
    query.descending = true;
    listQuery(state, query);
}
BENCHMARK(BM_TextAndFilters)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_TextAndSpecies(benchmark::State& state)
{
    StoneQuery query;
    query.text = QStringLiteral("silk");
    query.filter.species = QStringLiteral("Corundum");
    listQuery(state, query);
}
BENCHMARK(BM_TextAndSpecies)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_TextAndMonth(benchmark::State& state)
{
    // About 17,000 stones of the register were added in that month.
    StoneQuery query;
    query.text = QStringLiteral("silk");
    query.filter.createdFrom = QDate(2024, 3, 1);
    query.filter.createdTo = QDate(2024, 3, 31);
    query.sortBy = StoneColumn::Created;
    query.descending = true;
    listQuery(state, query);
}
BENCHMARK(BM_TextAndMonth)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_TextAndYear(benchmark::State& state)
{
    // A fifth of the register: too many stones to narrow the words by.
    StoneQuery query;
    query.text = QStringLiteral("silk");
    query.filter.createdFrom = QDate(2024, 1, 1);
    query.filter.createdTo = QDate(2024, 12, 31);
    listQuery(state, query);
}
BENCHMARK(BM_TextAndYear)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The same kinds of search, each time with other words and species or dates: a search typed
// anew rather than asked again.
void BM_TextAndFiltersFresh(benchmark::State& state)
{
    listQuery(state, [](int i) {
        StoneQuery query;
        query.text = words.at(i % words.size());
        query.filter.species = species.at((i / words.size()) % species.size());
        query.filter.minWeightMct = 1000;
        query.filter.maxWeightMct = 3000;
        query.sortBy = StoneColumn::Weight;
        query.descending = true;
        return query;
    });
}
BENCHMARK(BM_TextAndFiltersFresh)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_TextAndSpeciesFresh(benchmark::State& state)
{
    listQuery(state, [](int i) {
        StoneQuery query;
        query.text = words.at(i % words.size());
        query.filter.species = species.at((i / words.size()) % species.size());
        return query;
    });
}
BENCHMARK(BM_TextAndSpeciesFresh)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_TextAndMonthFresh(benchmark::State& state)
{
    listQuery(state, [](int i) {
        StoneQuery query;
        query.text = words.at(i % words.size());
        query.filter.createdFrom = QDate(2023, 1, 1).addDays(i % 700);
        query.filter.createdTo = query.filter.createdFrom.addDays(30);
        query.sortBy = StoneColumn::Created;
        query.descending = true;
        return query;
    });
}
BENCHMARK(BM_TextAndMonthFresh)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_ListAllSortedByWeight(benchmark::State& state)
{
    StoneQuery query;
    query.sortBy = StoneColumn::Weight;
    listQuery(state, query);
}
BENCHMARK(BM_ListAllSortedByWeight)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_AddStoneToLargeRegister(benchmark::State& state)
{
    Large& l = large();
    if (!l.ok) {
        state.SkipWithError("the register could not be built");
        return;
    }
    quint32 i = 5000000;
    for (auto _ : state) {
        Stone stone = benchStone(i++);
        if (!l.stones->add(stone, QStringLiteral("bench")))
            state.SkipWithError("a stone could not be added");
    }
}
BENCHMARK(BM_AddStoneToLargeRegister)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_OpenLargeRegister(benchmark::State& state)
{
    Large& l = large();
    if (!l.ok) {
        state.SkipWithError("the register could not be built");
        return;
    }
    for (auto _ : state) {
        if (!RegisterFactory::open(l.path).isOpen())
            state.SkipWithError("the register could not be opened");
    }
}
BENCHMARK(BM_OpenLargeRegister)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// 100,000 stones out and back in, through a file as the command line does.
void exchange(benchmark::State& state, ExchangeFormat format, bool import)
{
    constexpr int count = 100000;
    QTemporaryDir dir(folderTemplate());
    const auto opened = RegisterFactory::open(dir.filePath(QStringLiteral("source.sqlite")));
    StoneRegister& source = *opened.stones;
    if (!opened.isOpen() || !fill(source, count)) {
        state.SkipWithError("the register could not be built");
        return;
    }
    const QString folder =
        qEnvironmentVariableIsSet("GEMGAUGE_BENCH_FILES") ? benchFolder() : dir.path();
    const QString path = QDir(folder).filePath(
        format == ExchangeFormat::Csv         ? QStringLiteral("register-100k.csv")
        : format == ExchangeFormat::JsonLines ? QStringLiteral("register-100k.jsonl")
                                              : QStringLiteral("register-100k.gemarchive"));
    int round = 0;
    for (auto _ : state) {
        if (!import) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || !source.exportTo(file, format))
                state.SkipWithError("the export failed");
            continue;
        }
        state.PauseTiming();
        {
            QFile file(path);
            if (round == 0 && (!file.open(QIODevice::WriteOnly) || !source.exportTo(file, format)))
                state.SkipWithError("the export failed");
        }
        const auto target =
            RegisterFactory::open(dir.filePath(QStringLiteral("target-%1.sqlite").arg(round++)))
                .stones;
        state.ResumeTiming();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const ImportResult result = target->importFrom(file, format, QStringLiteral("bench"));
        if (result.imported != count)
            state.SkipWithError("the import lost stones");
    }
    state.counters["stones"] = count;
}

void BM_ExportCsv100k(benchmark::State& state)
{
    exchange(state, ExchangeFormat::Csv, false);
}
void BM_ExportJsonLines100k(benchmark::State& state)
{
    exchange(state, ExchangeFormat::JsonLines, false);
}
void BM_ImportCsv100k(benchmark::State& state)
{
    exchange(state, ExchangeFormat::Csv, true);
}
void BM_ImportJsonLines100k(benchmark::State& state)
{
    exchange(state, ExchangeFormat::JsonLines, true);
}
// The archive: every stone with its history row, into an empty register.
void BM_ExportArchive100k(benchmark::State& state)
{
    exchange(state, ExchangeFormat::Archive, false);
}
void BM_ImportArchive100k(benchmark::State& state)
{
    exchange(state, ExchangeFormat::Archive, true);
}
BENCHMARK(BM_ExportCsv100k)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ExportJsonLines100k)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ImportCsv100k)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ImportJsonLines100k)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ExportArchive100k)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ImportArchive100k)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// The longest time the window's thread goes without turning its events while the list and an
// import run on the register's worker: what a user feels as a frozen window (goal: 50 ms). A
// timer that wants to fire every millisecond measures the gaps between its turns.
class LongestBlock
{
public:
    LongestBlock()
    {
        m_timer.setInterval(1);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
        m_clock.start();
        m_timer.start();
    }
    double seconds() const { return double(m_longest) / 1e9; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// Turns the events until done() holds, within the bound.
bool turnUntil(const std::function<bool()>& done, qint64 withinMs = 60000)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.hasExpired(withinMs))
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

bool openClient(RegisterClient& client, const QString& path)
{
    bool answered = false, ok = false;
    QObject::connect(&client, &RegisterClient::opened, [&](bool opened, const QString&) {
        answered = true;
        ok = opened;
    });
    client.open(path);
    return turnUntil([&] { return answered; }) && ok;
}

// The Stones list over the large register, as a user uses it: a new query counted, its first
// page, a jump far down, and a text search. The iteration's time is the longest block.
void BM_WindowThreadLongestBlockInTheList(benchmark::State& state)
{
    Large& l = large();
    RegisterClient client;
    if (!l.ok || !openClient(client, l.path)) {
        state.SkipWithError("the register could not be opened");
        return;
    }
    StoneListModel model(client);
    int round = 0;
    for (auto _ : state) {
        StoneQuery query;
        query.sortBy = round % 2 ? StoneColumn::Weight : StoneColumn::Species;
        query.descending = round % 3 == 0;
        query.text = round % 2 ? words.at(round % words.size()) : QString();
        ++round;
        LongestBlock block;
        model.setQuery(query);
        const bool shown =
            turnUntil([&] { return !model.isCounting(); }) &&
            turnUntil([&] { return model.rowCount() == 0 || model.rowAt(0); }) &&
            turnUntil([&] { return model.rowCount() <= 5000 || model.rowAt(5000) != nullptr; });
        if (!shown)
            state.SkipWithError("the list did not fill");
        state.SetIterationTime(block.seconds());
    }
}
BENCHMARK(BM_WindowThreadLongestBlockInTheList)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// 100,000 stones imported from CSV through the register's worker, with its progress.
void BM_WindowThreadLongestBlockInAnImport(benchmark::State& state)
{
    constexpr int count = 100000;
    QTemporaryDir dir(folderTemplate());
    const QString csv = dir.filePath(QStringLiteral("stones.csv"));
    {
        const auto opened = RegisterFactory::open(dir.filePath(QStringLiteral("source.sqlite")));
        QFile file(csv);
        if (!opened.isOpen() || !fill(*opened.stones, count) || !file.open(QIODevice::WriteOnly) ||
            !opened.stones->exportTo(file, ExchangeFormat::Csv)) {
            state.SkipWithError("the file could not be made");
            return;
        }
    }
    int round = 0;
    for (auto _ : state) {
        RegisterClient client;
        if (!openClient(client, dir.filePath(QStringLiteral("target-%1.sqlite").arg(round++)))) {
            state.SkipWithError("the register could not be opened");
            return;
        }
        int imported = -1;
        QObject::connect(&client, &RegisterClient::imported,
                         [&](RegisterClient::Request, const ImportResult& result) {
                             imported = result.imported;
                         });
        LongestBlock block;
        client.importFile(csv, ExchangeFormat::Csv, QStringLiteral("bench"));
        // A loaded machine takes minutes over it: what is measured is the window meanwhile.
        if (!turnUntil([&] { return imported >= 0; }, 600000) || imported != count)
            state.SkipWithError("the import lost stones");
        state.SetIterationTime(block.seconds());
    }
}
BENCHMARK(BM_WindowThreadLongestBlockInAnImport)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
