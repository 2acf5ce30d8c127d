/*
 * Runs the SQLite side of the stone register over one named Qt connection: opening and laying out
 * the file; stone, attachment and history rows; settings; number counters; and searches. Searches
 * go through stones_text, an index table whose rowid is the stone's id. Every stone write also
 * rewrites that stone's index row, and every index write clears three caches that searches fill:
 * match counts, date-range id spans and lists of matching ids. keepCountsFresh() clears the same
 * caches when another connection has committed. Statements that run often are prepared once and
 * kept by their text until close(), which drops them before the connection goes. begin(), commit()
 * and rollback() bracket the callers' transactions, and open() creates the tables only when the
 * recorded layout is below this class's layout.
 */
#include "core/register/RegisterSql.h"

#include "core/base/OwnerOnly.h"
#include "core/register/StoneFields.h"
#include "core/report/RecordBook.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonValue>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace {

// Every field but the attachment list (a table of its own) is a column named by its key.
QList<StoneField> columnFields()
{
    // The full field list, minus attachments; its order gives the order of columns in every
    // INSERT, UPDATE and SELECT in this file.
    QList<StoneField> fields = StoneFields::all();
    fields.removeAll(StoneField::Attachments);
    return fields;
}

QString columnType(StoneField field)
{
    // The field's kind decides storage first: numbers are REAL, carats and minor units are
    // INTEGER. Every other kind falls through to the switch on the field itself.
    switch (StoneFields::kind(field)) {
    case StoneFields::Kind::Number:
        return QStringLiteral("REAL");
    case StoneFields::Kind::Carats:
    case StoneFields::Kind::Minor:
        return QStringLiteral("INTEGER");
    default:
        break;
    }
    // Case-blind sorting and comparing of the names a list shows.
    switch (field) {
    case StoneField::Species:
    case StoneField::Variety:
    case StoneField::Colour:
    case StoneField::MeasuredBy:
        return QStringLiteral("TEXT COLLATE NOCASE");
    case StoneField::Number:
        // The UNIQUE constraint makes an insert or update with a number that is already taken
        // fail, and the caller sees that as a failed exec.
        return QStringLiteral("TEXT NOT NULL UNIQUE");
    default:
        return QStringLiteral("TEXT");
    }
}

QVariant columnValue(const Stone& stone, StoneField field)
{
    switch (StoneFields::kind(field)) {
    case StoneFields::Kind::Text:
        return StoneFields::text(stone, field);
    case StoneFields::Kind::Number: {
        const QJsonValue value = StoneFields::json(stone, field);
        // A null JSON value becomes a typed null, so the column gets NULL rather than 0.
        return value.isNull() ? QVariant(QMetaType::fromType<double>()) : value.toDouble();
    }
    case StoneFields::Kind::Carats: {
        const QString text = StoneFields::text(stone, field);
        if (text.isEmpty())
            return QVariant(QMetaType::fromType<qint64>());
        // Carats are kept as whole thousandths, rounded half away from zero: 1.2345 ct becomes
        // 1234.5 and is stored as 1235. An empty field is stored as NULL.
        return qint64(std::llround(StoneFields::json(stone, field).toDouble() * 1000.0));
    }
    case StoneFields::Kind::Minor: {
        const QJsonValue value = StoneFields::json(stone, field);
        return value.isNull() ? QVariant(QMetaType::fromType<qint64>()) : value.toInteger();
    }
    default: {
        const QString text = StoneFields::text(stone, field);
        // Empty text is stored as NULL, not as ''. This lets the IS NULL tests in selectRowsAfter
        // find stones without a value.
        return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
    }
    }
}

void setColumnValue(Stone& stone, StoneField field, const QVariant& value)
{
    // A NULL column clears the field through empty text, whatever the field's kind.
    if (value.isNull()) {
        StoneFields::setText(stone, field, QString());
        return;
    }
    switch (StoneFields::kind(field)) {
    case StoneFields::Kind::Number:
        StoneFields::setJson(stone, field, value.toDouble());
        break;
    case StoneFields::Kind::Carats:
        // This reverses columnValue: a stored 1235 reads back as 1.235 ct.
        StoneFields::setJson(stone, field, double(value.toLongLong()) / 1000.0);
        break;
    case StoneFields::Kind::Minor:
        StoneFields::setJson(stone, field, QJsonValue(value.toLongLong()));
        break;
    default:
        StoneFields::setText(stone, field, value.toString());
        break;
    }
}

QString columnNames()
{
    QStringList names;
    for (StoneField field : columnFields())
        names << StoneFields::key(field);
    return names.join(QLatin1Char(','));
}

// For example, 3 gives "?,?,?".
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
    // Everything that is not one of the five named index columns is gathered here and joined into
    // the "other" column.
    QStringList other{stone.measuredBy,     stone.identifyReadings, stone.treatmentNote,
                      stone.fluorescenceLw, stone.fluorescenceSw,   stone.currency};
    for (StoneField field :
         {StoneField::Shape, StoneField::CuttingStyle, StoneField::Transparency,
          StoneField::Phenomenon, StoneField::Treatment, StoneField::OpticCharacter})
        other << StoneFields::text(stone, field).replace(QLatin1Char('_'), QLatin1Char(' '));
    for (const StoneAttachment& attachment : stone.attachments)
        other << attachment.originalName;
    return {stone.number, stone.species,  stone.variety,
            stone.colour, stone.comments, other.join(QLatin1Char(' '))};
}

