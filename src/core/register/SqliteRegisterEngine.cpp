/*
 * Keeps a register of stones in one SQLite file, with a Qt connection per engine whose name is
 * built from the engine's address. open() sets up the connection (WAL, a larger page cache, full
 * sync, foreign keys) and probes for FTS5. List searches go to m_search, and searched() copies its
 * errors back. The other statements run through prepared(), a cache keyed by statement text, and
 * exec(), whose failures pass through failed() into m_error and m_problem. A stone's columns are
 * bound by bindColumns() and read by stoneFromRow(), both in columnFields() order, so the two must
 * change together; without FTS5, writeIndex() keeps a plain table of case-folded texts.
 */
#include "core/register/SqliteRegisterEngine.h"

#include "core/base/OwnerOnly.h"
#include "core/base/SqliteConnection.h"
#include "core/register/StoneCheck.h"
#include "core/register/StoneFields.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonValue>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

namespace {

// Every field but the attachment list (a table of its own) is a column named by its key.
QList<StoneField> columnFields()
{
    // StoneFields::all() gives the order; every statement built from this list, and every row read
    // by position, depends on that order staying the same.
    QList<StoneField> fields = StoneFields::all();
    fields.removeAll(StoneField::Attachments);
    return fields;
}

// Typed values bound as they are: no text or JSON made on the way.
QVariant columnValue(const Stone& stone, StoneField field)
{
    // Null values carry their type (double, qint64 or QString), so the driver binds a typed NULL
    // rather than an untyped one.
    switch (StoneFields::kind(field)) {
    case StoneFields::Kind::Text:
        // Text fields keep an empty string as it is; only the default case below turns empty text
        // into NULL.
        return StoneFields::text(stone, field);
    case StoneFields::Kind::Number: {
        const auto value = StoneFields::number(stone, field);
        return value ? QVariant(*value) : QVariant(QMetaType::fromType<double>());
    }
    case StoneFields::Kind::Carats:
    case StoneFields::Kind::Minor: {
        const auto value = StoneFields::whole(stone, field);
        // Carats and Minor fields are whole numbers in the column; for Carats, setColumnValue
        // divides by 1000, so a stored 1250 reads back as 1.25.
        return value ? QVariant(*value) : QVariant(QMetaType::fromType<qint64>());
    }
    case StoneFields::Kind::Time:
        return SqliteRegisterSearch::timeValue(field == StoneField::Created ? stone.created
                                                                            : stone.changed);
    default: {
        const QString text = StoneFields::text(stone, field);
        return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
    }
    }
}

// Inverse of columnValue: a column value becomes a stone field.
void setColumnValue(Stone& stone, StoneField field, const QVariant& value)
{
    // A NULL of any kind clears the field through its text setter, so an absent number reads back
    // as absent rather than 0.
    if (value.isNull()) {
        StoneFields::setText(stone, field, QString());
        return;
    }
    switch (StoneFields::kind(field)) {
    case StoneFields::Kind::Number:
        StoneFields::setJson(stone, field, value.toDouble());
        break;
    case StoneFields::Kind::Carats:
        // Stored as thousandths: 2340 becomes 2.34 carats.
        StoneFields::setJson(stone, field, double(value.toLongLong()) / 1000.0);
        break;
    case StoneFields::Kind::Minor:
        StoneFields::setJson(stone, field, QJsonValue(value.toLongLong()));
        break;
    case StoneFields::Kind::Time:
        (field == StoneField::Created ? stone.created : stone.changed) =
            SqliteRegisterSearch::timeOf(value);
        break;
    default:
        StoneFields::setText(stone, field, value.toString());
        break;
    }
}

// SQLite's primary result codes that a caller can act on.
RegisterProblem problemOf(const QSqlError& error)
{
    if (SqliteRegisterSearch::isDamage(error))
        return RegisterProblem::Damaged;
    // The low byte of an extended code is its primary code: 5 + 256 = 261 masks to 5, which counts
    // as Busy.
    switch (error.nativeErrorCode().toInt() & 0xff) {
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return RegisterProblem::Busy;
    case 8: // SQLITE_READONLY
        return RegisterProblem::ReadOnly;
    case 13: // SQLITE_FULL
        return RegisterProblem::DiskFull;
    default:
        return RegisterProblem::Failed;
    }
}

// Positional markers for a VALUES list: 3 gives "?,?,?", and 0 gives an empty string.
QString placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

// The searchable texts of a stone: number, names, colour, comments and the rest of its text.
QStringList indexTexts(const Stone& stone)
{
    // These texts, the option fields and the attachment names are all joined into the single
    // "other" column.
    QStringList other{stone.measuredBy,     stone.identifyReadings, stone.treatmentNote,
                      stone.fluorescenceLw, stone.fluorescenceSw,   stone.currency};
    for (StoneField field : {StoneField::Shape, StoneField::CuttingStyle, StoneField::ColourFamily,
                             StoneField::Transparency, StoneField::Phenomenon,
                             StoneField::Treatment, StoneField::OpticCharacter})
        other << StoneFields::text(stone, field).replace(QLatin1Char('_'), QLatin1Char(' '));
    for (const StoneAttachment& attachment : stone.attachments)
        other << attachment.originalName;
    // Six texts, in the order of the stones_text columns that writeIndex() binds them to.
    return {stone.number, stone.species,  stone.variety,
            stone.colour, stone.comments, other.join(QLatin1Char(' '))};
}

// The stone's columns in the order columnFields() gives, then its version and the weight a
// list sorts by: what an insert and an update both write.
void bindColumns(QSqlQuery& query, const Stone& stone)
{
    // Computed once per process; the statements prepared by insertStone() and updateStone() expect
    // exactly this many values plus two.
    static const QList<StoneField> fields = columnFields();
    for (StoneField field : fields)
        query.addBindValue(columnValue(stone, field));
    query.addBindValue(stone.version);
    const auto weight = stone.weightMct();
    // weight_mct is bound last; a stone with no weight gets a typed NULL.
    query.addBindValue(weight ? QVariant(*weight) : QVariant(QMetaType::fromType<qint64>()));
}

} // namespace

