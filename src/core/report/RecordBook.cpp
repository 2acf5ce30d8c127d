#include "core/report/RecordBook.h"

#include "core/base/AbandonedLock.h"
#include "core/base/Alert.h"
#include "core/base/OwnerOnly.h"
#include "core/base/SqliteConnection.h"
#include "core/report/RecordBookCompaction.h"
#include "core/report/RecordBookRows.h"
#include "core/report/RecordListModel.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QVariant>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <vector>

namespace {

// SQLite's primary result codes for a file that is not, or no longer, a database.
bool isCorruption(const QSqlError& error)
{
    constexpr int sqliteCorrupt = 11;
    constexpr int sqliteNotADatabase = 26;
    const int code = error.nativeErrorCode().toInt() & 0xff;
    return code == sqliteCorrupt || code == sqliteNotADatabase;
}

// SQLite opens a file whose header names a later write format read-only, and every write to
// it fails. A book is only ever written in formats 1 and 2 (WAL): anything else is damage.
bool hasUnknownWriteFormat(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(19);
    return header.size() == 19 && header.startsWith(QByteArrayView("SQLite format 3\0", 16)) &&
           header.at(18) != 1 && header.at(18) != 2;
}

QString errorText(const QSqlError& error)
{
    constexpr int sqliteFull = 13;
    if ((error.nativeErrorCode().toInt() & 0xff) == sqliteFull)
        return QStringLiteral("the disk is full");
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return text.isEmpty() ? QStringLiteral("unknown error") : text;
}

const QString headingKey = QStringLiteral("heading");

} // namespace

RecordBook::RecordBook(QObject* parent)
    : QObject(parent),
      m_connection(QStringLiteral("gemgauge-record-book-%1").arg(quintptr(this), 0, 16))
{
}

RecordBook::~RecordBook()
{
    close();
}

QString RecordBook::defaultPath(bool simulatedGauge)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(folder).filePath(simulatedGauge ? QStringLiteral("demo-records.sqlite")
                                                : QStringLiteral("records.sqlite"));
}