QString sortColumn(StoneColumn column)
{
    switch (column) {
    case StoneColumn::Number:
        return QStringLiteral("number");
    case StoneColumn::Created:
        return QStringLiteral("created");
    case StoneColumn::Species:
        return QStringLiteral("species");
    case StoneColumn::Variety:
        return QStringLiteral("variety");
    case StoneColumn::Shape:
        return QStringLiteral("shape");
    case StoneColumn::Weight:
        return QStringLiteral("weight_mct");
    case StoneColumn::Colour:
        return QStringLiteral("colour");
    case StoneColumn::Treatment:
        return QStringLiteral("treatment");
    case StoneColumn::MeasuredBy:
        return QStringLiteral("measured_by");
    }
    // This is reached only for a value outside the enum's listed cases.
    return QStringLiteral("number");
}

// The words of a search (split at spaces). The letters and digits of each must follow one another
// in the stone's text, the last as the beginning of a word: "2026-0001" finds 2026-000123.
QStringList searchWords(const QString& text)
{
    // Each space-separated word is split at any run of characters that are neither letters nor
    // digits, and its parts are joined by spaces. So "2026-0001" becomes "2026 0001", which
    // textMatch quotes as a phrase with a prefix star.
    static const QRegularExpression separators(QStringLiteral("[^\\p{L}\\p{N}]+"));
    QStringList words;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = word.split(separators, Qt::SkipEmptyParts);
        if (!parts.isEmpty())
            words << parts.join(QLatin1Char(' '));
    }
    return words;
}

// Above this many stones matching the words, a page walks the stones in order (see rowsWhere):
// about the square root of page size times a large register's stones, where both ways cost the
// same.
constexpr int sortedMatchesAtMost = 16000;

// Every time is written in one form, UTC ISO text with milliseconds, so comparing the text of
// created follows time order. dateConditions relies on this.
QString utcText(const QDateTime& time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

} // namespace

RegisterSql::RegisterSql(const QString& connection) : m_connection(connection) {}

QSqlDatabase RegisterSql::database() const
{
    // The false argument means this does not open the connection; it only returns the one that
    // open() added under this name.
    return QSqlDatabase::database(m_connection, false);
}

bool RegisterSql::exec(QSqlQuery& query)
{
    if (query.exec())
        return true;
    // The engine's own message is preferred; Qt's text is used only when the engine gave none.
    m_error = query.lastError().databaseText().isEmpty() ? query.lastError().text()
                                                         : query.lastError().databaseText();
    return false;
}

bool RegisterSql::exec(const QString& statement)
{
    QSqlQuery query(database());
    if (query.exec(statement))
        return true;
    m_error = query.lastError().databaseText().isEmpty() ? query.lastError().text()
                                                         : query.lastError().databaseText();
    return false;
}

QSqlQuery& RegisterSql::prepared(const QString& statement)
{
    // Queries are cached by their exact statement text. Callers bind their values anew on each use
    // and call finish() where a result set would otherwise stay open.
    const auto found = m_prepared.find(statement);
    if (found != m_prepared.end())
        return found->second;
    QSqlQuery query(database());
    query.setForwardOnly(true);
    // A statement that fails to prepare is not cached. It is handed back in m_unprepared, so the
    // caller's exec fails and records the error, and the next call tries to prepare it again.
    if (!query.prepare(statement)) {
        m_unprepared = std::move(query);
        return m_unprepared;
    }
    return m_prepared.emplace(statement, std::move(query)).first->second;
}