// The address in hex keeps each engine's Qt connection name unique. m_search is declared after
// m_connection, so it receives the name already built.
SqliteRegisterEngine::SqliteRegisterEngine()
    : m_connection(QStringLiteral("gemgauge-register-%1").arg(quintptr(this), 0, 16)),
      m_search(m_connection)
{
}

SqliteRegisterEngine::~SqliteRegisterEngine()
{
    // Drops cached statements and the Qt connection, so destroying an open engine leaves no named
    // connection behind.
    close();
}

QString SqliteRegisterEngine::issuedNumbersPath() const
{
    // A deleted "-wal" takes the last commits with it; this file beside it does not go with it.
    return m_path + QStringLiteral("-issued");
}

QString SqliteRegisterEngine::attachmentFolder() const
{
    return m_path + QStringLiteral("-attachments");
}

// Column keys in columnFields() order, then "version"; weight_mct and the number parts are not
// included, so readers by position see only the stone.
QString SqliteRegisterEngine::stoneColumns()
{
    QStringList names;
    for (StoneField field : columnFields())
        names << StoneFields::key(field);
    names << QStringLiteral("version");
    return names.join(QLatin1Char(','));
}

// Reads fields.size() + 1 values from first on: with first = 1 and n fields, the version is at
// column n + 1.
Stone SqliteRegisterEngine::stoneFromRow(const QSqlQuery& row, int first)
{
    static const QList<StoneField> fields = columnFields();
    Stone stone;
    for (int i = 0; i < fields.size(); ++i)
        setColumnValue(stone, fields.at(i), row.value(first + i));
    stone.version = row.value(first + int(fields.size())).toLongLong();
    return stone;
}

// Reads seven columns from first on: at, who, field, old_value, new_value, version, change_set.
StoneChange SqliteRegisterEngine::changeFromRow(const QSqlQuery& row, int first)
{
    StoneChange change;
    change.when = SqliteRegisterSearch::timeOf(row.value(first));
    change.who = row.value(first + 1).toString();
    change.field = row.value(first + 2).toString();
    change.oldValue = row.value(first + 3).toString();
    change.newValue = row.value(first + 4).toString();
    change.version = row.value(first + 5).toLongLong();
    change.changeSet = row.value(first + 6).toLongLong();
    return change;
}