bool RecordBook::open(const QString& path, RecordListModel& model)
{
    close();
    m_path = path;
    m_restoredCount = 0;
    m_restoredRecords.clear();
    m_missingCount = 0;
    m_committedUnsaved = -1;
    m_setAsidePath.clear();
    m_problem.clear();
    m_leftBehind = false;

    const QFileInfo file(path);
    // The book holds clients' lot headings: owner-only, whatever the umask says.
    if (!OwnerOnly::makePath(file.absolutePath())) {
        fail(Status::Failed, tr("its folder cannot be created"));
        return false;
    }
    // SQLite would let two applications write one book in turn, each over the other's report.
    const QString lockPath = path + QStringLiteral(".lock");
    // A lock whose owner cannot be told (empty, unreadable, another host name) and that no live
    // process holds was left by a crash: taken over, so that its unsaved records come back.
    AbandonedLock::remove(lockPath, QStringLiteral("record book"));
    m_lock = std::make_unique<QLockFile>(lockPath);
    m_lock->setStaleLockTime(0); // otherwise a lock whose process is gone is stale
    if (!m_lock->tryLock(0)) {
        const QLockFile::LockError error = m_lock->error();
        const bool held = error == QLockFile::LockFailedError;
        m_lock.reset();
        if (held)
            fail(Status::InUse, tr("another GemGauge window is using it"));
        else if (error == QLockFile::PermissionError)
            fail(Status::Failed, tr("its folder cannot be written"));
        else if (QStorageInfo(file.absolutePath()).bytesAvailable() == 0)
            fail(Status::Failed, tr("the disk is full"));
        else
            fail(Status::Failed, tr("its lock file cannot be written; the disk may be full"));
        return false;
    }

    const int expectedUnsaved = lastCommittedUnsaved();
    Contents contents;
    Outcome outcome = openDatabase(contents);
    std::optional<Salvage> salvaged;
    if (outcome == Outcome::Corrupt) {
        closeDatabase();
        m_setAsidePath = moveAside();
        if (m_setAsidePath.isEmpty()) {
            fail(Status::Failed, tr("it is damaged and cannot be moved aside"));
            return false;
        }
        // Every record that can still be read comes back; the damaged file stays for experts.
        salvaged = salvage(m_setAsidePath);
        contents = Contents();
        outcome = openDatabase(contents);
        if (outcome == Outcome::Ok)
            showAlert(QStringLiteral("Warning"), salvageText(*salvaged));
    }
    if (outcome != Outcome::Ok) {
        closeDatabase();
        fail(Status::Failed, m_error);
        return false;
    }

    const bool compacting = [this] {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        return RecordBookCompaction::prepare(db);
    }();
    m_status = Status::Open;
    m_model = &model;
    // A damaged book that could not be read whole has already said it may have held more.
    if (!salvaged || salvaged->complete) {
        const int found = salvaged ? salvaged->contents.unsavedCount : contents.unsavedCount;
        if (found < expectedUnsaved)
            warnOfLoss(expectedUnsaved, found);
    }
    m_committedUnsaved = expectedUnsaved;
    if (salvaged && salvaged->contents.unsavedCount > 0) {
        // The new book is empty: the records are written to it as unsaved ones.
        model.replaceAll(salvaged->contents.records, false);
        model.setHeading(salvaged->contents.heading);
        m_restoredCount = salvaged->contents.unsavedCount;
        m_restoredRecords = salvaged->contents.unsaved;
        commit([this] { return writeAll(); });
    } else if (contents.unsavedCount > 0) {
        // The last session ended without saving or discarding them.
        m_keys = contents.keys;
        model.replaceAll(contents.records, false);
        model.setHeading(contents.heading);
        m_restoredCount = contents.unsavedCount;
        m_restoredRecords = contents.unsaved;
        writeUnsavedCount(contents.unsavedCount);
    } else {
        // Everything in the book was saved: the book starts from the report as it is.
        commit([this] { return writeAll(); });
    }
    if (m_status == Status::Open) {
        attach(model);
        m_staging = std::make_shared<RecordStaging>(m_path);
        if (compacting)
            m_compaction = std::make_unique<RecordBookCompaction>(m_connection, m_staging);
    } else {
        m_model = nullptr;
    }
    return m_status == Status::Open;
}

RecordBook::Outcome RecordBook::openDatabase(Contents& contents)
{
    QSqlDatabase db = SqliteConnection::add(m_connection, m_path);
    if (!db.isValid()) {
        m_error = tr("the SQLite driver of Qt is not installed");
        return Outcome::Failed;
    }
    if (hasUnknownWriteFormat(m_path)) {
        m_error = tr("its header is damaged");
        return Outcome::Corrupt;
    }
    if (!db.open())
        return failedWith(db.lastError());
    // SQLite gives its journal files the book's own permissions.
    OwnerOnly::restrictFile(m_path);

    QSqlQuery query(db);
    // WAL keeps the file whole through a crash; FULL makes each commit reach the disk, so a
    // power cut loses nothing that was on the screen.
    if (!query.exec(QStringLiteral("PRAGMA journal_mode=WAL")))
        return failedWith(query.lastError());
    if (!query.exec(QStringLiteral("PRAGMA synchronous=FULL")))
        return failedWith(query.lastError());
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return failedWith(query.lastError());
    const int version = query.value(0).toInt();
    query.finish();
    if (version > schemaVersion) {
        m_error = tr("it was written by a newer GemGauge");
        return Outcome::Failed;
    }
    if (version < schemaVersion) {
        const QSqlError error = upgrade(db);
        if (error.isValid())
            return failedWith(error);
    }
    // An import staged when the last session ended was never taken over.
    if (!query.exec(RecordStaging::dropTable))
        return failedWith(query.lastError());
    return load(contents);
}

// Brings a book of any earlier layout to the current one, in one transaction: a later field
// (lot, certificate, identification) becomes one more step here, and old books keep their
// records.
QString RecordBook::upgradeLayout(QSqlDatabase& db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return errorText(query.lastError());
    const int fromVersion = query.value(0).toInt();
    query.finish();
    if (fromVersion > schemaVersion)
        return tr("it was written by a newer GemGauge");
    if (fromVersion == schemaVersion)
        return QString();
    const QSqlError error = upgrade(db);
    return error.isValid() ? errorText(error) : QString();
}

