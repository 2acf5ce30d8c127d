#pragma once

#include "core/report/Record.h"

#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

// Records written ahead into the record book, off the window's thread, for a change that will
// replace the whole report with them (an import). They go into a table of their own beside the
// book's records, in short batches on a connection of their own; the change then takes them
// over by renaming that table, instead of writing millions of rows while the window waits.
//
// The book and a staging worker take turns through the gate: each holds it while it writes, and
// the worker steps aside between batches while the window's thread is waiting, so that a change
// made during an import is written within one batch's time.
class RecordStaging
{
public:
    // What was written: the records (shared, not copied), the saved flag they were written with,
    // and a token the book finds in the file beside them.
    struct Staged
    {
        QList<RecordPtr> records;
        bool saved = false;
        QString token;
    };

    class Gate
    {
    public:
        std::unique_lock<std::mutex> forWindow();
        std::unique_lock<std::mutex> forWorker();

    private:
        std::mutex m_mutex;
        std::atomic_int m_windowWaiting{0};
    };

    // The table the records are staged in, and the report entry naming the staging it holds.
    static const QString table;
    static const QString tokenKey;
    // Removes staged rows, if any; writes nothing when there are none.
    static const QString dropTable;

    explicit RecordStaging(const QString& bookPath);

    Gate& gate() { return m_gate; }

    // Any thread. progress(percent) hears how far the writing has gone and returns false to
    // stop it. Nothing when stopped or when the book could not be written; what was staged is
    // then removed again where possible.
    std::optional<Staged> write(const QList<RecordPtr>& records, bool saved,
                                const std::function<bool(int percent)>& progress);

    // Rows per transaction: short enough that a change waiting behind one is not felt.
    static constexpr int batchRows = 20000;

private:
    const QString m_path;
    Gate m_gate;
    std::atomic_int m_runs{0};
};
