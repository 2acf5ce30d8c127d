/*
 * Reads what it can from a damaged SQLite register and rebuilds the register from it. The
 * constructor opens the file through a read-only connection; when the stones table cannot be
 * found, it retries on a copy whose header's fixed fields are rewritten. Each table is read by
 * scan, which walks row ids in order, resumes past any read that fails, and clears m_complete
 * whenever a row or a stretch is lost. stones() fills m_attachments through readAttachments before
 * it reads the stones. salvage() builds a fresh register beside the damaged one, carries the rows
 * into it, and swaps the files only when the outcome is worth keeping.
 */
#include "core/register/SqliteRegisterSalvage.h"

#include "core/register/IssuedNumbers.h"
#include "core/register/RegisterSchema.h"
#include "core/register/SqliteRegisterEngine.h"
#include "core/register/SqliteRegisterSearch.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <limits>

namespace {

// The fixed fields of an SQLite header: its name, the read and write formats (2 when a journal
// of the write-ahead kind is beside it) and the payload fractions every file has.
bool mendHeader(const QString& path, bool withJournal)
{
    QFile file(path);
    // A file that cannot be opened, or one shorter than the 100-byte header, has nothing to mend.
    if (!file.open(QIODevice::ReadWrite) || file.size() < 100)
        return false;
    QByteArray header = file.read(100);
    // The first 16 bytes are always the fixed name with its closing zero byte, whatever the damage
    // left there.
    header.replace(0, 16, QByteArray("SQLite format 3\0", 16));
    // The page size is a big-endian 16-bit field. 1 (which stands for 65536) is kept, and so is
    // any power of two from 512 up; anything else, say 1000, is replaced, and 0x10 0x00 reads back
    // as 4096.
    const int pageSize = (uchar(header.at(16)) << 8) | uchar(header.at(17));
    if (pageSize != 1 && (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)) {
        header[16] = 0x10; // 4096, SQLite's own choice
        header[17] = 0;
    }
    // Bytes 18 and 19 are the write and read format versions: 2 lets SQLite use the copied
    // write-ahead journal, 1 reads the file alone.
    header[18] = header[19] = char(withJournal ? 2 : 1);
    // The three payload fractions hold these same values in every SQLite file, so they are written
    // without being read.
    header[21] = 64;
    header[22] = 32;
    header[23] = 32;
    // Only the 100 header bytes are written back; every page is left as it was.
    return file.seek(0) && file.write(header) == 100;
}

} // namespace

// The connection name carries the object's address in hex, so two readers alive at once do not
// share a Qt connection.
SqliteRegisterSalvage::SqliteRegisterSalvage(const QString& path)
    : m_connection(QStringLiteral("gemgauge-register-salvage-%1").arg(quintptr(this), 0, 16))
{
    // A file whose stones table is found is read in place, and no copy is made.
    if (openReading(path))
        return;
    // Not even its list of tables: the header may be what is damaged.
    m_mendedCopy = path + QStringLiteral(".reading");
    // A copy left by an earlier reader is removed first, because QFile::copy does not overwrite an
    // existing file.
    SqliteRegisterEngine::removeFiles(m_mendedCopy);
    // The journal is copied as well, since committed rows may still be only in it; the mended
    // header then marks the copy as having a journal.
    const bool journal = QFile::exists(path + QStringLiteral("-wal"));
    // If any copy or the mending fails, m_readable stays unset, so readable() answers false and
    // stones, changeSets and history read nothing.
    if (QFile::copy(path, m_mendedCopy) &&
        (!journal ||
         QFile::copy(path + QStringLiteral("-wal"), m_mendedCopy + QStringLiteral("-wal"))) &&
        mendHeader(m_mendedCopy, journal))
        openReading(m_mendedCopy);
}

SqliteRegisterSalvage::~SqliteRegisterSalvage()
{
    // The QSqlDatabase handle is kept in its own block so that it is gone before removeDatabase;
    // Qt needs that to remove the connection without warning.
    if (QSqlDatabase::contains(m_connection)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
    }
    // The mended copy and its journal go with the reader, while the damaged file itself is left
    // alone.
    if (!m_mendedCopy.isEmpty())
        SqliteRegisterEngine::removeFiles(m_mendedCopy);
}

