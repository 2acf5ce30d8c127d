#pragma once

#include "core/register/DamagedRegister.h"
#include "core/register/RegisterSalvage.h"

#include <QHash>
#include <QList>
#include <QString>

class QSqlQuery;

// A damaged SQLite register read as far as it can be: each table row by row in its own order,
// without its indexes, so that a damaged index page costs nothing and a damaged page of rows
// costs only its rows (the reading resumes past it). A file whose header is damaged is read
// from a copy with the header's fixed fields written back. The file itself is never written.
class SqliteRegisterSalvage final : public DamagedRegister
{
public:
    explicit SqliteRegisterSalvage(const QString& path);
    ~SqliteRegisterSalvage() override;

    bool readable() override;
    QMap<QString, QString> settings() override;
    QMap<QString, qint64> sequences() override;
    void stones(const std::function<void(qint64 key, const Stone& stone)>& visit) override;
    void changeSets(const std::function<void(const ChangeSet& set)>& visit) override;
    void history(const std::function<void(qint64 key, const StoneChange& change)>& visit) override;
    bool complete() const override { return m_complete; }

    struct Result
    {
        RegisterSalvage::Outcome outcome;
        // Where the damaged file was moved; empty when it stayed.
        QString asidePath;
        // For a person: why the register stays as it was (closed); empty when salvaged.
        QString problem;
    };
    // Salvages the register at path, found damaged as damage says: what can be read is carried
    // into a new file beside it (RegisterSalvage), which then takes the path once the damaged
    // file is moved aside as "<file>.damaged-<date>-<time>" with its journal. issuedPath: the
    // numbers issued beside the file.
    static Result salvage(const QString& path, const QString& damage, const QString& issuedPath,
                          int busyWaitMs);

    SqliteRegisterSalvage(const SqliteRegisterSalvage&) = delete;
    SqliteRegisterSalvage& operator=(const SqliteRegisterSalvage&) = delete;

private:
    bool openReading(const QString& path);
    // The rows of the table by row id, from the first on, passing over what cannot be read.
    // columns: the statement's list after the row id.
    void scan(const QString& table, const QString& columns,
              const std::function<bool(const QSqlQuery& row, qint64 rowId)>& visit);
    // The table's columns in the damaged file; for the names it lacks (an older layout), NULL.
    QString columnsOf(const QString& table, const QString& wanted);
    void readAttachments();

    QString m_connection;
    // A copy with its header mended, read in place of a file whose header is damaged.
    QString m_mendedCopy;
    bool m_complete = true;
    std::optional<bool> m_readable;
    QHash<qint64, QList<std::pair<qint64, StoneAttachment>>> m_attachments;
};