bool RegisterSql::open(const QString& path)
{
    m_error.clear();
    // The file's folder is made first; if that fails, no connection is added.
    if (!OwnerOnly::makePath(QFileInfo(path).absolutePath())) {
        m_error = QStringLiteral("its folder cannot be created");
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    if (!db.isValid()) {
        m_error = QStringLiteral("the SQLite driver of Qt is not installed");
        return false;
    }
    db.setDatabaseName(path);
    // With this option SQLite waits up to 5000 ms for another connection's lock before giving up.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        m_error = db.lastError().text();
        return false;
    }
    // As the record book: every commit reaches the disk before the call returns.
    // A search reads the stones it found twice (count, then page): a larger page cache than
    // SQLite's 2 MB keeps them for the second time.
    if (!exec(QStringLiteral("PRAGMA journal_mode=WAL")) ||
        !exec(QStringLiteral("PRAGMA cache_size=-16384")) ||
        !exec(QStringLiteral("PRAGMA synchronous=FULL")) ||
        !exec(QStringLiteral("PRAGMA foreign_keys=ON")))
        return false;
    // The file exists now; SQLite gives its journal files the same permissions.
    OwnerOnly::restrictFile(path);
    // The full-text module may be left out of an SQLite build: try it on a table that is gone
    // with the connection.
    QSqlQuery probe(db);
    // m_fullText decides three things: the form of stones_text, whether indexed texts are
    // case-folded, and how searches are written in whereClause.
    m_fullText = probe.exec(
        QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS temp.full_text_probe USING fts5(x)"));
    probe.finish();

    // The record book's layout is brought up on this same connection before anything of the
    // register is touched. Any problem it reports stops the open.
    const QString bookProblem = RecordBook::upgradeLayout(db);
    if (!bookProblem.isEmpty()) {
        m_error = bookProblem;
        return false;
    }
    // A file already at or past this layout is left to RegisterSchema. Otherwise the tables are
    // created in one transaction. The IF NOT EXISTS clauses let that run on a file that already
    // has some of the tables.
    if (setting(QStringLiteral("layout")).toInt() >= layout)
        return true;
    if (!begin())
        return false;
    if (!createTables() || !commit()) {
        rollback();
        return false;
    }
    return true;
}

void RegisterSql::close()
{
    // Statements go before their connection.
    m_prepared.clear();
    // The query that failed to prepare also holds the connection, so it is released here as well.
    m_unprepared = QSqlQuery();
    if (QSqlDatabase::contains(m_connection)) {
        {
            QSqlDatabase db = database();
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
    }
}

bool RegisterSql::createTables()
{
    QStringList columns;
    for (StoneField field : columnFields())
        columns << StoneFields::key(field) + QLatin1Char(' ') + columnType(field);
    QStringList steps{
        QStringLiteral("CREATE TABLE IF NOT EXISTS register_settings (name TEXT PRIMARY KEY, "
                       "value TEXT)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS register_sequences (prefix TEXT PRIMARY KEY, "
                       "next INTEGER NOT NULL)"),
        // weight_mct: what a list shows and a filter compares (by scale, else estimated).
        QStringLiteral("CREATE TABLE IF NOT EXISTS stones (id INTEGER PRIMARY KEY, %1, "
                       "weight_mct INTEGER)")
            .arg(columns.join(QLatin1Char(','))),
        QStringLiteral("CREATE TABLE IF NOT EXISTS stone_attachments (stone_id INTEGER NOT NULL "
                       "REFERENCES stones(id), position INTEGER NOT NULL, stored_name TEXT NOT "
                       "NULL, original_name TEXT NOT NULL, PRIMARY KEY (stone_id, stored_name))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS stone_history (id INTEGER PRIMARY KEY, "
                       "stone_id INTEGER NOT NULL REFERENCES stones(id), at TEXT NOT NULL, who "
                       "TEXT NOT NULL, field TEXT NOT NULL, old_value TEXT, new_value TEXT)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS stone_history_by_stone ON stone_history "
                       "(stone_id, id)"),
        // History is only ever added to.
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS stone_history_kept BEFORE UPDATE ON "
                       "stone_history BEGIN SELECT RAISE(ABORT, 'stone history is append-only'); "
                       "END"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS stone_history_not_deleted BEFORE DELETE ON "
                       "stone_history BEGIN SELECT RAISE(ABORT, 'stone history is append-only'); "
                       "END"),
    };
    // Each list column is indexed with number as the tie-breaker, matching the "column, number"
    // order that selectRows uses.
    for (const char* column : {"created", "species", "variety", "shape", "weight_mct", "colour",
                               "treatment", "measured_by"})
        steps << QStringLiteral("CREATE INDEX IF NOT EXISTS stones_by_%1 ON stones (%1, number)")
                     .arg(QLatin1String(column));
    // With fts5, the text table uses the unicode61 tokenizer with diacritics removed. Without it,
    // a plain table with the same columns and rowid is searched with LIKE instead.
    if (m_fullText)
        steps << QStringLiteral(
            "CREATE VIRTUAL TABLE IF NOT EXISTS stones_text USING fts5(number, species, variety, "
            "colour, comments, other, tokenize = 'unicode61 remove_diacritics 2')");
    else
        steps << QStringLiteral("CREATE TABLE IF NOT EXISTS stones_text (rowid INTEGER PRIMARY "
                                "KEY, number, species, variety, colour, comments, other)");
    // The layout is recorded in the same transaction as the tables, so a rolled-back creation
    // records no step.
    steps << QStringLiteral("INSERT OR REPLACE INTO register_settings (name, value) VALUES "
                            "('layout', '%1')")
                 .arg(layout);
    for (const QString& step : std::as_const(steps)) {
        if (!exec(step))
            return false;
    }
    return true;
}

bool RegisterSql::begin()
{
    // IMMEDIATE: the write lock is taken first, so a busy book waits rather than fails midway.
    return exec(prepared(QStringLiteral("BEGIN IMMEDIATE")));
}

bool RegisterSql::commit()
{
    return exec(prepared(QStringLiteral("COMMIT")));
}

void RegisterSql::rollback()
{
    QSqlQuery query(database());
    // The result is not checked and m_error is left alone, so the error that led to the rollback
    // stays the one reported.
    query.exec(QStringLiteral("ROLLBACK"));
}

std::optional<qint64> RegisterSql::insertStone(const Stone& stone)
{
    // The statement is built once per process, with one placeholder for each column plus
    // weight_mct.
    static const QList<StoneField> fields = columnFields();
    static const QString statement =
        QStringLiteral("INSERT INTO stones (%1, weight_mct) VALUES (%2)")
            .arg(columnNames(), placeholders(int(fields.size()) + 1));
    QSqlQuery& query = prepared(statement);
    for (StoneField field : fields)
        query.addBindValue(columnValue(stone, field));
    const auto weight = stone.weightMct();
    // weight_mct is the last parameter, and it is NULL when the stone gives no weight.
    query.addBindValue(weight ? QVariant(*weight) : QVariant(QMetaType::fromType<qint64>()));
    if (!exec(query))
        return std::nullopt;
    // The new row id keys the stone's attachments and its index row. All of these are written
    // before the caller commits, so a failure here is undone by the caller's rollback.
    const qint64 id = query.lastInsertId().toLongLong();
    for (const StoneAttachment& attachment : stone.attachments) {
        if (!insertAttachment(id, attachment))
            return std::nullopt;
    }
    // A new stone has no index row yet, so nothing needs deleting first.
    if (!writeIndex(id, stone, false))
        return std::nullopt;
    return id;
}

bool RegisterSql::updateStone(qint64 id, const Stone& stone)
{
    static const QList<StoneField> fields = columnFields();
    static const QString statement = [] {
        QStringList sets;
        for (StoneField field : fields)
            sets << StoneFields::key(field) + QStringLiteral("=?");
        return QStringLiteral("UPDATE stones SET %1, weight_mct=? WHERE id=?")
            .arg(sets.join(QLatin1Char(',')));
    }();
    QSqlQuery& query = prepared(statement);
    for (StoneField field : fields)
        query.addBindValue(columnValue(stone, field));
    const auto weight = stone.weightMct();
    query.addBindValue(weight ? QVariant(*weight) : QVariant(QMetaType::fromType<qint64>()));
    query.addBindValue(id);
    // Attachments are not touched here. The index row is replaced, deleted and then inserted,
    // after the stone row is updated.
    return exec(query) && writeIndex(id, stone, true);
}

bool RegisterSql::writeIndex(qint64 id, const Stone& stone, bool replace)
{
    // All three caches are cleared before the write, so no count or id list read before this
    // change is used after it.
    m_matches.clear();
    m_dateIds.clear();
    m_matchIds.clear();
    if (replace) {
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

std::optional<std::pair<qint64, Stone>> RegisterSql::selectStone(const QString& number)
{
    static const QList<StoneField> fields = columnFields();
    static const QString statement =
        QStringLiteral("SELECT id, %1 FROM stones WHERE number=?").arg(columnNames());
    QSqlQuery& query = prepared(statement);
    query.addBindValue(number);
    // finish() is needed even when no row was found, so that the cached query can run again.
    if (!exec(query) || !query.next()) {
        query.finish();
        return std::nullopt;
    }
    const qint64 id = query.value(0).toLongLong();
    Stone stone;
    // Column 0 is the id, so each field's value comes from the column after its position in the
    // list.
    for (int i = 0; i < fields.size(); ++i)
        setColumnValue(stone, fields.at(i), query.value(i + 1));
    query.finish();
    QSqlQuery& attachments =
        prepared(QStringLiteral("SELECT stored_name, original_name FROM stone_attachments "
                                "WHERE stone_id=? ORDER BY position"));
    attachments.addBindValue(id);
    if (!exec(attachments))
        return std::nullopt;
    // Attachments are read in their stored position order, which insertAttachment assigns.
    while (attachments.next())
        stone.attachments.append(
            {attachments.value(0).toString(), attachments.value(1).toString()});
    attachments.finish();
    return std::make_pair(id, stone);
}

bool RegisterSql::exists(const QString& number)
{
    QSqlQuery& query = prepared(QStringLiteral("SELECT 1 FROM stones WHERE number=?"));
    query.addBindValue(number);
    const bool found = exec(query) && query.next();
    query.finish();
    return found;
}

bool RegisterSql::selectStones(const QStringList& numbers,
                               const std::function<bool(const Stone&)>& visit)
{
    // When numbers are given, each is looked up on its own, in the given order. A number that is
    // not found is skipped, and a false from visit ends the walk early. This branch returns true
    // in every case.
    if (!numbers.isEmpty()) {
        for (const QString& number : numbers) {
            const auto found = selectStone(number);
            if (found && !visit(found->second))
                return true;
        }
        return true;
    }
    const QList<StoneField> fields = columnFields();
    QSqlQuery query(database());
    query.setForwardOnly(true);
    // Attachments come beside their stone, in one pass.
    if (!query.exec(QStringLiteral("SELECT s.id, %1, (SELECT json_group_array(json_object("
                                   "'stored', a.stored_name, 'name', a.original_name)) FROM "
                                   "(SELECT * FROM stone_attachments WHERE stone_id = s.id ORDER "
                                   "BY position) a) FROM stones s ORDER BY s.number")
                        .arg(columnNames()))) {
        m_error = query.lastError().text();
        return false;
    }
    while (query.next()) {
        Stone stone;
        for (int i = 0; i < fields.size(); ++i)
            setColumnValue(stone, fields.at(i), query.value(i + 1));
        const QString attachments = query.value(int(fields.size()) + 1).toString();
        if (attachments != QLatin1String("[]"))
            StoneFields::setText(stone, StoneField::Attachments, attachments);
        if (!visit(stone))
            break;
    }
    return true;
}

QString RegisterSql::TextMatch::key() const
{
    // The id span is part of the key, so the same words under different date ranges are cached
    // apart.
    return ids ? QStringLiteral("%1 %2 %3").arg(expression).arg(ids->first).arg(ids->second)
               : expression;
}

RegisterSql::TextMatch RegisterSql::textMatch(const StoneQuery& query)
{
    TextMatch match;
    QStringList terms;
    // Each word becomes a quoted phrase with a trailing star, so its last part matches as a
    // prefix. For example, "2026 0001"* finds a number whose tokens are 2026 followed by one that
    // starts 0001.
    for (const QString& word : searchWords(query.text))
        terms << QLatin1Char('"') + word + QStringLiteral("\"*");
    // With no words, or without fts5, the expression stays empty. Callers then skip the id
    // lookups, and whereClause takes its LIKE path.
    if (terms.isEmpty() || !m_fullText)
        return match;
    // A species of plain words has the same words in the index's species column; anything
    // else (marks, symbols) might be split otherwise there, and is left to SQL alone.
    static const QRegularExpression plainName(
        QStringLiteral("^[\\p{L}\\p{N}]+(?:[ -][\\p{L}\\p{N}]+)*$"));
    const QString& species = query.filter.species;
    // A plain species such as "rose-quartz" is added as the column filter species : "rose quartz",
    // which narrows the matches inside the index before any stone is read.
    if (plainName.match(species).hasMatch())
        terms << QStringLiteral("species : \"%1\"")
                     .arg(QString(species).replace(QLatin1Char('-'), QLatin1Char(' ')));
    match.expression = terms.join(QLatin1Char(' '));
    // A date filter narrows the index search to a span of row ids, when dateRangeIds finds one.
    if (query.filter.createdFrom.isValid() || query.filter.createdTo.isValid())
        match.ids = dateRangeIds(query.filter);
    return match;
}

namespace {

QStringList dateConditions(const StoneFilter& filter, QVariantList& values)
{
    QStringList conditions;
    if (filter.createdFrom.isValid()) {
        conditions << QStringLiteral("created >= ?");
        // A from-date includes its whole day from its start. A to-date bound is the start of the
        // following day, exclusive, so the to-date itself is included.
        values << utcText(filter.createdFrom.startOfDay());
    }
    if (filter.createdTo.isValid()) {
        conditions << QStringLiteral("created < ?");
        values << utcText(filter.createdTo.addDays(1).startOfDay());
    }
    return conditions;
}

// A date range with more stones than this is not looked up for its row ids: reading them costs
// more than the narrowing saves.
constexpr int dateRangeIdsAtMost = 50000;

} // namespace

std::optional<std::pair<qint64, qint64>> RegisterSql::dateRangeIds(const StoneFilter& filter)
{
    QVariantList values;
    const QStringList conditions = dateConditions(filter, values);
    QStringList key;
    for (const QVariant& value : std::as_const(values))
        key << value.toString();
    // The conditions and their values together form the cache key.
    const QString name = conditions.join(QLatin1Char(' ')) + key.join(QLatin1Char(' '));
    if (!keepCountsFresh())
        return std::nullopt;
    const auto kept = m_dateIds.constFind(name);
    if (kept != m_dateIds.cend())
        return *kept;
    QSqlQuery query(database());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT count(*), min(id), max(id) FROM (SELECT id FROM stones "
                                 "WHERE %1 LIMIT ?)")
                      .arg(conditions.join(QStringLiteral(" AND "))));
    for (const QVariant& value : std::as_const(values))
        query.addBindValue(value);
    // The limit is one above the threshold, so the count shows whether the range is too large
    // without counting all of it.
    query.addBindValue(dateRangeIdsAtMost + 1);
    if (!exec(query) || !query.next())
        return std::nullopt;
    std::optional<std::pair<qint64, qint64>> ids;
    const int count = query.value(0).toInt();
    // No stone in the range gives the empty span 1..0, which makes every BETWEEN test fail. A
    // range above the threshold is cached as nullopt, meaning no narrowing.
    if (count == 0)
        ids = std::make_pair(qint64(1), qint64(0)); // no stone: nothing matches
    else if (count <= dateRangeIdsAtMost)
        ids = std::make_pair(query.value(1).toLongLong(), query.value(2).toLongLong());
    m_dateIds.insert(name, ids);
    return ids;
}

bool RegisterSql::keepCountsFresh()
{
    // Another connection's commit changes data_version; this connection's own writes clear the
    // counts as they are made (writeIndex).
    QSqlQuery query(database());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("PRAGMA data_version")) || !query.next())
        return false;
    const qint64 version = query.value(0).toLongLong();
    // data_version changes when another connection commits, not for this connection's own writes.
    if (version != m_dataVersion) {
        m_matches.clear();
        m_dateIds.clear();
        m_matchIds.clear();
        m_dataVersion = version;
    }
    return true;
}