bool SqliteRegisterSalvage::openReading(const QString& path)
{
    // A second call, made on the mended copy, replaces the connection made for the original file.
    if (QSqlDatabase::contains(m_connection))
        QSqlDatabase::removeDatabase(m_connection);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(path);
    // A lock held by another connection is waited on for up to five seconds instead of failing at
    // once.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        return false;
    QSqlQuery query(db);
    // Nothing is written to the damaged file; a cell that does not fit its page is an error,
    // not a row.
    query.exec(QStringLiteral("PRAGMA query_only=ON"));
    query.exec(QStringLiteral("PRAGMA cell_size_check=ON"));
    // The file counts as readable only when its schema lists exactly one table named stones; a
    // failing query also leaves it unreadable.
    m_readable = query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = "
                                           "'table' AND name = 'stones'")) &&
                 query.next() && query.value(0).toInt() == 1;
    return *m_readable;
}

bool SqliteRegisterSalvage::readable()
{
    // When no file could be opened, the unset value reads as false.
    return m_readable.value_or(false);
}

QMap<QString, QString> SqliteRegisterSalvage::settings()
{
    QMap<QString, QString> values;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    if (query.exec(QStringLiteral("SELECT name, value FROM register_settings"))) {
        while (query.next())
            values.insert(query.value(0).toString(), query.value(1).toString());
    }
    // An error, even one that comes after some rows, marks the salvage incomplete, and the rows
    // read so far are still returned.
    if (query.lastError().isValid())
        m_complete = false;
    return values;
}

QMap<QString, qint64> SqliteRegisterSalvage::sequences()
{
    QMap<QString, qint64> last;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    if (query.exec(QStringLiteral("SELECT prefix, next FROM register_sequences"))) {
        while (query.next()) {
            const QString prefix = query.value(0).toString();
            // Keeps the last number issued, one below the stored next, so a next of 42 gives 41. A
            // prefix seen twice keeps the larger value, and a next of 0 or less gives 0, because
            // an absent prefix starts from 0 here.
            last[prefix] = std::max(last.value(prefix), query.value(1).toLongLong() - 1);
        }
    }
    if (query.lastError().isValid())
        m_complete = false;
    return last;
}

QString SqliteRegisterSalvage::columnsOf(const QString& table, const QString& wanted)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    QStringList present;
    if (query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table))) {
        while (query.next())
            present << query.value(1).toString();
    }
    QStringList columns = wanted.split(QLatin1Char(','));
    for (QString& column : columns) {
        // When the column list cannot be read at all, the wanted names stay as they are.
        // Otherwise, for "stone_id,at,version" on a table without version, this gives
        // "stone_id,at,NULL", and every column keeps its position for the row readers.
        if (!present.isEmpty() && !present.contains(column))
            column = QStringLiteral("NULL");
    }
    return columns.join(QLatin1Char(','));
}

