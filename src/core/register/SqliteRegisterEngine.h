#pragma once

#include "core/base/SqliteConnection.h"
#include "core/register/RegisterEngine.h"
#include "core/register/SqliteRegisterSearch.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QString>

#include <unordered_map>

class QSqlDatabase;

// The register on SQLite, in a file of its own: every statement that writes and reads stones,
// history, attachment rows, settings and sequences, the tables and the full-text index (FTS5)
// kept in step with the stones. The list's queries are SqliteRegisterSearch's. The
// attachment files live in "<file>-attachments" beside the file.
class SqliteRegisterEngine final : public RegisterEngine
{
public:
    SqliteRegisterEngine();
    ~SqliteRegisterEngine() override;

    struct Options
    {
        // How long a change waits for another connection's to finish before it is Busy.
        int busyWaitMs = SqliteConnection::busyWaitMs;
        // Opened for reading only, whether or not the file could be written.
        bool readOnly = false;
    };

    // Opens or creates the file (every commit on the disk before it returns); its layout steps
    // are RegisterSchema's, taken by whoever opens it (RegisterFactory). A file that cannot be
    // written is opened for reading. False with error() set.
    bool open(const QString& path, const Options& options);
    void close();
    const QString& path() const { return m_path; }

    QString error() const override { return m_error; }
    RegisterProblem problem() const override { return m_problem; }
    Capabilities capabilities() const override { return {m_fullText}; }
    bool isReadOnly() const override { return m_readOnly; }
    QString attachmentFolder() const override;
    QString issuedNumbersPath() const override;
    // SqliteRegisterDamage.cpp: a read that met a damaged page leaves a mark beside the file
    // ("<file>-damaged"), so that the next opening checks every page, not only the few it reads.
    QString damage() override;

    bool begin() override;
    bool commit() override;
    void rollback() override;

    std::optional<StoneId> insertStone(const Stone& stone) override;
    bool updateStone(StoneId id, const Stone& stone, qint64 fromVersion) override;
    std::optional<std::pair<StoneId, Stone>> selectStone(const QString& number) override;
    bool exists(const QString& number) override;
    bool selectStones(const QStringList& numbers,
                      const std::function<bool(const Stone&)>& visit) override;

    QList<StoneRow> selectRows(const StoneQuery& query, int offset, int limit) override;
    QList<StoneRow> selectRowsAfter(const StoneQuery& query, const StoneRow& after,
                                    int limit) override;
    std::optional<int> countRows(const StoneQuery& query, std::optional<int> atMost) override;

    bool insertChange(StoneId stone, const StoneChange& change) override;
    QList<StoneChange> selectHistory(const QString& number) override;
    std::optional<qint64> insertChangeSet(const ChangeSet& set) override;
    std::optional<ChangeSet> selectChangeSet(qint64 id) override;
    std::optional<ChangeSet> selectLastUndoable(const QString& who) override;
    QList<StoneChange> selectChangeSetRows(qint64 id) override;
    bool selectChangeSets(const std::function<bool(const ChangeSet&)>& visit) override;

    bool insertAttachment(StoneId stone, const StoneAttachment& attachment) override;
    bool deleteAttachment(StoneId stone, const QString& storedName) override;

    QStringList stepForm(int step) const override;
    bool runStatement(const QString& statement) override;

    QString setting(const QString& name) override;
    bool setSetting(const QString& name, const QString& value) override;
    std::optional<qint64> takeSequence(const QString& prefix) override;
    bool passSequence(const QString& prefix, qint64 sequence) override;
    std::optional<qint64> lastSequence(const QString& prefix) override;
    std::optional<QMap<QString, qint64>> lastSequences() override;

    // A stone's columns as a statement names them (every field, then its version), and the
    // stone read from a row whose columns from first on are those: for whoever reads stones
    // from a file of this engine (SqliteRegisterSalvage).
    static QString stoneColumns();
    static Stone stoneFromRow(const QSqlQuery& row, int first);
    // A history row from first on: at, who, field, old_value, new_value, version.
    static StoneChange changeFromRow(const QSqlQuery& row, int first);
    // A register file and its journals, removed.
    static void removeFiles(const QString& path);
    // Where a read that met damage leaves its mark (see damage()).
    static QString damageMarkOf(const QString& path);

    SqliteRegisterEngine(const SqliteRegisterEngine&) = delete;
    SqliteRegisterEngine& operator=(const SqliteRegisterEngine&) = delete;

private:
    // The rows of a prepared history query (historyColumns).
    QList<StoneChange> historyRows(QSqlQuery& query);
    // The change set of a prepared query, if it found one.
    std::optional<ChangeSet> changeSetRead(QSqlQuery& query);
    QSqlDatabase database() const;
    bool exec(QSqlQuery& query);
    // True, with the error kept, when the rows stopped short because the reading failed.
    bool readFailed(const QSqlQuery& query);
    bool exec(const QString& statement);
    // As exec(), but a file another connection holds for a moment is tried again within the
    // busy time rather than refused.
    bool execWaiting(const QString& statement);
    // The statement prepared once for the connection and run again with new values: adding a
    // stone runs the same few each time. Whoever reads rows of one finishes it.
    QSqlQuery& prepared(const QString& statement);
    // The statements of the first layout step in SQLite's dialect (SqliteRegisterForms.cpp).
    QStringList firstStep() const;
    // Layout step 6 in SQLite's dialect: times as numbers, the full-text index without a copy
    // of the texts (SqliteRegisterForms.cpp).
    QStringList sixthStep() const;
    void failed(const class QSqlError& error);
    // A read or write met damage: the mark for the next opening's whole check.
    void noteDamage(bool damaged);
    // The search's error, if any, as this engine's.
    void searched();
    bool writeIndex(qint64 id, const Stone& stone, bool replace);

    QString m_path;
    QString m_connection;
    QString m_error;
    RegisterProblem m_problem = RegisterProblem::None;
    bool m_readOnly = false;
    // How long a call waits for another connection's write (or its first set-up) to end.
    int m_busyWaitMs = SqliteConnection::busyWaitMs;
    std::unordered_map<QString, QSqlQuery> m_prepared;
    QSqlQuery m_unprepared; // a statement that failed to prepare, for its error
    bool m_fullText = false;
    SqliteRegisterSearch m_search;
};
