#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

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