QSqlError RecordBook::upgrade(QSqlDatabase& db)
{
    QSqlQuery query(db);
    // IMMEDIATE: a second connection upgrading at the same moment waits, then finds it done.
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return query.lastError();
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
        const QSqlError problem = query.lastError();
        query.exec(QStringLiteral("ROLLBACK"));
        return problem;
    }
    const int version = query.value(0).toInt();
    query.finish();
    QStringList steps;
    switch (version) {
    case 0: {
        QStringList fields;
        for (const QString& column : RecordBookRows::fieldColumns())
            fields << column + QStringLiteral(" TEXT");
        steps << QStringLiteral("CREATE TABLE records (ord REAL NOT NULL, saved INTEGER NOT NULL "
                                "DEFAULT 0, %1)")
                     .arg(fields.join(QLatin1Char(',')))
              << QStringLiteral("CREATE INDEX records_by_order ON records (ord)")
              << QStringLiteral("CREATE TABLE report (name TEXT PRIMARY KEY, value TEXT)");
        [[fallthrough]];
    }
    case 1:
        for (const QString& column : RecordBookRows::refinedColumns())
            steps << QStringLiteral("ALTER TABLE records ADD COLUMN %1 TEXT").arg(column);
        [[fallthrough]];
    case 2:
        // The register number of the stone a record entered the register as.
        steps << QStringLiteral("ALTER TABLE records ADD COLUMN stone_number TEXT");
        [[fallthrough]];
    default:
        steps << QStringLiteral("PRAGMA user_version=%1").arg(schemaVersion);
        break;
    }
    if (version >= schemaVersion)
        steps.clear();
    for (const QString& step : std::as_const(steps)) {
        if (!query.exec(step)) {
            const QSqlError problem = query.lastError();
            query.exec(QStringLiteral("ROLLBACK"));
            return problem;
        }
    }
    if (!query.exec(QStringLiteral("COMMIT"))) {
        const QSqlError problem = query.lastError();
        query.exec(QStringLiteral("ROLLBACK"));
        return problem;
    }
    return QSqlError();
}

RecordBook::Outcome RecordBook::load(Contents& contents)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT value FROM report WHERE name = '%1'").arg(headingKey)))
        return failedWith(query.lastError());
    if (query.next())
        contents.heading = query.value(0).toString();

    query.finish();
    {
        RecordBookRows rows(db);
        if (rows.prepareRead()) {
            while (std::optional<RecordBookRows::Row> row = rows.next()) {
                contents.keys.append(row->key);
                if (!row->saved) {
                    ++contents.unsavedCount;
                    contents.unsaved.append(row->record);
                }
                contents.records.append(std::move(row->record));
            }
        }
        // A damaged page shows up as an error part way through the rows.
        if (!rows.error().isEmpty()) {
            m_error = rows.error();
            return rows.isCorruption() ? Outcome::Corrupt : Outcome::Failed;
        }
    }
    // Damage that reading passes over (a page's list of free space) would fail the first write
    // and leave the report without its book: SQLite's quick check finds it now. It checks the
    // book's own two tables only: a book of an earlier version may also hold a stone register of
    // a million stones, which nothing at start reads (3.5 s for a whole check).
    for (const QString& table : {QStringLiteral("records"), QStringLiteral("report")}) {
        if (!query.exec(QStringLiteral("PRAGMA quick_check(%1)").arg(table)) || !query.next())
            return failedWith(query.lastError());
        if (query.value(0).toString() != QLatin1String("ok")) {
            m_error = query.value(0).toString();
            return Outcome::Corrupt;
        }
    }
    return Outcome::Ok;
}

RecordBook::Outcome RecordBook::failedWith(const QSqlError& error)
{
    m_error = errorText(error);
    return isCorruption(error) ? Outcome::Corrupt : Outcome::Failed;
}

QString RecordBook::moveAside()
{
    const QString aside =
        m_path + QStringLiteral(".corrupt-") +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-hhmmss"));
    if (!QFile::rename(m_path, aside))
        return QString();
    // The journal belongs to the damaged file; the shared-memory index is rebuilt from it.
    QFile::rename(m_path + QStringLiteral("-wal"), aside + QStringLiteral("-wal"));
    QFile::remove(m_path + QStringLiteral("-shm"));
    return aside;
}