// A damaged page of rows ends a read there: the next read starts past it, at ever larger steps
// of row ids, so that every later page that can be read is read. A row whose id does not follow
// the last is a damaged page's cell read as a row: left out.
void SqliteRegisterSalvage::scan(const QString& table, const QString& columns,
                                 const std::function<bool(const QSqlQuery&, qint64)>& visit)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    constexpr qint64 lastRowId = std::numeric_limits<qint64>::max();
    // from is the lowest row id the next read asks for; lastRead is the last row id accepted; step
    // is the jump made past a failed read.
    qint64 from = 0; // row ids start at 1
    qint64 lastRead = 0;
    qint64 step = 1;
    // One seek each; a damaged stretch takes at most 63 of them, however long it is.
    for (int attempt = 0; attempt < 100000; ++attempt) {
        bool readAny = false;
        // NOT INDEXED keeps the read on the table's own pages, so a damaged index cannot end it.
        if (query.exec(QStringLiteral("SELECT rowid, %1 FROM %2 NOT INDEXED WHERE rowid >= %3 "
                                      "ORDER BY rowid")
                           .arg(columns, table)
                           .arg(from))) {
            while (query.next()) {
                readAny = true;
                const qint64 rowId = query.value(0).toLongLong();
                // A row at or below the last accepted id, or one that visit rejects, is dropped
                // and marks the read incomplete, and the read goes on.
                if (rowId <= lastRead || !visit(query, rowId)) {
                    m_complete = false;
                    continue;
                }
                // from follows the last good row, so a retry starts just past it.
                from = lastRead = rowId;
            }
        }
        // No error means the table was read to its end.
        if (!query.lastError().isValid())
            return;
        m_complete = false;
        // A failed read that still gave rows retries at the next id. One that gave none doubles
        // its jump, capped so it cannot overflow: after rows 1 to 10 and a damaged page, retries
        // start at 11, 13, 17, 25, 41 and so on, until a read returns a row and the step goes back
        // to 1.
        step = readAny ? 1 : (step > lastRowId / 2 ? lastRowId : step * 2);
        // The next jump would pass the largest possible row id, so nothing further can be read.
        if (from > lastRowId - step)
            return;
        from += step;
    }
    // The attempt cap was reached before the table's end.
    m_complete = false;
}

void SqliteRegisterSalvage::readAttachments()
{
    // The map is cleared so that a second call of stones() does not add the same attachments
    // twice.
    m_attachments.clear();
    scan(QStringLiteral("stone_attachments"),
         QStringLiteral("stone_id, position, stored_name, original_name"),
         [this](const QSqlQuery& row, qint64) {
             // The indexes are one past the listed columns because the row id comes first:
             // stone_id is 1, position 2, stored_name 3, original_name 4.
             const QString stored = row.value(3).toString();
             // An attachment without a stored name is treated as a damaged cell and left out.
             if (stored.isEmpty())
                 return false;
             // Attachments are filed under their stone id as pairs of position and attachment.
             m_attachments[row.value(1).toLongLong()].append(
                 {row.value(2).toLongLong(), {stored, row.value(4).toString()}});
             return true;
         });
}

void SqliteRegisterSalvage::stones(const std::function<void(qint64, const Stone&)>& visit)
{
    if (!readable())
        return;
    readAttachments();
    scan(QStringLiteral("stones"),
         columnsOf(QStringLiteral("stones"), SqliteRegisterEngine::stoneColumns()),
         [&](const QSqlQuery& row, qint64 rowId) {
             // The stone's fields start at index 1, after the row id; columns an older layout
             // lacks read as NULL.
             Stone stone = SqliteRegisterEngine::stoneFromRow(row, 1);
             // A stone without a number is treated as a damaged cell.
             if (stone.number.isEmpty())
                 return false;
             // The stone's row id is its id, the key its attachments were filed under. take
             // removes the list, so each list is used once.
             auto listed = m_attachments.take(rowId);
             // stable_sort by position keeps attachments of equal position in the order they were
             // read.
             std::stable_sort(listed.begin(), listed.end(),
                              [](const auto& a, const auto& b) { return a.first < b.first; });
             for (const auto& attachment : std::as_const(listed))
                 stone.attachments.append(attachment.second);
             visit(rowId, stone);
             return true;
         });
}

void SqliteRegisterSalvage::changeSets(const std::function<void(const ChangeSet&)>& visit)
{
    if (!readable())
        return;
    // A register of a layout before change sets has none to carry.
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    // table_info returns no row for a table that does not exist.
    if (!query.exec(QStringLiteral("PRAGMA table_info(change_sets)")) || !query.next())
        return;
    scan(QStringLiteral("change_sets"), QStringLiteral("at,who,action,undoes"),
         [&](const QSqlQuery& row, qint64 rowId) {
             ChangeSet set;
             set.id = rowId;
             // timeOf reads both the text times of older layouts and the numbers of later ones.
             set.when = SqliteRegisterSearch::timeOf(row.value(1));
             set.who = row.value(2).toString();
             set.action = row.value(3).toString();
             if (!row.value(4).isNull())
                 set.undoes = row.value(4).toLongLong();
             // A set without a readable time or without an action is left out as damaged.
             if (!set.when.isValid() || set.action.isEmpty())
                 return false;
             visit(set);
             return true;
         });
}

