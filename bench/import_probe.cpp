// The window's import of one report file, start to end, for bench/run's memory figures: the
// report screen reads the file and writes it into the record book on its worker, and the list
// takes the records. Prints the record count, the time, the window's longest wait and the
// book's size; the peak memory is read by the caller from the process's own accounting.
// With --then-clear it then clears the report, as a user does after a large import, and waits
// for the book to give the space back: the time, the window's longest wait meanwhile and the
// book's size after.
//   import_probe FILE [--then-clear]
#include "core/app/AppEvents.h"
#include "core/app/DimensionValues.h"
#include "core/report/RecordBook.h"
#include "core/report/RecordListModel.h"
#include "ui/report/ReportScreen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const bool thenClear = arguments.size() == 3 && arguments.at(2) == u"--then-clear";
    if (arguments.size() != 2 && !thenClear) {
        QTextStream(stderr) << "usage: import_probe FILE [--then-clear]\n";
        return 2;
    }
    QTemporaryDir dir;
    RecordListModel records;
    RecordBook book;
    if (!book.open(dir.filePath(QStringLiteral("records.sqlite")), records)) {
        QTextStream(stderr) << "import_probe: the record book did not open\n";
        return 1;
    }
    DimensionValues dimensions;
    AppEvents events;
    ReportScreen screen(records, dimensions, events);
    screen.setRecordBook(&book);
    screen.showImportProgress = [](int) {};
    screen.confirmPartialImport = [](const QString&) { return true; };
    // The window's longest wait: the largest gap between ticks of a timer that asks for one
    // every 10 ms while the import runs.
    QElapsedTimer tick;
    qint64 longestStall = 0;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { longestStall = std::max(longestStall, tick.restart()); });
    QElapsedTimer clock;
    clock.start();
    tick.start();
    ticker.start();
    const bool ok = screen.importCSV(arguments.at(1));
    longestStall = std::max(longestStall, tick.elapsed());
    ticker.stop();
    const qint64 ms = clock.elapsed();
    QTextStream(stdout) << "import_probe records=" << records.rowCount() << " ms=" << ms
                        << " longest_stall_ms=" << longestStall
                        << " book_bytes=" << QFileInfo(book.path()).size() << " ok=" << ok << "\n";
    if (ok && thenClear) {
        // The book's own files: the journal holds the latest pages until they are copied back.
        const auto bytes = [&] {
            return QFileInfo(book.path()).size() +
                   QFileInfo(book.path() + QStringLiteral("-wal")).size();
        };
        const qint64 before = bytes();
        clock.restart();
        tick.restart();
        longestStall = 0;
        ticker.start();
        records.replaceAll({}, true);
        // Given back once the book has been quiet for a while, a step at a time.
        QTimer watch;
        watch.setInterval(50);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (bytes() < before / 20 || clock.elapsed() > 600000)
                app.quit();
        });
        watch.start();
        app.exec();
        ticker.stop();
        QTextStream(stdout) << "import_probe cleared_bytes_before=" << before
                            << " compacted_ms=" << clock.elapsed()
                            << " longest_stall_ms=" << longestStall << " bytes_after=" << bytes()
                            << "\n";
    }
    book.endSession();
    return ok ? 0 : 1;
}