// Reads a damaged book row by row, in the table's own order and without its index, so that a
// damaged index or heading page costs nothing. A damaged page of the records themselves ends the
// scan there: it resumes past it, at ever larger steps of row ids, so that every later page that
// can be read is read. SQLite checks each page's cells as it loads it, and a row that breaks the
// table's own rules (ascending row ids, an order key, a saved flag) is a damaged page's cell read
// as a row, not a record: it is left out and the salvage counts as incomplete.
RecordBook::Salvage RecordBook::salvage(const QString& damagedPath)
{
    Salvage result;
    const QString connection = m_connection + QStringLiteral("-salvage");
    {
        QSqlDatabase db = SqliteConnection::add(connection, damagedPath);
        if (!db.open()) {
            result.complete = false;
        } else {
            QSqlQuery query(db);
            query.setForwardOnly(true);
            query.exec(QStringLiteral("PRAGMA cell_size_check=ON"));
            if (query.exec(
                    QStringLiteral("SELECT value FROM report WHERE name = '%1'").arg(headingKey)) &&
                query.next())
                result.contents.heading = query.value(0).toString();

            struct Row
            {
                double key;
                RecordPtr record;
            };
            std::vector<Row> rows;
            qint64 from = 0; // row ids start at 1
            qint64 lastRead = 0;
            qint64 step = 1;
            constexpr qint64 lastRowId = std::numeric_limits<qint64>::max();
            for (int attempt = 0; attempt < 200; ++attempt) {
                bool readAny = false;
                if (query.exec(QStringLiteral("SELECT rowid, ord, saved, %1 FROM records NOT "
                                              "INDEXED WHERE rowid >= %2 ORDER BY rowid")
                                   .arg(RecordBookRows::columnList())
                                   .arg(from))) {
                    while (query.next()) {
                        readAny = true;
                        const qint64 rowId = query.value(0).toLongLong();
                        bool hasKey = false;
                        const double key = query.value(1).toDouble(&hasKey);
                        bool hasFlag = false;
                        const qint64 saved = query.value(2).toLongLong(&hasFlag);
                        if (rowId <= lastRead || !hasKey || !std::isfinite(key) || !hasFlag ||
                            (saved != 0 && saved != 1)) {
                            result.complete = false;
                            continue;
                        }
                        from = lastRead = rowId;
                        rows.push_back({key, RecordBookRows::recordFrom(query, 3)});
                        if (saved == 0) {
                            ++result.contents.unsavedCount;
                            result.contents.unsaved.append(rows.back().record);
                        }
                    }
                }
                if (!query.lastError().isValid())
                    break;
                result.complete = false;
                // Past the unreadable page: the next row ids first, then ever further.
                // Doubling stops short of overflow; the check below then ends the search.
                step = readAny ? 1 : (step > lastRowId / 2 ? lastRowId : step * 2);
                if (from > lastRowId - step)
                    break;
                from += step;
            }
            std::stable_sort(rows.begin(), rows.end(),
                             [](const Row& a, const Row& b) { return a.key < b.key; });
            for (Row& row : rows)
                result.contents.records.append(std::move(row.record));
        }
    }
    QSqlDatabase::removeDatabase(connection);
    qInfo().noquote() << "record book: salvaged" << result.contents.records.size() << "records from"
                      << QDir::toNativeSeparators(damagedPath)
                      << (result.complete ? "" : "(some pages could not be read)");
    return result;
}

