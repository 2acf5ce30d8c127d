#pragma once

#include "core/register/StoneRegister.h"

#include <QString>

#include <memory>

class QSqlDatabase;
class RegisterSql;

// The register in the record book's SQLite file: the stones, their history and attachment
// list beside the report's records, and the attachment files in "<file>-attachments" beside it.
// Opening a book of an earlier layout brings it to the current one in place.
class SqliteStoneRegister final : public StoneRegister
{
public:
    SqliteStoneRegister();
    ~SqliteStoneRegister() override;

    // Opens or creates the file; false with lastError() set when it cannot be used.
    bool open(const QString& path);
    void close();
    const QString& path() const { return m_path; }
    QString attachmentFolder() const;

    bool isOpen() const override;
    QString lastError() const override { return m_error; }
    QString numberPrefix() const override;
    bool setNumberPrefix(const QString& prefix) override;
    bool add(Stone& stone, const QString& who) override;
    bool update(Stone& stone, const QString& who) override;
    bool addAll(QList<Stone>& stones, const QString& who) override;
    bool addEach(const std::function<bool(const AddStone& add)>& fill, const QString& who) override;
    std::optional<Stone> get(const QString& number) override;
    bool contains(const QString& number) override;
    bool forEach(const QStringList& numbers,
                 const std::function<bool(const Stone&)>& visit) override;
    QList<StoneRow> search(const StoneQuery& query, int offset, int limit) override;
    QList<StoneRow> searchAfter(const StoneQuery& query, const StoneRow& after, int limit) override;
    int count(const StoneQuery& query) override;
    int countUpTo(const StoneQuery& query, int atMost) override;
    QList<StoneChange> history(const QString& number) override;
    std::optional<StoneAttachment> attach(const QString& number, const QString& filePath,
                                          const QString& who) override;
    bool detach(const QString& number, const QString& storedName, const QString& who) override;
    QString attachmentPath(const StoneAttachment& attachment) const override;

    SqliteStoneRegister(const SqliteStoneRegister&) = delete;
    SqliteStoneRegister& operator=(const SqliteStoneRegister&) = delete;

private:
    bool insert(Stone& stone, const QString& who, const QDateTime& now);
    // Runs the change in one transaction; false (rolled back) when any part fails.
    template <typename Change> bool inTransaction(Change&& change);

    QString m_path;
    QString m_connection;
    QString m_error;
    QString m_prefix;
    std::unique_ptr<RegisterSql> m_sql;
};
