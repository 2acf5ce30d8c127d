#include "core/register/SqliteRegisterCarryOver.h"

#include "core/base/OwnerOnly.h"
#include "core/base/SqliteConnection.h"
#include "core/register/RegisterSchema.h"
#include "core/register/SqliteRegisterEngine.h"
#include "core/register/SqliteRegisterSearch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>

namespace {

const QString bookSchema = QStringLiteral("book");

// The register's tables as the book held them, in the order their rows can be added (stones
// before what refers to them). The full-text index is copied too: it holds nothing the stones
// do not, but rebuilding it would take longer than copying.
const QStringList carriedTables{
    QStringLiteral("register_sequences"), QStringLiteral("stones"),
    QStringLiteral("stone_attachments"),  QStringLiteral("stone_history"),
    QStringLiteral("stones_text"),
};

// The columns of a table in the given schema, in their order.
QStringList columns(QSqlQuery& query, const QString& schema, const QString& table)
{
    QStringList names;
    if (!query.exec(QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, table)))
        return names;
    while (query.next())
        names << query.value(1).toString();
    query.finish();
    return names;
}

// One connection that copies the book's register rows into the new file, in one transaction.
class Copy
{
public:
    explicit Copy(const QString& path)
        : m_connection(QStringLiteral("gemgauge-register-carry-%1").arg(quintptr(this), 0, 16))
    {
        QSqlDatabase db = SqliteConnection::add(m_connection, path);
        if (!db.open())
            m_error = SqliteRegisterSearch::errorText(db.lastError());
    }
    ~Copy() { SqliteConnection::remove(m_connection); }

    // True when the book has the register's tables; false, with error() empty, when it has none.
    bool attach(const QString& bookPath)
    {
        if (!m_error.isEmpty())
            return false;
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        query.prepare(QStringLiteral("ATTACH DATABASE ? AS %1").arg(bookSchema));
        query.addBindValue(bookPath);
        if (!exec(query))
            return false;
        if (!exec(query, QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type = "
                                        "'table' AND name = 'stones'")
                             .arg(bookSchema)) ||
            !query.next())
            return false;
        return query.value(0).toInt() == 1;
    }

    // The layout step the book's register records (0 when it records none).
    int bookLayout()
    {
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        if (!query.exec(QStringLiteral("SELECT value FROM %1.register_settings WHERE name = "
                                       "'layout'")
                            .arg(bookSchema)) ||
            !query.next())
            return 0;
        return query.value(0).toInt();
    }

    bool copyRows()
    {
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        if (!exec(query, QStringLiteral("BEGIN IMMEDIATE")))
            return false;
        if (copyTables(query) && exec(query, QStringLiteral("COMMIT")))
            return true;
        query.exec(QStringLiteral("ROLLBACK"));
        return false;
    }

    const QString& error() const { return m_error; }

private:
    bool copyTables(QSqlQuery& query)
    {
        for (const QString& table : carriedTables) {
            // By name: the new file's columns are this version's; a column the book's file
            // lacks keeps its default.
            const QStringList from = columns(query, bookSchema, table);
            QStringList both;
            for (const QString& column : columns(query, QStringLiteral("main"), table)) {
                if (from.contains(column))
                    both << column;
            }
            // The index's row ids are the stones' ids.
            if (table == u"stones_text" && !both.contains(QStringLiteral("rowid")))
                both.prepend(QStringLiteral("rowid"));
            const QString list = both.join(QLatin1Char(','));
            if (!exec(query, QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM %3.%1")
                                 .arg(table, list, bookSchema)))
                return false;
        }
        // The settings but the layout, which is the new file's own.
        if (!exec(query, QStringLiteral("INSERT OR REPLACE INTO main.register_settings (name, "
                                        "value) SELECT name, value FROM %1.register_settings "
                                        "WHERE name <> 'layout'")
                             .arg(bookSchema)))
            return false;
        // Every stone made it across, or none does.
        if (!exec(query, QStringLiteral("SELECT (SELECT count(*) FROM main.stones) = (SELECT "
                                        "count(*) FROM %1.stones) AND (SELECT count(*) FROM "
                                        "main.stone_history) = (SELECT count(*) FROM "
                                        "%1.stone_history)")
                             .arg(bookSchema)) ||
            !query.next())
            return false;
        if (!query.value(0).toBool()) {
            m_error = QStringLiteral("not every stone could be read");
            return false;
        }
        query.finish();
        return true;
    }

    bool exec(QSqlQuery& query)
    {
        if (query.exec())
            return true;
        m_error = SqliteRegisterSearch::errorText(query.lastError());
        return false;
    }
    bool exec(QSqlQuery& query, const QString& statement)
    {
        if (query.exec(statement))
            return true;
        m_error = SqliteRegisterSearch::errorText(query.lastError());
        return false;
    }

    QString m_connection;
    QString m_error;
};

