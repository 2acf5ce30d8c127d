#pragma once

#include <QByteArray>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The register engines a test run can reach, for the register's contract tests: every test runs
// once per engine, and gets a new, empty register of that engine through the factory.
namespace RegisterEngines {

// For a data table: the column "engine" and one row per engine. SQLite always; an engine on a
// server joins when the environment names a server it may use for tests (for PostgreSQL:
// GEMGAUGE_TEST_POSTGRESQL=postgresql://…), once this version has that engine. None yet.
inline void addRows()
{
    QTest::addColumn<QString>("engine");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
}

// Where the register of the given name lives on the engine, new and empty on first use within
// the test's folder; the same name reaches the same register again.
inline QString location(const QString& engine, const QTemporaryDir& dir, const QString& name)
{
    if (engine == u"sqlite")
        return dir.filePath(name + QStringLiteral(".sqlite"));
    return QString();
}

// Another user's connection to the register, below the register's own: what a test needs to
// make the register meet another writer or a later version of the program.
class RawConnection
{
public:
    RawConnection(const QString& engine, const QString& location)
        : m_name(QStringLiteral("raw-%1").arg(quintptr(this), 0, 16))
    {
        if (engine != u"sqlite")
            return;
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(location);
        db.open();
    }
    ~RawConnection()
    {
        QSqlDatabase::database(m_name).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    bool exec(const QString& statement)
    {
        QSqlQuery query(QSqlDatabase::database(m_name));
        const bool done = query.exec(statement);
        if (!done)
            qWarning().noquote() << statement << query.lastError().text();
        return done;
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

private:
    QString m_name;
};

// Records the register as laid out at that step (a later one than the program knows: a register
// written by a newer version).
inline bool setLayoutStep(const QString& engine, const QString& location, int step)
{
    RawConnection raw(engine, location);
    return raw.exec(QStringLiteral("UPDATE register_settings SET value = '%1' WHERE name = "
                                   "'layout'")
                        .arg(step));
}

// Another user in the middle of a change: the register's write lock is held until the holder is
// gone.
inline std::unique_ptr<RawConnection> holdWriteLock(const QString& engine, const QString& location)
{
    auto raw = std::make_unique<RawConnection>(engine, location);
    if (!raw->exec(QStringLiteral("BEGIN IMMEDIATE")))
        return nullptr;
    return raw;
}

// A file of that content in the test's folder, to attach; empty when it cannot be written.
inline QString fileToAttach(const QTemporaryDir& dir, const QString& name,
                            const QByteArray& content)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return file.fileName();
}

} // namespace RegisterEngines