std::optional<int> RegisterSql::textMatches(const TextMatch& text, std::optional<int> atMost)
{
    if (!keepCountsFresh())
        return std::nullopt;
    const QString key = text.key();
    const auto kept = m_matches.constFind(key);
    if (kept != m_matches.cend()) {
        // An entry is exact when it was counted without a cap, or when its count stayed below its
        // cap. For example, a cached {500, cap 500} answers a request capped at 200 with 200, but
        // a request capped at 1000 is counted again.
        const bool exact = kept->atMost == 0 || kept->count < kept->atMost;
        if (exact)
            return atMost ? std::min(kept->count, *atMost) : kept->count;
        if (atMost && kept->atMost >= *atMost)
            return *atMost;
    }
    // The index alone: no stone is read.
    const QString ids = text.ids ? QStringLiteral(" AND rowid BETWEEN ? AND ?") : QString();
    QSqlQuery query(database());
    query.setForwardOnly(true);
    query.prepare(atMost ? QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM stones_text WHERE "
                                          "stones_text MATCH ?%1 LIMIT ?)")
                               .arg(ids)
                         : QStringLiteral("SELECT count(*) FROM stones_text WHERE stones_text "
                                          "MATCH ?%1")
                               .arg(ids));
    query.addBindValue(text.expression);
    if (text.ids) {
        query.addBindValue(text.ids->first);
        query.addBindValue(text.ids->second);
    }
    if (atMost)
        query.addBindValue(*atMost);
    if (!exec(query) || !query.next())
        return std::nullopt;
    const int count = query.value(0).toInt();
    // The cap used is stored with the count, 0 meaning none, so later calls can tell whether the
    // count was exact.
    m_matches.insert(key, {count, atMost.value_or(0)});
    return count;
}

