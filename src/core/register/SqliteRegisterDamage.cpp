// How the SQLite register finds out that its file is damaged: a look at the few pages every
// opening reads anyway, and a check of every page once a read has met damage.
#include "core/register/SqliteRegisterEngine.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// What SQLite writes at the start of every file it makes: a file whose header says otherwise
// would be opened read-only or refused, and every write to it would fail.
QString headerDamage(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return QString(); // made on first use
    const QByteArray header = file.read(100);
    if (header.size() < 100)
        return QStringLiteral("its header is damaged");
    const int pageSize = (uchar(header.at(16)) << 8) | uchar(header.at(17));
    const bool powerOfTwo = pageSize == 1 || (pageSize >= 512 && (pageSize & (pageSize - 1)) == 0);
    if (!header.startsWith(QByteArrayView("SQLite format 3\0", 16)) || !powerOfTwo ||
        (header.at(18) != 1 && header.at(18) != 2) || (header.at(19) != 1 && header.at(19) != 2))
        return QStringLiteral("its header is damaged");
    return QString();
}

// The register's own tables and the full-text index's (FTS5 keeps its index in these).
const QStringList ownTables{QStringLiteral("register_settings"),
                            QStringLiteral("register_sequences"), QStringLiteral("stones"),
                            QStringLiteral("stone_attachments"), QStringLiteral("stone_history")};
const QStringList indexTables{QStringLiteral("stones_text_data"), QStringLiteral("stones_text_idx"),
                              QStringLiteral("stones_text_content"),
                              QStringLiteral("stones_text_docsize"),
                              QStringLiteral("stones_text_config")};

// What is damaged in a person's words, and SQLite's own on one line ("Page 390: …").
QString damageOf(const QString& table, const QString& what)
{
    QStringList said = what.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    said.removeIf([](const QString& line) { return line.startsWith(QLatin1String("***")); });
    const QString detail = said.join(QStringLiteral("; "));
    static const QHash<QString, QString> names{
        {QStringLiteral("register_settings"), QStringLiteral("the register's settings")},
        {QStringLiteral("register_sequences"), QStringLiteral("the number counters")},
        {QStringLiteral("stones"), QStringLiteral("the stones")},
        {QStringLiteral("stone_attachments"), QStringLiteral("the attachment lists")},
        {QStringLiteral("stone_history"), QStringLiteral("the stones' history")}};
    const QString part = table.startsWith(QLatin1String("stones_text"))
                             ? QStringLiteral("the search index")
                             : names.value(table, table);
    return QStringLiteral("%1 cannot be read: %2").arg(part, detail);
}

} // namespace

QString SqliteRegisterEngine::damageMarkOf(const QString& path)
{
    return path + QStringLiteral("-damaged");
}

void SqliteRegisterEngine::removeFiles(const QString& path)
{
    for (const QString& suffix :
         {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(path + suffix);
}

void SqliteRegisterEngine::noteDamage(bool damaged)
{
    if (!damaged || m_path.isEmpty() || QFileInfo::exists(damageMarkOf(m_path)))
        return;
    QFile mark(damageMarkOf(m_path));
    if (mark.open(QIODevice::WriteOnly))
        mark.write("a read met a damaged page\n");
}

QString SqliteRegisterEngine::damage()
{
    if (const QString header = headerDamage(m_path); !header.isEmpty())
        return header;
    const bool thorough = QFileInfo::exists(damageMarkOf(m_path));
    QSqlQuery query(database());
    query.setForwardOnly(true);
    // Reads the statement's rows to their end: what damage it met, else empty. A table that is
    // not there yet (a new file) is no damage.
    const auto readThrough = [&query](const QString& table, const QString& statement,
                                      bool check) -> QString {
        if (query.exec(statement)) {
            while (query.next()) {
                const QString row = query.value(0).toString();
                if (check && row != QLatin1String("ok"))
                    return damageOf(table, row);
            }
        }
        const QSqlError error = query.lastError();
        query.finish();
        if (error.isValid() && SqliteRegisterSearch::isDamage(error))
            return table.isEmpty() ? QStringLiteral("its layout cannot be read: %1")
                                         .arg(SqliteRegisterSearch::errorText(error))
                                   : damageOf(table, SqliteRegisterSearch::errorText(error));
        return QString();
    };
    // The first three of the own tables, each read where it costs little: the stones' first and
    // last rows by their own tree (their indexes hold their ids too, and would answer instead).
    const QStringList cheap{
        QStringLiteral("SELECT name, value FROM register_settings"),
        QStringLiteral("SELECT prefix, next FROM register_sequences"),
        QStringLiteral("SELECT (SELECT id FROM stones NOT INDEXED ORDER BY id LIMIT 1), (SELECT id "
                       "FROM stones NOT INDEXED ORDER BY id DESC LIMIT 1)")};
    if (QString found = readThrough(QString(),
                                    QStringLiteral("SELECT type, name, sql FROM "
                                                   "sqlite_master"),
                                    false);
        !found.isEmpty())
        return found;
    for (int i = 0; i < cheap.size(); ++i) {
        if (QString found = readThrough(ownTables.at(i), cheap.at(i), false); !found.isEmpty())
            return found;
    }
    // Opening the index reads its settings and the root of its records: the damage every search
    // would meet.
    if (m_fullText) {
        if (QString found = readThrough(
                QStringLiteral("stones_text"),
                QStringLiteral("SELECT rowid FROM stones_text WHERE stones_text MATCH 'a' LIMIT 1"),
                false);
            !found.isEmpty())
            return found;
    }
    if (!thorough)
        return QString();
    QStringList tables = ownTables;
    tables << (m_fullText ? indexTables : QStringList{QStringLiteral("stones_text")});
    for (const QString& table : std::as_const(tables)) {
        if (QString found =
                readThrough(table, QStringLiteral("PRAGMA quick_check(%1)").arg(table), true);
            !found.isEmpty())
            return found;
    }
    // Every page read: the read that left the mark met damage that is gone (a file put back).
    QFile::remove(damageMarkOf(m_path));
    return QString();
}