void SqliteRegisterSalvage::history(const std::function<void(qint64, const StoneChange&)>& visit)
{
    if (!readable())
        return;
    scan(QStringLiteral("stone_history"),
         columnsOf(QStringLiteral("stone_history"),
                   QStringLiteral("stone_id,at,who,field,old_value,new_value,version,change_set")),
         [&](const QSqlQuery& row, qint64) {
             // The change's fields start at index 2, after the row id and stone_id.
             const StoneChange change = SqliteRegisterEngine::changeFromRow(row, 2);
             if (!change.when.isValid() || change.field.isEmpty())
                 return false;
             // The key passed to visit is the row's stone id, not the history row's own id.
             visit(row.value(1).toLongLong(), change);
             return true;
         });
}

SqliteRegisterSalvage::Result SqliteRegisterSalvage::salvage(const QString& path,
                                                             const QString& damage,
                                                             const QString& issuedPath,
                                                             int busyWaitMs)
{
    Result result;
    // Built whole under another name; the damaged file stays where it is until then.
    const QString building = path + QStringLiteral(".salvaging");
    SqliteRegisterEngine::removeFiles(building); // left by a salvage that stopped midway
    {
        // target and damaged live in this block, so both connections are closed, and the mended
        // copy removed, before any file is renamed below.
        SqliteRegisterEngine target;
        // bringUp lays out the new file before anything is carried; a failure there records the
        // problem, and nothing is carried.
        if (!target.open(building, {busyWaitMs, false}))
            result.outcome.problem = target.error();
        else if (const RegisterResult laidOut = RegisterSchema::bringUp(target); !laidOut)
            result.outcome.problem = laidOut.message;
        if (result.outcome.problem.isEmpty()) {
            IssuedNumbers issued(issuedPath);
            issued.load(); // a damaged one adds nothing; the other signs remain
            SqliteRegisterSalvage damaged(path);
            result.outcome = RegisterSalvage::carry(damaged, target, issued);
        }
    }
    // An outcome not worth keeping discards the new file and leaves the damaged one in place.
    if (!RegisterSalvage::worthKeeping(result.outcome)) {
        SqliteRegisterEngine::removeFiles(building);
        result.problem = RegisterSalvage::refusedText(result.outcome, damage, path);
        return result;
    }
    // The aside name carries the local time to the second next to the file's own name.
    const QString aside =
        path + QStringLiteral(".damaged-") +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-hhmmss"));
    // If the damaged file cannot be moved, the new file is removed and nothing else has changed.
    if (!QFile::rename(path, aside)) {
        SqliteRegisterEngine::removeFiles(building);
        result.outcome.problem = QStringLiteral("it cannot be moved aside");
        result.problem = RegisterSalvage::refusedText(result.outcome, damage, path);
        return result;
    }
    // The journal belongs to the damaged file; the shared-memory index is rebuilt from it.
    QFile::rename(path + QStringLiteral("-wal"), aside + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    // If the new file cannot take the path, the damaged file and its journal are moved back, so
    // the register stays as it was.
    if (!QFile::rename(building, path)) {
        QFile::rename(aside, path);
        QFile::rename(aside + QStringLiteral("-wal"), path + QStringLiteral("-wal"));
        SqliteRegisterEngine::removeFiles(building);
        result.outcome.problem =
            QStringLiteral("%1 cannot be written").arg(QDir::toNativeSeparators(path));
        result.problem = RegisterSalvage::refusedText(result.outcome, damage, path);
        return result;
    }
    // The damage mark beside the path is removed only once the salvaged file is in place.
    QFile::remove(SqliteRegisterEngine::damageMarkOf(path));
    result.asidePath = aside;
    return result;
}