QString RecordBook::salvageText(const Salvage& salvaged) const
{
    const QString aside = QDir::toNativeSeparators(m_setAsidePath);
    const int unsaved = salvaged.contents.unsavedCount;
    if (unsaved > 0 && salvaged.complete)
        return tr("The record book was damaged. All %1 unsaved records could be read and are back "
                  "in the report: save them as a file. The damaged book was moved aside as %2.")
            .arg(unsaved)
            .arg(aside);
    if (unsaved > 0)
        return tr("The record book was damaged. %1 unsaved records could be read and are back in "
                  "the report: save them as a file. Parts of the book could not be read and may "
                  "have held more unsaved records; the damaged book was moved aside as %2.")
            .arg(unsaved)
            .arg(aside);
    if (!salvaged.complete)
        return tr("The record book was damaged and could not be read: it may have held unsaved "
                  "records. It was moved aside as %1 and a new book was started.")
            .arg(aside);
    return tr("The record book was damaged. It held no unsaved records; it was moved aside as "
              "%1 and a new book was started.")
        .arg(aside);
}

QString RecordBook::countPath() const
{
    return m_path + QStringLiteral(".unsaved");
}

int RecordBook::lastCommittedUnsaved() const
{
    QFile file(countPath());
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const int count = file.read(32).trimmed().toInt(&ok);
    return ok && count >= 0 ? count : -1;
}

void RecordBook::writeUnsavedCount(int count)
{
    if (count == m_committedUnsaved)
        return;
    QFile file(countPath());
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (file.write(QByteArray::number(count) + '\n') > 0) {
            m_committedUnsaved = count;
            return;
        }
    }
    // Unknown from now on: better no warning than a wrong one.
    file.close();
    QFile::remove(countPath());
    m_committedUnsaved = -1;
}

bool RecordBook::countUnsaved(int& count)
{
    // A change that rewrote every row knows the count without reading millions of rows back.
    if (const std::optional<int> known = std::exchange(m_knownUnsaved, std::nullopt)) {
        count = *known;
        return true;
    }
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (!query.exec(QStringLiteral("SELECT count(*) FROM records WHERE saved = 0")) ||
        !query.next()) {
        m_error = errorText(query.lastError());
        return false;
    }
    count = query.value(0).toInt();
    return true;
}

void RecordBook::warnOfLoss(int expected, int found)
{
    m_missingCount = expected - found;
    qWarning().noquote() << "record book: held" << expected << "unsaved records when last written,"
                         << found << "found";
    showAlert(QStringLiteral("Warning"),
              tr("The record book %1 held %2 unsaved records when it was last written, but only "
                 "%3 were found in it: %4 records may have been lost (the book or its journal "
                 "file was cut short or removed after a crash). Check the report against your "
                 "notes and save it as a file.")
                  .arg(QDir::toNativeSeparators(m_path))
                  .arg(expected)
                  .arg(found)
                  .arg(m_missingCount));
}

void RecordBook::closeDatabase()
{
    if (QSqlDatabase::contains(m_connection)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
    }
}

void RecordBook::close()
{
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = nullptr;
    m_keys.clear();
    m_compaction.reset();
    m_staging.reset();
    m_adopted.reset();
    closeDatabase();
    m_lock.reset();
    if (m_status == Status::Open)
        m_status = Status::Closed;
}

void RecordBook::endSession()
{
    clearLeftBehind();
    if (isOpen()) {
        commit([this] {
            QSqlQuery query(QSqlDatabase::database(m_connection, false));
            return query.exec(QStringLiteral("DELETE FROM records")) &&
                   query.exec(QStringLiteral("DELETE FROM report"));
        });
    }
    close();
}

void RecordBook::fail(Status status, const QString& reason)
{
    m_status = status;
    m_problem = tr("The record book %1 cannot be used: %2.\n\nGemGauge goes on without it: the "
                   "report is kept in memory only, so save it as a file before you quit.")
                    .arg(QDir::toNativeSeparators(m_path), reason);
    qWarning().noquote() << "record book:" << reason;
    showAlert(QStringLiteral("Warning"), m_problem);
}

// ---- following the model ------------------------------------------------------------------

void RecordBook::attach(RecordListModel& model)
{
    // Connected before any view: the change is on disk before a view shows it.
    connect(&model, &RecordListModel::rowsInserted, this, &RecordBook::rowsInserted);
    connect(&model, &RecordListModel::rowsRemoved, this, &RecordBook::rowsRemoved);
    connect(&model, &RecordListModel::modelReset, this, &RecordBook::modelReset);
    connect(&model, &RecordListModel::headingChanged, this, &RecordBook::headingChanged);
    connect(&model, &RecordListModel::saved, this, &RecordBook::markSaved);
}

