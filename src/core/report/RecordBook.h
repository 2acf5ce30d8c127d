#pragma once

#include "core/report/Record.h"
#include "core/report/RecordStaging.h"

#include <QList>
#include <QModelIndex>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QLockFile;
class QSqlDatabase;
class QSqlError;
class QSqlQuery;
class RecordBookCompaction;
class RecordBookRows;
class RecordListModel;

// The record book: the report between saves, kept in one SQLite file so that a crash, a power
// cut or a killed session loses no measured stone. Once open it mirrors every change of the
// record list (add, remove, clear, import, heading) as one committed transaction, made before
// the views of the list hear of the change.
//
// A book that cannot be used never stops the application: the user is told once, and the report
// goes on in memory as it did before there was a book. One book serves one running application:
// a second one finds it locked and keeps its report in memory.
class RecordBook : public QObject
{
    Q_OBJECT

public:
    // Raised by a migration step whenever the layout of the file changes. 3 added each record's
    // register number. Books written by earlier versions may also hold the stone register's
    // tables: the book leaves them alone (the register now has a file of its own).
    static constexpr int schemaVersion = 3;

    enum class Status {
        Closed, // never opened, or closed after a clean end of the session
        Open,
        InUse,  // another running application holds the book
        Failed, // could not be opened or written; the report lives in memory
    };

    explicit RecordBook(QObject* parent = nullptr);
    ~RecordBook() override;

    // records.sqlite in the user's data folder; the simulated gauge keeps its demonstrations
    // in a book of its own beside it.
    static QString defaultPath(bool simulatedGauge);

    // Opens (or creates) the book at the path. Records that were never saved to a report file
    // are put into the model, as unsaved; otherwise the book starts from the model as it is.
    // From then on the book follows the model. False, with the user told, when the book cannot
    // be used.
    bool open(const QString& path, RecordListModel& model);
    // Leaves nothing to restore (a clean quit: the report was saved or discarded) and closes.
    void endSession();
    void close();

    Status status() const { return m_status; }
    bool isOpen() const { return m_status == Status::Open; }
    const QString& path() const { return m_path; }
    // Unsaved records found in the book when it was opened.
    int restoredCount() const { return m_restoredCount; }
    // Those records themselves, as the model holds them; the saved ones beside them are not.
    const QList<RecordPtr>& restoredRecords() const { return m_restoredRecords; }
    // Where a damaged book was moved aside, empty when none was.
    const QString& setAsidePath() const { return m_setAsidePath; }
    // What the user was told when the book could not be used.
    const QString& problem() const { return m_problem; }
    // Unsaved records the book held when last written that were not found in it when opened.
    int missingCount() const { return m_missingCount; }

    // For writing a large import ahead, off the window's thread (see RecordStaging); empty
    // while the book is not open.
    std::shared_ptr<RecordStaging> staging() const { return m_staging; }
    // The next change that replaces the report with exactly these records takes the staged rows
    // over instead of writing them; any other change writes as always.
    void adoptStaged(RecordStaging::Staged staged) { m_adopted = std::move(staged); }
    // Staged rows that no change will take (the user declined the import) are removed.
    void discardStaged();

private:
    struct Contents
    {
        QString heading;
        QList<RecordPtr> records;
        QList<double> keys;
        int unsavedCount = 0;
        QList<RecordPtr> unsaved;
    };
    enum class Outcome { Ok, Corrupt, Failed };
    // What could be read from a damaged book.
    struct Salvage
    {
        Contents contents;
        bool complete = true; // every page that was tried could be read
    };

    Outcome openDatabase(Contents& contents);
    // Brings the open database of a book (or a new file) to schemaVersion in one transaction.
    // Empty when done, otherwise the reason.
    static QString upgradeLayout(QSqlDatabase& db);
    static QSqlError upgrade(QSqlDatabase& db);
    Outcome load(Contents& contents);
    Outcome failedWith(const QSqlError& error);
    QString moveAside();
    Salvage salvage(const QString& damagedPath);
    QString salvageText(const Salvage& salvaged) const;
    void closeDatabase();
    // The sidecar beside the book holds how many unsaved records it last committed, so that a
    // book cut short or a journal removed after a crash is noticed rather than passed over.
    QString countPath() const;
    int lastCommittedUnsaved() const;
    void writeUnsavedCount(int count);
    bool countUnsaved(int& count);
    void warnOfLoss(int expected, int found);
    void fail(Status status, const QString& reason);

    void attach(RecordListModel& model);
    void rowsInserted(const QModelIndex& parent, int first, int last);
    void rowsRemoved(const QModelIndex& parent, int first, int last);
    void modelReset();
    void headingChanged(const QString& heading);
    void markSaved();
    void clearLeftBehind();

    // One transaction around the change; a failure rolls back and leaves the book.
    template <typename Change> void commit(Change&& change);
    bool insertRow(RecordBookRows& rows, int row, const Record& record, bool saved);
    bool writeAll();
    enum class Takeover { Taken, Missing, Failed };
    Takeover takeStaged(const QString& token);
    bool renumber();

    QString m_connection;
    QString m_path;
    Status m_status = Status::Closed;
    int m_restoredCount = 0;
    QList<RecordPtr> m_restoredRecords;
    int m_missingCount = 0;
    QString m_setAsidePath;
    QString m_problem;
    QString m_error;
    // Left after a failed write, holding records the report has since kept in memory only.
    bool m_leftBehind = false;
    // What the sidecar holds, -1 when unknown.
    int m_committedUnsaved = -1;
    std::unique_ptr<QLockFile> m_lock;
    std::shared_ptr<RecordStaging> m_staging;
    // Gives free space back after large changes, in books that allow it.
    std::unique_ptr<RecordBookCompaction> m_compaction;
    std::optional<RecordStaging::Staged> m_adopted;
    // Set by a change that knows how many unsaved rows it left, for the count after it.
    std::optional<int> m_knownUnsaved;
    RecordListModel* m_model = nullptr;
    // The order key of each row of the model, in row order.
    QList<double> m_keys;
};