std::optional<QString> RegisterSql::matchIds(const TextMatch& text)
{
    if (!keepCountsFresh())
        return std::nullopt;
    const QString key = text.key();
    const auto kept = m_matchIds.constFind(key);
    if (kept != m_matchIds.cend())
        return *kept;
    const auto counted = m_matches.constFind(key);
    // When a count already known is above the threshold, reading the ids would be wasted.
    if (counted != m_matches.cend() && counted->count > sortedMatchesAtMost)
        return std::nullopt;
    // Read once: the ids, and from them the count.
    QSqlQuery query(database());
    query.setForwardOnly(true);
    query.prepare(
        QStringLiteral("SELECT rowid FROM stones_text WHERE stones_text MATCH ?%1 LIMIT ?")
            .arg(text.ids ? QStringLiteral(" AND rowid BETWEEN ? AND ?") : QString()));
    query.addBindValue(text.expression);
    if (text.ids) {
        query.addBindValue(text.ids->first);
        query.addBindValue(text.ids->second);
    }
    // One row past the threshold is asked for, so that going over can be seen.
    query.addBindValue(sortedMatchesAtMost + 1);
    if (!exec(query))
        return std::nullopt;
    QString list;
    int count = 0;
    while (query.next()) {
        if (count++ > 0)
            list += QLatin1Char(',');
        list += QString::number(query.value(0).toLongLong());
    }
    // The count here is at most threshold + 1, so it is stored as its own cap. textMatches then
    // treats it as a lower bound, not an exact figure.
    if (count > sortedMatchesAtMost) {
        m_matches.insert(key, {count, count});
        return std::nullopt;
    }
    m_matches.insert(key, {count, 0});
    // At most 8 id lists are kept, and adding a ninth clears them all first.
    if (m_matchIds.size() >= 8)
        m_matchIds.clear();
    m_matchIds.insert(key, list);
    return list;
}