template <typename Change> void RecordBook::commit(Change&& change)
{
    if (!isOpen())
        return;
    const QList<double> keys = m_keys;
    m_error.clear();
    QString detail;
    // A worker staging an import writes between its batches only.
    std::unique_lock<std::mutex> turn;
    if (m_staging)
        turn = m_staging->gate().forWindow();
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        int unsaved = 0;
        m_knownUnsaved.reset();
        if (db.transaction() && change() && countUnsaved(unsaved)) {
            // Lowered before the commit and raised after it: a crash in between leaves the
            // sidecar short of the book, never above it, so it never warns of a loss wrongly.
            if (unsaved < m_committedUnsaved)
                writeUnsavedCount(unsaved);
            if (db.commit()) {
                writeUnsavedCount(unsaved);
                if (m_compaction)
                    m_compaction->changed();
                return;
            }
        }
        detail = m_error.isEmpty() ? errorText(db.lastError()) : m_error;
        db.rollback();
    }
    m_keys = keys;
    // The book no longer matches the report: leave it rather than write half of a change.
    RecordListModel* model = m_model;
    close();
    fail(Status::Failed, tr("it could not be written (%1)").arg(detail));
    // What it still holds is covered by the next Save or the end of the session, so that the
    // next start does not offer it back as unsaved.
    m_leftBehind = true;
    if (model)
        connect(model, &RecordListModel::saved, this, &RecordBook::clearLeftBehind);
}

void RecordBook::clearLeftBehind()
{
    if (!m_leftBehind)
        return;
    QLockFile lock(m_path + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0))
        return;
    const QString connection = m_connection + QStringLiteral("-left");
    bool cleared = false;
    {
        QSqlDatabase db = SqliteConnection::add(connection, m_path);
        if (db.open()) {
            QSqlQuery query(db);
            cleared = query.exec(QStringLiteral("DELETE FROM records")) &&
                      query.exec(QStringLiteral("DELETE FROM report"));
        }
    }
    QSqlDatabase::removeDatabase(connection);
    if (cleared) {
        m_committedUnsaved = -1;
        writeUnsavedCount(0);
        m_leftBehind = false;
        qInfo().noquote() << "record book: the records left in it were covered and cleared";
    }
}

bool RecordBook::insertRow(RecordBookRows& rows, int row, const Record& record, bool saved)
{
    double key = 1;
    if (row >= m_keys.size())
        key = m_keys.isEmpty() ? 1 : m_keys.last() + 1;
    else if (row == 0)
        key = m_keys.first() - 1;
    else {
        key = (m_keys.at(row - 1) + m_keys.at(row)) / 2;
        // Halved as far as a double goes: space the keys out again.
        if (key <= m_keys.at(row - 1) || key >= m_keys.at(row)) {
            if (!renumber())
                return false;
            key = (m_keys.at(row - 1) + m_keys.at(row)) / 2;
        }
    }
    if (!rows.insert(key, saved, record)) {
        m_error = rows.error();
        return false;
    }
    m_keys.insert(std::min<qsizetype>(row, m_keys.size()), key);
    return true;
}

RecordBook::Takeover RecordBook::takeStaged(const QString& token)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral("SELECT value FROM report WHERE name = ?"));
    query.addBindValue(RecordStaging::tokenKey);
    if (!query.exec()) {
        m_error = errorText(query.lastError());
        return Takeover::Failed;
    }
    // Another staging replaced it, or a new session removed it: written the usual way.
    if (!query.next() || query.value(0).toString() != token)
        return Takeover::Missing;
    query.finish();
    for (const QString& step :
         {QStringLiteral("DROP TABLE records"),
          QStringLiteral("ALTER TABLE %1 RENAME TO records").arg(RecordStaging::table),
          QStringLiteral("DELETE FROM report WHERE name = '%1'").arg(RecordStaging::tokenKey)}) {
        if (!query.exec(step)) {
            m_error = errorText(query.lastError());
            return Takeover::Failed;
        }
    }
    return Takeover::Taken;
}