// Called after each search call; an empty search error returns early and leaves m_error and
// m_problem as they were.
void SqliteRegisterEngine::searched()
{
    m_error = m_search.error();
    if (m_error.isEmpty())
        return;
    // Search errors are only Damaged or Failed; Busy and other codes are not told apart here.
    m_problem = m_search.damaged() ? RegisterProblem::Damaged : RegisterProblem::Failed;
    noteDamage(m_search.damaged());
}

QList<StoneRow> SqliteRegisterEngine::selectRows(const StoneQuery& query, int offset, int limit)
{
    const QList<StoneRow> rows = m_search.selectRows(query, offset, limit);
    searched();
    return rows;
}

QList<StoneRow> SqliteRegisterEngine::selectRowsAfter(const StoneQuery& query,
                                                      const StoneRow& after, int limit)
{
    const QList<StoneRow> rows = m_search.selectRowsAfter(query, after, limit);
    searched();
    return rows;
}

std::optional<int> SqliteRegisterEngine::countRows(const StoneQuery& query,
                                                   std::optional<int> atMost)
{
    const std::optional<int> count = m_search.countRows(query, atMost);
    searched();
    return count;
}

// After next() stops returning rows, an error left on the query means the stepping stopped at a
// failure rather than at the end.
bool SqliteRegisterEngine::readFailed(const QSqlQuery& query)
{
    if (!query.lastError().isValid())
        return false;
    failed(query.lastError());
    return true;
}

QSqlDatabase SqliteRegisterEngine::database() const
{
    // The false argument returns the existing connection without trying to open it again.
    return QSqlDatabase::database(m_connection, false);
}

// Every failing statement lands here: the text goes to error(), the class to problem(), and damage
// is noted so the next opening checks the whole file.
void SqliteRegisterEngine::failed(const QSqlError& error)
{
    m_error = SqliteRegisterSearch::errorText(error);
    m_problem = problemOf(error);
    noteDamage(m_problem == RegisterProblem::Damaged);
}

bool SqliteRegisterEngine::exec(QSqlQuery& query)
{
    if (query.exec())
        return true;
    failed(query.lastError());
    return false;
}

bool SqliteRegisterEngine::exec(const QString& statement)
{
    QSqlQuery query(database());
    if (query.exec(statement))
        return true;
    failed(query.lastError());
    return false;
}

// Each try uses a fresh query and retries every 10 ms until m_busyWaitMs runs out; with 5000 ms
// that is about 500 tries. Any other error fails at once.
bool SqliteRegisterEngine::execWaiting(const QString& statement)
{
    const QDeadlineTimer deadline(m_busyWaitMs);
    for (;;) {
        QSqlQuery query(database());
        if (query.exec(statement))
            return true;
        // SQLITE_BUSY (5) and SQLITE_LOCKED (6), with or without their extended codes.
        const int code = query.lastError().nativeErrorCode().toInt() & 0xFF;
        if ((code != 5 && code != 6) || deadline.hasExpired()) {
            failed(query.lastError());
            return false;
        }
        // The sleep blocks the calling thread for the whole wait.
        QThread::msleep(10);
    }
}

bool SqliteRegisterEngine::runStatement(const QString& statement)
{
    return exec(statement);
}

// Statements are cached by their exact text for this connection, so two spellings of the same SQL
// get two entries. A returned query is reused, and whoever reads its rows must finish() it before
// the next use.
QSqlQuery& SqliteRegisterEngine::prepared(const QString& statement)
{
    const auto found = m_prepared.find(statement);
    if (found != m_prepared.end())
        return found->second;
    QSqlQuery query(database());
    query.setForwardOnly(true);
    // A statement that fails to prepare is not cached, so the next call prepares it again; the
    // caller still gets a query holding its error.
    if (!query.prepare(statement)) {
        m_unprepared = std::move(query);
        return m_unprepared;
    }
    return m_prepared.emplace(statement, std::move(query)).first->second;
}