QString RegisterSql::whereClause(const StoneQuery& query, const TextMatch& text,
                                 QVariantList& values, bool inSortOrder, bool byMatches) const
{
    QStringList conditions;
    const QStringList words = searchWords(query.text);
    if (!words.isEmpty()) {
        // The id list is put straight into the SQL; matchIds built it from integers alone.
        if (m_fullText && text.rows) {
            conditions << QStringLiteral("id IN (%1)").arg(*text.rows);
        } else if (m_fullText) {
            // "+id" keeps the planner off the row id, so it walks the sort column's index.
            conditions << (inSortOrder ? QStringLiteral("+id") : QStringLiteral("id")) +
                              QStringLiteral(" IN (SELECT rowid FROM stones_text WHERE "
                                             "stones_text MATCH ?%1)")
                                  .arg(text.ids ? QStringLiteral(" AND rowid BETWEEN ? AND ?")
                                                : QString());
            values << text.expression;
            if (text.ids)
                values << text.ids->first << text.ids->second;
        } else {
            // Without the full-text module: each part anywhere in the text (slow, but found).
            for (const QString& word : words.join(QLatin1Char(' ')).split(QLatin1Char(' '))) {
                conditions << QStringLiteral(
                    "id IN (SELECT rowid FROM stones_text WHERE (number || ' ' || species || ' ' "
                    "|| variety || ' ' || colour || ' ' || comments || ' ' || other) LIKE ?)");
                values << QLatin1Char('%') + word.toCaseFolded() + QLatin1Char('%');
            }
        }
    }
    // "+column" keeps the planner off the column's index.
    const QString column = byMatches ? QStringLiteral("+") : QString();
    const StoneFilter& filter = query.filter;
    for (const QString& date : dateConditions(filter, values))
        conditions << column + date;
    if (!filter.species.isEmpty()) {
        conditions << column + QStringLiteral("species = ?");
        values << filter.species;
    }
    if (filter.shape) {
        conditions << column + QStringLiteral("shape = ?");
        values << StoneFields::key(*filter.shape);
    }
    if (filter.minWeightMct) {
        conditions << column + QStringLiteral("weight_mct >= ?");
        values << *filter.minWeightMct;
    }
    if (filter.maxWeightMct) {
        conditions << column + QStringLiteral("weight_mct <= ?");
        values << *filter.maxWeightMct;
    }
    if (filter.treatment) {
        conditions << column + QStringLiteral("treatment = ?");
        values << StoneFields::key(*filter.treatment);
    }
    return conditions.isEmpty()
               ? QString()
               : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

QList<StoneRow> RegisterSql::selectRows(const StoneQuery& stoneQuery, int offset, int limit)
{
    const QString order = stoneQuery.descending ? QStringLiteral(" DESC") : QString();
    // Rows are ordered by the sort column and then by number, with both in the same direction.
    return rowsWhere(stoneQuery, QString(), {},
                     QStringLiteral("%1%2, number%2").arg(sortColumn(stoneQuery.sortBy), order),
                     offset, limit);
}

QList<StoneRow> RegisterSql::selectRowsAfter(const StoneQuery& stoneQuery, const StoneRow& after,
                                             int limit)
{
    const bool down = stoneQuery.descending;
    const QString column = sortColumn(stoneQuery.sortBy);
    const QString byNumber = down ? QStringLiteral("number DESC") : QStringLiteral("number");
    const QString bySort = down ? QStringLiteral("%1 DESC, number DESC").arg(column)
                                : column + QStringLiteral(", number");
    const QString beyond = down ? QStringLiteral("<") : QStringLiteral(">");
    // Pages sorted by number continue from the last row's number, with no offset to skip.
    if (stoneQuery.sortBy == StoneColumn::Number)
        return rowsWhere(stoneQuery, QStringLiteral("number %1 ?").arg(beyond), {after.number},
                         byNumber, 0, limit);
    // Empty values (NULL) come first going up and last going down, ordered by number among
    // themselves; a row value comparison never matches them, so they are asked for apart.
    const QString empty = QStringLiteral("%1 IS NULL").arg(column);
    QList<StoneRow> rows;
    // The last page ended among empty values. Going up, the remaining empties come after its
    // number, then the non-empty rows from the start. Going down, empties come last, so only
    // empties remain.
    if (after.sortKey.isNull()) {
        rows = rowsWhere(stoneQuery, QStringLiteral("%1 AND number %2 ?").arg(empty, beyond),
                         {after.number}, byNumber, 0, limit);
        if (!down && rows.size() < limit)
            rows += rowsWhere(stoneQuery, QStringLiteral("%1 IS NOT NULL").arg(column), {}, bySort,
                              0, limit - int(rows.size()));
        return rows;
    }
    // The row value comparison continues past the last row's (key, number) pair. Going down, the
    // empty values follow once the non-empty ones run out.
    rows = rowsWhere(stoneQuery, QStringLiteral("(%1, number) %2 (?, ?)").arg(column, beyond),
                     {after.sortKey, after.number}, bySort, 0, limit);
    if (down && rows.size() < limit)
        rows += rowsWhere(stoneQuery, empty, {}, byNumber, 0, limit - int(rows.size()));
    return rows;
}

QList<StoneRow> RegisterSql::rowsWhere(const StoneQuery& stoneQuery, const QString& condition,
                                       const QVariantList& conditionValues, const QString& order,
                                       int offset, int limit)
{
    // Words found in a few stones (once narrowed by the filters the index knows): those are read
    // and sorted. Words found in many: the stones are walked in order and the first ones that
    // match make the page, so a page costs about the same however many stones match.
    TextMatch text = textMatch(stoneQuery);
    if (!text.expression.isEmpty())
        text.rows = matchIds(text);
    // many means the words have matches but there are too many to list, so "+id" makes the planner
    // walk the sort column's index and stop once the page is full.
    const bool many = !text.expression.isEmpty() && !text.rows;
    QVariantList values;
    QString where =
        whereClause(stoneQuery, text, values, many, !text.expression.isEmpty() && !many);
    if (!condition.isEmpty()) {
        where +=
            (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + condition;
        values += conditionValues;
    }
    QSqlQuery query(database());
    query.setForwardOnly(true);
    // Column 6 tells whether a scale weight exists. The last column is the row's sort key, which
    // selectRowsAfter gives back to continue a page.
    query.prepare(QStringLiteral("SELECT number, created, species, variety, shape, weight_mct, "
                                 "scale_weight_ct IS NOT NULL, colour, treatment, measured_by, "
                                 "(SELECT count(*) FROM stone_attachments a WHERE a.stone_id = "
                                 "stones.id), %1 FROM stones%2 ORDER BY %3 LIMIT ? OFFSET ?")
                      .arg(sortColumn(stoneQuery.sortBy), where, order));
    for (const QVariant& value : std::as_const(values))
        query.addBindValue(value);
    query.addBindValue(limit);
    query.addBindValue(offset);
    QList<StoneRow> rows;
    // A failed query gives an empty list, with the reason in m_error.
    if (!exec(query))
        return rows;
    while (query.next()) {
        StoneRow row;
        row.number = query.value(0).toString();
        row.created = QDateTime::fromString(query.value(1).toString(), Qt::ISODateWithMs);
        row.species = query.value(2).toString();
        row.variety = query.value(3).toString();
        row.shape = StoneFields::enumFromKey<ShapeType>(query.value(4).toString());
        if (!query.value(5).isNull())
            row.weightMct = query.value(5).toLongLong();
        row.weighed = query.value(6).toBool();
        row.colour = query.value(7).toString();
        row.treatment = StoneFields::enumFromKey<Treatment>(query.value(8).toString());
        row.measuredBy = query.value(9).toString();
        row.attachmentCount = query.value(10).toInt();
        row.sortKey = query.value(11);
        rows.append(row);
    }
    return rows;
}

std::optional<int> RegisterSql::countRows(const StoneQuery& stoneQuery, std::optional<int> atMost)
{
    // Words alone are counted in the full-text index, no stone read.
    TextMatch text = textMatch(stoneQuery);
    // With words and the default filter, the count comes from the index alone, and textMatches
    // caches it.
    if (!text.expression.isEmpty() && stoneQuery.filter == StoneFilter{})
        return textMatches(text, atMost);
    if (!text.expression.isEmpty())
        text.rows = matchIds(text);
    const bool fewMatches = text.rows.has_value();
    QVariantList values;
    const QString where = whereClause(stoneQuery, text, values, false, fewMatches);
    QSqlQuery query(database());
    query.setForwardOnly(true);
    query.prepare(
        atMost ? QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM stones%1 LIMIT ?)").arg(where)
               : QStringLiteral("SELECT count(*) FROM stones%1").arg(where));
    for (const QVariant& value : std::as_const(values))
        query.addBindValue(value);
    if (atMost)
        query.addBindValue(*atMost);
    if (!exec(query) || !query.next())
        return std::nullopt;
    return query.value(0).toInt();
}

bool RegisterSql::insertChange(qint64 stoneId, const StoneChange& change)
{
    QSqlQuery& query =
        prepared(QStringLiteral("INSERT INTO stone_history (stone_id, at, who, field, "
                                "old_value, new_value) VALUES (?,?,?,?,?,?)"));
    query.addBindValue(stoneId);
    // The time is written as UTC text with milliseconds, the same form as every other stored time.
    query.addBindValue(utcText(change.when));
    query.addBindValue(change.who);
    query.addBindValue(change.field);
    query.addBindValue(change.oldValue);
    query.addBindValue(change.newValue);
    return exec(query);
}

QList<StoneChange> RegisterSql::selectHistory(const QString& number)
{
    QSqlQuery query(database());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT h.at, h.who, h.field, h.old_value, h.new_value FROM "
                                 "stone_history h JOIN stones s ON s.id = h.stone_id WHERE "
                                 "s.number=? ORDER BY h.id"));
    query.addBindValue(number);
    QList<StoneChange> changes;
    if (!exec(query))
        return changes;
    while (query.next()) {
        StoneChange change;
        change.number = number;
        change.when = QDateTime::fromString(query.value(0).toString(), Qt::ISODateWithMs);
        change.who = query.value(1).toString();
        change.field = query.value(2).toString();
        change.oldValue = query.value(3).toString();
        change.newValue = query.value(4).toString();
        changes.append(change);
    }
    return changes;
}