void RecordBook::discardStaged()
{
    m_adopted.reset();
    if (!isOpen())
        return;
    const auto turn = m_staging->gate().forWindow();
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (!query.exec(RecordStaging::dropTable))
        qInfo().noquote() << "record book: a staged import could not be removed:"
                          << query.lastError().text();
}

bool RecordBook::renumber()
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral("UPDATE records SET ord = ? WHERE ord = ?"));
    // Upwards from above the largest key, so that no new key meets an old one.
    const double base = m_keys.isEmpty() ? 0 : std::max(m_keys.last(), 0.0) + 1;
    for (qsizetype i = 0; i < m_keys.size(); ++i) {
        query.addBindValue(base + double(i));
        query.addBindValue(m_keys.at(i));
        if (!query.exec()) {
            m_error = errorText(query.lastError());
            return false;
        }
        m_keys[i] = base + double(i);
    }
    return true;
}

bool RecordBook::writeAll()
{
    const bool saved = !m_model->isDirty();
    const QList<RecordPtr>& records = m_model->recordList();
    const std::optional<RecordStaging::Staged> staged = std::exchange(m_adopted, std::nullopt);
    // The very records staged (shared pointers compare by identity), with the same flag.
    const Takeover takeover = staged && staged->saved == saved && staged->records == records
                                  ? takeStaged(staged->token)
                                  : Takeover::Missing;
    if (takeover == Takeover::Failed)
        return false;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    m_keys.clear();
    if (takeover == Takeover::Taken) {
        // Staged with keys 1, 2, 3… in report order.
        m_keys.resize(records.size());
        std::iota(m_keys.begin(), m_keys.end(), 1.0);
    } else {
        // Staged rows that no longer match the report are of no use to anyone.
        if (staged && !query.exec(RecordStaging::dropTable)) {
            m_error = errorText(query.lastError());
            return false;
        }
        if (!query.exec(QStringLiteral("DELETE FROM records"))) {
            m_error = errorText(query.lastError());
            return false;
        }
        RecordBookRows insert(QSqlDatabase::database(m_connection, false));
        if (!insert.prepareInsert()) {
            m_error = insert.error();
            return false;
        }
        m_keys.reserve(records.size());
        for (int row = 0; row < records.size(); ++row) {
            if (!insertRow(insert, row, *records.at(row), saved))
                return false;
        }
    }
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO report (name, value) VALUES (?, ?)"));
    query.addBindValue(headingKey);
    query.addBindValue(m_model->heading());
    if (!query.exec()) {
        m_error = errorText(query.lastError());
        return false;
    }
    m_knownUnsaved = saved ? 0 : int(records.size());
    return true;
}

void RecordBook::rowsInserted(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid())
        return;
    commit([&] {
        RecordBookRows insert(QSqlDatabase::database(m_connection, false));
        if (!insert.prepareInsert()) {
            m_error = insert.error();
            return false;
        }
        for (int row = first; row <= last; ++row) {
            if (!insertRow(insert, row, *m_model->recordAt(row), false))
                return false;
        }
        return true;
    });
}

void RecordBook::rowsRemoved(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid() || last >= m_keys.size())
        return;
    commit([&] {
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        query.prepare(QStringLiteral("DELETE FROM records WHERE ord = ?"));
        for (int row = first; row <= last; ++row) {
            query.addBindValue(m_keys.at(row));
            if (!query.exec()) {
                m_error = errorText(query.lastError());
                return false;
            }
        }
        m_keys.remove(first, last - first + 1);
        return true;
    });
}

void RecordBook::modelReset()
{
    commit([this] { return writeAll(); });
}

void RecordBook::headingChanged(const QString& heading)
{
    commit([&] {
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        query.prepare(QStringLiteral("INSERT OR REPLACE INTO report (name, value) VALUES (?, ?)"));
        query.addBindValue(headingKey);
        query.addBindValue(heading);
        if (!query.exec()) {
            m_error = errorText(query.lastError());
            return false;
        }
        return true;
    });
}

void RecordBook::markSaved()
{
    commit([this] {
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        if (!query.exec(QStringLiteral("UPDATE records SET saved = 1 WHERE saved = 0"))) {
            m_error = errorText(query.lastError());
            return false;
        }
        return true;
    });
}