bool SqliteRegisterEngine::open(const QString& path, const Options& options)
{
    // Reopening first closes any earlier connection and drops its cached statements.
    close();
    m_path = path;
    m_error.clear();
    // Failed until the very end, so each early return reports a failure; only full success sets
    // None.
    m_problem = RegisterProblem::Failed;
    // A file that cannot be written is read, not refused.
    const QFileInfo file(path);
    m_readOnly = options.readOnly || (file.exists() && !file.isWritable());
    // Read-only mode cannot create the file, so a missing file is refused here rather than left
    // for SQLite to report.
    if (m_readOnly && !file.exists()) {
        m_error = QStringLiteral("there is no register at %1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    // Only a writable register needs its folder created.
    if (!m_readOnly && !OwnerOnly::makePath(QFileInfo(path).absolutePath())) {
        m_error = QStringLiteral("its folder cannot be created");
        return false;
    }
    QSqlDatabase db = SqliteConnection::add(m_connection, path, options.busyWaitMs, m_readOnly);
    if (!db.isValid()) {
        m_error = QStringLiteral("the SQLite driver of Qt is not installed");
        return false;
    }
    m_busyWaitMs = options.busyWaitMs;
    if (!db.open()) {
        m_error = db.lastError().text();
        return false;
    }
    // As the record book: every commit reaches the disk before the call returns.
    // A search reads the stones it found twice (count, then page): a larger page cache than
    // SQLite's 2 MB keeps them for the second time.
    // Turning a new file to WAL needs it alone for a moment, and SQLite does not wait for that as
    // it waits for a write: a second process creating the same file at the same time waits.
    if ((!m_readOnly && !execWaiting(QStringLiteral("PRAGMA journal_mode=WAL"))) ||
        !execWaiting(QStringLiteral("PRAGMA cache_size=-16384")) ||
        !execWaiting(QStringLiteral("PRAGMA synchronous=FULL")) ||
        !execWaiting(QStringLiteral("PRAGMA foreign_keys=ON")))
        return false;
    // The file exists now; SQLite gives its journal files the same permissions.
    if (!m_readOnly)
        OwnerOnly::restrictFile(path);
    // The full-text module may be left out of an SQLite build: try it on a table that is gone
    // with the connection.
    QSqlQuery probe(db);
    // Whatever the probe reports decides whether searches use FTS5 and whether writeIndex() fills
    // the plain table.
    m_fullText = probe.exec(
        QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS temp.full_text_probe USING fts5(x)"));
    probe.finish();
    m_search.setFullText(m_fullText);
    m_problem = RegisterProblem::None;
    return true;
}

void SqliteRegisterEngine::close()
{
    // Statements go before their connection.
    m_prepared.clear();
    // m_unprepared also holds a query on this connection, so it is released too before the
    // connection is removed.
    m_unprepared = QSqlQuery();
    if (QSqlDatabase::contains(m_connection))
        SqliteConnection::remove(m_connection);
}

bool SqliteRegisterEngine::begin()
{
    // IMMEDIATE: the write lock is taken first, so a busy book waits rather than fails midway.
    return exec(prepared(QStringLiteral("BEGIN IMMEDIATE")));
}

bool SqliteRegisterEngine::commit()
{
    return exec(prepared(QStringLiteral("COMMIT")));
}

// Uses a fresh query and ignores its result, so the error that led to the rollback stays in
// error().
void SqliteRegisterEngine::rollback()
{
    QSqlQuery query(database());
    query.exec(QStringLiteral("ROLLBACK"));
}

std::optional<qint64> SqliteRegisterEngine::insertStone(const Stone& stone)
{
    static const QList<StoneField> fields = columnFields();
    // The fields.size() + 4 markers cover the stone's columns, version, weight_mct, number_prefix
    // and number_sequence, in the order bindColumns() and the two binds below supply them.
    static const QString statement =
        QStringLiteral("INSERT INTO stones (%1, weight_mct, number_prefix, number_sequence) "
                       "VALUES (%2)")
            .arg(stoneColumns(), placeholders(int(fields.size()) + 4));
    QSqlQuery& query = prepared(statement);
    bindColumns(query, stone);
    // The number's parts, which lists sort by; a number never changes once given.
    const auto [prefix, sequence] = StoneCheck::numberOrder(stone.number);
    query.addBindValue(prefix);
    query.addBindValue(sequence);
    if (!exec(query))
        return std::nullopt;
    // The new row's id; it keys its attachment rows and its stones_text row.
    const qint64 id = query.lastInsertId().toLongLong();
    // Each attachment is added in list order, so its position follows the stone's attachment list.
    // The method stops at the first failure and leaves the rows it has written to the caller's
    // transaction.
    for (const StoneAttachment& attachment : stone.attachments) {
        if (!insertAttachment(id, attachment))
            return std::nullopt;
    }
    if (!writeIndex(id, stone, false))
        return std::nullopt;
    return id;
}

bool SqliteRegisterEngine::updateStone(qint64 id, const Stone& stone, qint64 fromVersion)
{
    // SET order follows columnFields(), then version and weight_mct, which matches bindColumns();
    // id and fromVersion fill the WHERE.
    static const QList<StoneField> fields = columnFields();
    static const QString statement = [] {
        QStringList sets;
        for (StoneField field : fields)
            sets << StoneFields::key(field) + QStringLiteral("=?");
        return QStringLiteral("UPDATE stones SET %1, version=?, weight_mct=? WHERE id=? AND "
                              "version=?")
            .arg(sets.join(QLatin1Char(',')));
    }();
    QSqlQuery& query = prepared(statement);
    bindColumns(query, stone);
    query.addBindValue(id);
    query.addBindValue(fromVersion);
    if (!exec(query))
        return false;
    // No matching row means the id is gone or its version moved on since fromVersion was read.
    // m_error is cleared, so the caller sees a conflict with no SQL error.
    if (query.numRowsAffected() != 1) {
        m_error.clear();
        return false;
    }
    return writeIndex(id, stone, true);
}

bool SqliteRegisterEngine::writeIndex(qint64 id, const Stone& stone, bool replace)
{
    // Any write to a stone drops what the search remembers, so the next list reads afresh.
    m_search.forget();
    // The full-text index follows the stones and their attachment rows by itself (its triggers,
    // SqliteRegisterForms.cpp); the plain table of texts is written here.
    if (m_fullText)
        return true;
    if (replace) {
        // The plain table's row shares the stone's id as its rowid, so an update deletes the old
        // texts by that id before inserting the new ones.
        QSqlQuery& remove = prepared(QStringLiteral("DELETE FROM stones_text WHERE rowid=?"));
        remove.addBindValue(id);
        if (!exec(remove))
            return false;
    }
    const QStringList texts = indexTexts(stone);
    QSqlQuery& query =
        prepared(QStringLiteral("INSERT INTO stones_text (rowid, number, species, variety, "
                                "colour, comments, other) VALUES (?,?,?,?,?,?,?)"));
    query.addBindValue(id);
    for (const QString& text : texts)
        query.addBindValue(m_fullText ? text : text.toCaseFolded());
    return exec(query);
}

std::optional<std::pair<qint64, Stone>> SqliteRegisterEngine::selectStone(const QString& number)
{
    static const QString statement =
        QStringLiteral("SELECT id, %1 FROM stones WHERE number=?").arg(stoneColumns());
    QSqlQuery& query = prepared(statement);
    query.addBindValue(number);
    // A missing number and a failed query both give nullopt; only a failure sets a new error
    // through readFailed().
    if (!exec(query) || !query.next()) {
        readFailed(query);
        // The stone query is finished before the attachment query runs, so the cached statement
        // can be used again next time.
        query.finish();
        return std::nullopt;
    }
    const qint64 id = query.value(0).toLongLong();
    Stone stone = stoneFromRow(query, 1);
    query.finish();
    QSqlQuery& attachments =
        prepared(QStringLiteral("SELECT stored_name, original_name FROM stone_attachments "
                                "WHERE stone_id=? ORDER BY position"));
    attachments.addBindValue(id);
    if (!exec(attachments))
        return std::nullopt;
    // Rows come in position order, so the attachment list keeps the order it was added in.
    while (attachments.next())
        stone.attachments.append(
            {attachments.value(0).toString(), attachments.value(1).toString()});
    if (readFailed(attachments))
        return std::nullopt;
    attachments.finish();
    return std::make_pair(id, stone);
}

bool SqliteRegisterEngine::exists(const QString& number)
{
    QSqlQuery& query = prepared(QStringLiteral("SELECT 1 FROM stones WHERE number=?"));
    query.addBindValue(number);
    // False both when the number is absent and when the query fails; only a failure sets error().
    const bool found = exec(query) && query.next();
    query.finish();
    return found;
}

bool SqliteRegisterEngine::selectStones(const QStringList& numbers,
                                        const std::function<bool(const Stone&)>& visit)
{
    // Given numbers are looked up one by one in their given order. Numbers not found are skipped,
    // and visit returning false stops the walk, which still returns true.
    if (!numbers.isEmpty()) {
        for (const QString& number : numbers) {
            const auto found = selectStone(number);
            if (found && !visit(found->second))
                return true;
        }
        return true;
    }
    // Rows hold id at 0, the fields from 1, version at fields.size() + 1 and the attachment JSON
    // at fields.size() + 2: with 30 fields, version is at 31 and attachments at 32.
    const QList<StoneField> fields = columnFields();
    QSqlQuery query(database());
    query.setForwardOnly(true);
    // Attachments come beside their stone, in one pass.
    if (!query.exec(QStringLiteral("SELECT s.id, %1, (SELECT json_group_array(json_object("
                                   "'stored', a.stored_name, 'name', a.original_name)) FROM "
                                   "(SELECT * FROM stone_attachments WHERE stone_id = s.id ORDER "
                                   "BY position) a) FROM stones s ORDER BY s.number_prefix, "
                                   "s.number_sequence, s.number")
                        .arg(stoneColumns()))) {
        failed(query.lastError());
        return false;
    }
    while (query.next()) {
        Stone stone = stoneFromRow(query, 1);
        const QString attachments = query.value(int(fields.size()) + 2).toString();
        // json_group_array over no rows gives "[]", which leaves the stone with no attachments;
        // any other array is handed to the Attachments field as its text.
        if (attachments != QLatin1String("[]"))
            StoneFields::setText(stone, StoneField::Attachments, attachments);
        if (!visit(stone))
            return true;
    }
    // A damaged page ends the stones early: an export must not look whole.
    return !readFailed(query);
}

namespace {

// A history row as historyRows() reads it.
const QString historyColumns =
    QStringLiteral("s.number, h.at, h.who, h.field, h.old_value, h.new_value, "
                   "coalesce(h.version, 0), coalesce(h.change_set, 0)");

} // namespace

bool SqliteRegisterEngine::insertChange(qint64 stoneId, const StoneChange& change)
{
    QSqlQuery& query =
        prepared(QStringLiteral("INSERT INTO stone_history (stone_id, at, who, field, "
                                "old_value, new_value, version, change_set) VALUES "
                                "(?,?,?,?,?,?,?,?)"));
    query.addBindValue(stoneId);
    query.addBindValue(SqliteRegisterSearch::timeValue(change.when));
    query.addBindValue(change.who);
    query.addBindValue(change.field);
    query.addBindValue(change.oldValue);
    query.addBindValue(change.newValue);
    query.addBindValue(change.version);
    // A change set of 0 or less is stored as NULL, and historyColumns reads it back as 0.
    query.addBindValue(change.changeSet > 0 ? QVariant(change.changeSet)
                                            : QVariant(QMetaType::fromType<qint64>()));
    return exec(query);
}

QList<StoneChange> SqliteRegisterEngine::selectHistory(const QString& number)
{
    // Prepared once: an archive reads the history of every stone.
    QSqlQuery& query =
        prepared(QStringLiteral("SELECT %1 FROM stone_history h JOIN stones s ON s.id = "
                                "h.stone_id WHERE s.number=? ORDER BY h.id")
                     .arg(historyColumns));
    query.addBindValue(number);
    return historyRows(query);
}

QList<StoneChange> SqliteRegisterEngine::selectChangeSetRows(qint64 id)
{
    // Left out of the prepared cache, since a change set is read once at a time, not across an
    // archive.
    QSqlQuery query(database());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT %1 FROM stone_history h JOIN stones s ON s.id = "
                                 "h.stone_id WHERE h.change_set=? ORDER BY h.id")
                      .arg(historyColumns));
    query.addBindValue(id);
    return historyRows(query);
}

QList<StoneChange> SqliteRegisterEngine::historyRows(QSqlQuery& query)
{
    QList<StoneChange> changes;
    if (!exec(query))
        return changes;
    while (query.next()) {
        // Columns 1 to 7 form the change; the stone's number comes from column 0.
        StoneChange change = changeFromRow(query, 1);
        change.number = query.value(0).toString();
        changes.append(change);
    }
    const bool failedMidway = readFailed(query);
    query.finish();
    // A read that failed partway returns no history at all rather than an incomplete one, with the
    // error kept.
    if (failedMidway)
        return {};
    return changes;
}

std::optional<qint64> SqliteRegisterEngine::insertChangeSet(const ChangeSet& set)
{
    QSqlQuery& query = prepared(QStringLiteral("INSERT INTO change_sets (at, who, action, undoes) "
                                               "VALUES (?,?,?,?)"));
    query.addBindValue(SqliteRegisterSearch::timeValue(set.when));
    query.addBindValue(set.who);
    query.addBindValue(set.action);
    // A set that undoes nothing stores NULL in undoes.
    query.addBindValue(set.undoes ? QVariant(*set.undoes)
                                  : QVariant(QMetaType::fromType<qint64>()));
    if (!exec(query))
        return std::nullopt;
    return query.lastInsertId().toLongLong();
}

namespace {

// A change set from a row whose first columns are id, at, who, action, undoes.
ChangeSet changeSetFromRow(const QSqlQuery& row)
{
    // undoneBy starts empty; only changeSetRead() fills it, from a sixth column.
    ChangeSet set{row.value(0).toLongLong(),
                  SqliteRegisterSearch::timeOf(row.value(1)),
                  row.value(2).toString(),
                  row.value(3).toString(),
                  std::nullopt,
                  std::nullopt};
    if (!row.value(4).isNull())
        set.undoes = row.value(4).toLongLong();
    return set;
}

} // namespace

std::optional<ChangeSet> SqliteRegisterEngine::changeSetRead(QSqlQuery& query)
{
    // Cleared so that nullopt with an empty error() means no such set, and nullopt with an error
    // means the read failed.
    m_error.clear();
    if (!exec(query))
        return std::nullopt;
    std::optional<ChangeSet> set;
    if (query.next()) {
        set = changeSetFromRow(query);
        if (!query.value(5).isNull())
            set->undoneBy = query.value(5).toLongLong();
    }
    // A row read before a failure is discarded.
    if (readFailed(query))
        set.reset();
    query.finish();
    return set;
}

std::optional<ChangeSet> SqliteRegisterEngine::selectChangeSet(qint64 id)
{
    QSqlQuery& query = prepared(QStringLiteral(
        "SELECT c.id, c.at, c.who, c.action, c.undoes, (SELECT min(u.id) FROM change_sets u "
        "WHERE u.undoes = c.id) FROM change_sets c WHERE c.id=?"));
    query.addBindValue(id);
    return changeSetRead(query);
}

bool SqliteRegisterEngine::selectChangeSets(const std::function<bool(const ChangeSet&)>& visit)
{
    m_error.clear();
    // Unprepared because a full walk of the sets runs once per call; sets come in id order without
    // undoneBy.
    QSqlQuery query(database());
    query.setForwardOnly(true);
    query.prepare(
        QStringLiteral("SELECT id, at, who, action, undoes FROM change_sets ORDER BY id"));
    if (!exec(query))
        return false;
    while (query.next()) {
        // visit returning false ends the walk early and still counts as success.
        if (!visit(changeSetFromRow(query)))
            return true;
    }
    return !readFailed(query);
}

std::optional<ChangeSet> SqliteRegisterEngine::selectLastUndoable(const QString& who)
{
    // The newest set by this person that is neither an 'undo' nor an 'earlier' action and that no
    // set undoes. Since such a set is never undone, column 5 is NULL.
    QSqlQuery& query = prepared(QStringLiteral(
        "SELECT c.id, c.at, c.who, c.action, c.undoes, NULL FROM change_sets c WHERE c.who=? "
        "AND c.action NOT IN ('undo', 'earlier') AND NOT EXISTS (SELECT 1 FROM change_sets u "
        "WHERE u.undoes = c.id) ORDER BY c.id DESC LIMIT 1"));
    query.addBindValue(who);
    return changeSetRead(query);
}

bool SqliteRegisterEngine::insertAttachment(qint64 stoneId, const StoneAttachment& attachment)
{
    // position is one past the stone's highest, or 0 for its first attachment: with 0 and 1
    // present, the next is 2. Deletions leave gaps, and positions serve only for ordering.
    QSqlQuery& query =
        prepared(QStringLiteral("INSERT INTO stone_attachments (stone_id, position, "
                                "stored_name, original_name) VALUES (?, (SELECT "
                                "coalesce(max(position), -1) + 1 FROM stone_attachments WHERE "
                                "stone_id = ?), ?, ?)"));
    query.addBindValue(stoneId);
    query.addBindValue(stoneId);
    query.addBindValue(attachment.storedName);
    query.addBindValue(attachment.originalName);
    return exec(query);
}

bool SqliteRegisterEngine::deleteAttachment(qint64 stoneId, const QString& storedName)
{
    QSqlQuery query(database());
    query.prepare(
        QStringLiteral("DELETE FROM stone_attachments WHERE stone_id=? AND stored_name=?"));
    query.addBindValue(stoneId);
    query.addBindValue(storedName);
    // False also when no row or more than one row matched; an unknown name sets no error.
    return exec(query) && query.numRowsAffected() == 1;
}

QString SqliteRegisterEngine::setting(const QString& name)
{
    QSqlQuery query(database());
    query.prepare(QStringLiteral("SELECT value FROM register_settings WHERE name=?"));
    query.addBindValue(name);
    // Before the register's tables exist there is no setting.
    if (!query.exec() || !query.next())
        return QString();
    return query.value(0).toString();
}

bool SqliteRegisterEngine::setSetting(const QString& name, const QString& value)
{
    QSqlQuery query(database());
    query.prepare(
        QStringLiteral("INSERT OR REPLACE INTO register_settings (name, value) VALUES (?,?)"));
    query.addBindValue(name);
    query.addBindValue(value);
    return exec(query);
}

std::optional<qint64> SqliteRegisterEngine::takeSequence(const QString& prefix)
{
    // A new prefix first gets a row with next = 1; an existing row is left alone.
    QSqlQuery& start =
        prepared(QStringLiteral("INSERT INTO register_sequences (prefix, next) VALUES (?, 1) "
                                "ON CONFLICT(prefix) DO NOTHING"));
    start.addBindValue(prefix);
    if (!exec(start))
        return std::nullopt;
    QSqlQuery& query =
        prepared(QStringLiteral("UPDATE register_sequences SET next = next + 1 WHERE prefix=? "
                                "RETURNING next - 1"));
    query.addBindValue(prefix);
    std::optional<qint64> sequence;
    if (exec(query) && query.next())
        sequence = query.value(0).toLongLong();
    query.finish();
    return sequence;
}

std::optional<qint64> SqliteRegisterEngine::lastSequence(const QString& prefix)
{
    QSqlQuery& query =
        prepared(QStringLiteral("SELECT next - 1 FROM register_sequences WHERE prefix=?"));
    query.addBindValue(prefix);
    if (!exec(query))
        return std::nullopt;
    // A prefix with no row yet has issued nothing, so it reads as 0; next = 5 reads as 4.
    const qint64 last = query.next() ? query.value(0).toLongLong() : 0;
    if (query.lastError().isValid()) {
        m_error = SqliteRegisterSearch::errorText(query.lastError());
        query.finish();
        return std::nullopt;
    }
    query.finish();
    return last;
}

std::optional<QMap<QString, qint64>> SqliteRegisterEngine::lastSequences()
{
    QSqlQuery query(database());
    query.setForwardOnly(true);
    // Each prefix maps to its last issued sequence; prefixes with no row are absent from the map.
    if (!query.exec(QStringLiteral("SELECT prefix, next - 1 FROM register_sequences"))) {
        failed(query.lastError());
        return std::nullopt;
    }
    QMap<QString, qint64> last;
    while (query.next())
        last.insert(query.value(0).toString(), query.value(1).toLongLong());
    if (readFailed(query))
        return std::nullopt;
    return last;
}

// Raises next to sequence + 1 and never lowers it: with next at 8, passing 3 leaves 8 and passing
// 10 makes it 11. A new prefix starts at sequence + 1.
bool SqliteRegisterEngine::passSequence(const QString& prefix, qint64 sequence)
{
    QSqlQuery& query =
        prepared(QStringLiteral("INSERT INTO register_sequences (prefix, next) VALUES (?, ?) "
                                "ON CONFLICT(prefix) DO UPDATE SET next = max(next, "
                                "excluded.next)"));
    query.addBindValue(prefix);
    query.addBindValue(sequence + 1);
    return exec(query);
}