// Copies the files of one attachment folder into another; a file there already (same content:
// the name is its hash) is kept.
QString copyAttachments(const QString& from, const QString& to)
{
    const QDir source(from);
    const QStringList names = source.entryList(QDir::Files);
    if (names.isEmpty())
        return QString();
    if (!OwnerOnly::makePath(to))
        return QStringLiteral("the attachment folder %1 cannot be made")
            .arg(QDir::toNativeSeparators(to));
    for (const QString& name : names) {
        const QString target = QDir(to).filePath(name);
        if (QFileInfo::exists(target))
            continue;
        // QFile::copy writes a temporary file and renames it: no half copy under the name.
        if (!QFile::copy(source.filePath(name), target))
            return QStringLiteral("%1 could not be copied").arg(name);
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return QString();
}

} // namespace

QString SqliteRegisterCarryOver::carry(const QString& bookPath, const QString& registerPath,
                                       const QString& defaultCurrency)
{
    if (QFileInfo::exists(registerPath) || !QFileInfo(bookPath).isFile())
        return QString();
    const QString building = registerPath + QStringLiteral(".carrying");
    SqliteRegisterEngine::removeFiles(building); // left by a run that stopped midway
    // The new file is laid out as the book's register was, its rows copied, and then taken
    // through the later steps as any register of that layout is.
    QString problem;
    int bookLayout = 0;
    {
        Copy probe(building);
        if (probe.attach(bookPath))
            bookLayout = std::max(1, probe.bookLayout());
        problem = probe.error();
    }
    if (bookLayout == 0) {
        SqliteRegisterEngine::removeFiles(building);
        return problem; // empty: the book holds no register
    }
    const auto layOut = [&](int upTo) {
        SqliteRegisterEngine engine;
        if (!engine.open(building, {}))
            return engine.error();
        const RegisterResult laidOut = RegisterSchema::bringUp(engine, defaultCurrency, upTo);
        return laidOut ? QString() : laidOut.message;
    };
    problem = layOut(bookLayout);
    if (!problem.isEmpty()) {
        SqliteRegisterEngine::removeFiles(building);
        return problem;
    }
    bool carried = false;
    {
        Copy copy(building);
        // The book's file is only read: its tables, register ones included, stay as they were,
        // so that an earlier version started again still finds its register.
        carried = copy.attach(bookPath) && copy.copyRows();
        problem = copy.error();
    }
    if (!carried) {
        SqliteRegisterEngine::removeFiles(building);
        return problem.isEmpty() ? QStringLiteral("the register in the book could not be read")
                                 : problem;
    }
    problem = layOut(RegisterSchema::latest());
    if (!problem.isEmpty()) {
        SqliteRegisterEngine::removeFiles(building);
        return problem;
    }
    problem = copyAttachments(bookPath + QStringLiteral("-attachments"),
                              registerPath + QStringLiteral("-attachments"));
    if (problem.isEmpty() && !QFile::rename(building, registerPath)) {
        // Another process carried it over at the same moment: its file is as good as this one.
        if (!QFileInfo::exists(registerPath))
            problem =
                QStringLiteral("%1 cannot be written").arg(QDir::toNativeSeparators(registerPath));
    }
    SqliteRegisterEngine::removeFiles(building);
    return problem;
}