bool RegisterSql::insertAttachment(qint64 stoneId, const StoneAttachment& attachment)
{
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

bool RegisterSql::deleteAttachment(qint64 stoneId, const QString& storedName)
{
    QSqlQuery query(database());
    query.prepare(
        QStringLiteral("DELETE FROM stone_attachments WHERE stone_id=? AND stored_name=?"));
    query.addBindValue(stoneId);
    query.addBindValue(storedName);
    // The call succeeds only when exactly one row was removed. A missing attachment returns false
    // and leaves m_error as it was.
    return exec(query) && query.numRowsAffected() == 1;
}

QString RegisterSql::setting(const QString& name)
{
    QSqlQuery query(database());
    query.prepare(QStringLiteral("SELECT value FROM register_settings WHERE name=?"));
    query.addBindValue(name);
    // Before the register's tables exist there is no setting.
    if (!query.exec() || !query.next())
        return QString();
    return query.value(0).toString();
}

bool RegisterSql::setSetting(const QString& name, const QString& value)
{
    QSqlQuery query(database());
    query.prepare(
        QStringLiteral("INSERT OR REPLACE INTO register_settings (name, value) VALUES (?,?)"));
    query.addBindValue(name);
    query.addBindValue(value);
    return exec(query);
}

std::optional<qint64> RegisterSql::takeSequence(const QString& prefix)
{
    // A missing prefix is started at 1. Starting it this way and then incrementing means the first
    // call for a prefix returns 1, and the next call returns 2.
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
    // finish() releases the RETURNING result, so the cached query can run again.
    query.finish();
    return sequence;
}

bool RegisterSql::passSequence(const QString& prefix, qint64 sequence)
{
    QSqlQuery& query =
        prepared(QStringLiteral("INSERT INTO register_sequences (prefix, next) VALUES (?, ?) "
                                "ON CONFLICT(prefix) DO UPDATE SET next = max(next, "
                                "excluded.next)"));
    query.addBindValue(prefix);
    // The counter is only ever raised. With next at 40, passing 57 sets it to 58, while passing 10
    // leaves it at 40.
    query.addBindValue(sequence + 1);
    return exec(query);
}
