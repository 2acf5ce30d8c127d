/*
 * Reads and writes the rows of the book's records table straight through the SQLite C interface
 * beneath a Qt connection. The columns table maps each record field to its column, and the refined
 * figures and the register number follow it; those lists give both the table's layout and the
 * column indexes that binding and reading rely on. An object holds one prepared statement at a
 * time: prepareInsert and then insert for each row, prepareRead and then next until it gives
 * nothing, or runToEnd for a statement whose rows are not wanted. Each failure keeps its SQLite
 * code, so corruption can be told apart from other errors.
 */
#include "core/report/RecordBookRows.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <sqlite3.h>

#include <array>
#include <cstring>

namespace {

// Record fields and their columns, in the column order of the table.
constexpr std::array<std::pair<RecordField, const char*>, recordFieldCount> columns{{
    {RecordField::Id, "id"},
    {RecordField::StoneName, "stone_name"},
    {RecordField::Shape, "shape"},
    {RecordField::Length, "length"},
    {RecordField::Width, "width"},
    {RecordField::Diameter, "diameter"},
    {RecordField::MaxDia, "max_dia"},
    {RecordField::MinDia, "min_dia"},
    {RecordField::Depth, "depth"},
    {RecordField::Weight, "weight"},
}};

// The refined weight figures of a weight estimator record, columns since the book's second
// layout.
constexpr std::array<std::pair<std::optional<QString> RefinedRecordFields::*, const char*>, 5>
    refinedFigureColumns{{
        {&RefinedRecordFields::weight, "refined_weight"},
        {&RefinedRecordFields::rangeLow, "refined_range_low"},
        {&RefinedRecordFields::rangeHigh, "refined_range_high"},
        {&RefinedRecordFields::girdle, "refined_girdle"},
        {&RefinedRecordFields::adjust, "refined_adjust"},
    }};

// ord, saved, the ten fields, the refined figures and the register number (since the third
// layout).
constexpr int firstField = 2;
// firstField is 2 because ord and saved take columns 0 and 1 of each row; with the ten fields this
// makes firstRefined 12, numberColumn 17 and columnCount 18.
constexpr int firstRefined = firstField + recordFieldCount;
constexpr int numberColumn = firstRefined + int(refinedFigureColumns.size());
constexpr int columnCount = numberColumn + 1;

// Only a driver whose handle has the type name sqlite3* gives a connection; anything else gives
// null, and prepare then fails with its own message instead of calling SQLite.
sqlite3* handleOf(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

// A present field is stored as text even when empty, so that it reads back as present; SQLite
// binds a null pointer as NULL, hence the empty literal.
int bindText(sqlite3_stmt* statement, int column, QByteArrayView text, sqlite3_destructor_type kind)
{
    return sqlite3_bind_text(statement, column, text.isEmpty() ? "" : text.data(), int(text.size()),
                             kind);
}

// The UTF-8 array is a temporary that is gone when the call returns, so SQLITE_TRANSIENT makes
// SQLite copy the bytes.
int bindOptional(sqlite3_stmt* statement, int column, const std::optional<QString>& text)
{
    if (!text)
        return sqlite3_bind_null(statement, column);
    return bindText(statement, column, text->toUtf8(), SQLITE_TRANSIENT);
}

// NULL gives nullopt, which keeps an absent field apart from an empty one. The view points into
// SQLite's buffer and is valid only until the statement is stepped, reset or finalized, so
// whatever takes it must copy it first.
std::optional<QByteArrayView> columnText(sqlite3_stmt* statement, int column)
{
    if (sqlite3_column_type(statement, column) == SQLITE_NULL)
        return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return QByteArrayView(text, sqlite3_column_bytes(statement, column));
}

std::optional<QString> columnString(sqlite3_stmt* statement, int column)
{
    const std::optional<QByteArrayView> text = columnText(statement, column);
    return text ? std::optional<QString>(QString::fromUtf8(*text)) : std::nullopt;
}

} // namespace

// m_db may be null here; that is reported only by prepare, on first use.
RecordBookRows::RecordBookRows(const QSqlDatabase& db) : m_db(handleOf(db)) {}

RecordBookRows::~RecordBookRows()
{
    // Finalizing a null statement does nothing, so this holds whether or not a statement was ever
    // prepared.
    sqlite3_finalize(m_statement);
}

// The names are joined in table order: the ten field columns, the five refined ones, then
// stone_number, matching the indexes computed above.
QString RecordBookRows::columnList()
{
    return (fieldColumns() + refinedColumns() + QStringList{QStringLiteral("stone_number")})
        .join(QLatin1Char(','));
}

QStringList RecordBookRows::fieldColumns()
{
    QStringList names;
    for (const auto& column : columns)
        names << QLatin1String(column.second);
    return names;
}

QStringList RecordBookRows::refinedColumns()
{
    QStringList names;
    for (const auto& column : refinedFigureColumns)
        names << QLatin1String(column.second);
    return names;
}

// The query's result must hold the column list from index first on. A NULL value leaves its field
// unset, so an absent field stays absent.
RecordPtr RecordBookRows::recordFrom(const QSqlQuery& query, int first)
{
    auto record = RecordPtr::create();
    for (int i = 0; i < recordFieldCount; ++i) {
        const QVariant value = query.value(first + i);
        if (!value.isNull())
            record->set(columns[size_t(i)].first, value.toString());
    }
    RefinedRecordFields refined;
    for (size_t i = 0; i < refinedFigureColumns.size(); ++i) {
        const QVariant value = query.value(first + recordFieldCount + int(i));
        if (!value.isNull())
            refined.*refinedFigureColumns[i].first = value.toString();
    }
    record->setRefined(refined);
    const QVariant number =
        query.value(first + recordFieldCount + int(refinedFigureColumns.size()));
    if (!number.isNull())
        record->setRegisterNumber(number.toString());
    return record;
}

// The earlier statement is finalized first, so at most one is held. SQLITE_PREPARE_PERSISTENT
// tells SQLite the statement will be run many times, as an insert is, once per row.
bool RecordBookRows::prepare(const QString& sql)
{
    sqlite3_finalize(m_statement);
    m_statement = nullptr;
    if (!m_db) {
        m_error = QStringLiteral("the book's connection is not an SQLite one");
        return false;
    }
    const QByteArray text = sql.toUtf8();
    const int code = sqlite3_prepare_v3(m_db, text.constData(), int(text.size()),
                                        SQLITE_PREPARE_PERSISTENT, &m_statement, nullptr);
    if (code != SQLITE_OK) {
        takeError(code);
        return false;
    }
    return true;
}

// Example result: "CREATE TABLE records (ord REAL NOT NULL, saved INTEGER NOT NULL DEFAULT 0, id
// TEXT, stone_name TEXT, ..., stone_number TEXT)"; the trailing TEXT types the last name.
QString RecordBookRows::createTable(const QString& table)
{
    const QStringList names = columnList().split(QLatin1Char(','));
    return QStringLiteral("CREATE TABLE %1 (ord REAL NOT NULL, saved INTEGER NOT NULL DEFAULT 0, "
                          "%2 TEXT)")
        .arg(table, names.join(QStringLiteral(" TEXT, ")));
}

// One placeholder per column, ord and saved included: 18 in all.
bool RecordBookRows::prepareInsert(const QString& table)
{
    QString placeholders = QStringLiteral("?");
    for (int i = 1; i < columnCount; ++i)
        placeholders += QStringLiteral(",?");
    return prepare(QStringLiteral("INSERT INTO %1 (ord, saved, %2) VALUES (%3)")
                       .arg(table, columnList(), placeholders));
}

// Bind positions are column indexes plus one, so the first field binds at 3 and the register
// number at 18. Binding stops at the first code that is not SQLITE_OK, and that code is the one
// reported.
bool RecordBookRows::insert(double key, bool saved, const Record& record)
{
    // Parameters count from 1.
    int code = sqlite3_bind_double(m_statement, 1, key);
    if (code == SQLITE_OK)
        code = sqlite3_bind_int(m_statement, 2, saved ? 1 : 0);
    const Record::Utf8Views fields = record.utf8Fields();
    for (int i = 0; code == SQLITE_OK && i < recordFieldCount; ++i) {
        const std::optional<QByteArrayView>& field = fields[size_t(i)];
        // SQLITE_STATIC: SQLite does not copy the bytes, because the views point into the record's
        // own text.
        code = field ? bindText(m_statement, firstField + 1 + i, *field, SQLITE_STATIC)
                     : sqlite3_bind_null(m_statement, firstField + 1 + i);
    }
    const RefinedRecordFields refined = record.refined();
    for (size_t i = 0; code == SQLITE_OK && i < refinedFigureColumns.size(); ++i)
        code = bindOptional(m_statement, firstRefined + 1 + int(i),
                            refined.*refinedFigureColumns[i].first);
    if (code == SQLITE_OK)
        code = bindOptional(m_statement, numberColumn + 1, record.registerNumber());
    if (code == SQLITE_OK)
        code = sqlite3_step(m_statement);
    // Reset at once: the bound fields point into the record, which the caller may change next.
    const int reset = sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    if (code != SQLITE_DONE) {
        takeError(code == SQLITE_OK ? reset : code);
        return false;
    }
    return true;
}

bool RecordBookRows::runToEnd(const QString& statement)
{
    if (!prepare(statement))
        return false;
    int code = SQLITE_ROW;
    while (code == SQLITE_ROW)
        code = sqlite3_step(m_statement);
    if (code != SQLITE_DONE)
        takeError(code);
    sqlite3_finalize(m_statement);
    m_statement = nullptr;
    return code == SQLITE_DONE;
}

bool RecordBookRows::prepareRead()
{
    return prepare(
        QStringLiteral("SELECT ord, saved, %1 FROM records ORDER BY ord").arg(columnList()));
}

// Gives nullopt both at the end and on an error, and the caller tells them apart by the error
// taken. Once the rows run out the statement is finalized, so later calls keep giving nullopt.
std::optional<RecordBookRows::Row> RecordBookRows::next()
{
    if (!m_statement)
        return std::nullopt;
    const int code = sqlite3_step(m_statement);
    if (code != SQLITE_ROW) {
        if (code != SQLITE_DONE)
            takeError(code);
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        return std::nullopt;
    }
    Row row;
    row.key = sqlite3_column_double(m_statement, 0);
    row.saved = sqlite3_column_int(m_statement, 1) != 0;
    row.record = RecordPtr::create();
    Record::Utf8Views fields;
    for (int i = 0; i < recordFieldCount; ++i)
        fields[size_t(i)] = columnText(m_statement, firstField + i);
    row.record->setUtf8Fields(fields);
    RefinedRecordFields refined;
    for (size_t i = 0; i < refinedFigureColumns.size(); ++i)
        refined.*refinedFigureColumns[i].first = columnString(m_statement, firstRefined + int(i));
    row.record->setRefined(refined);
    row.record->setRegisterNumber(columnString(m_statement, numberColumn));
    return row;
}

// An extended result code keeps its primary code in the low byte, so a full disk is recognised in
// any of its forms. Without a connection, the generic text for the code is used.
void RecordBookRows::takeError(int code)
{
    m_errorCode = code;
    if ((code & 0xff) == SQLITE_FULL)
        m_error = QStringLiteral("the disk is full");
    else
        m_error = QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(code));
    if (m_error.isEmpty())
        m_error = QStringLiteral("unknown error");
}

// A file that is not a database counts as well as damaged pages, so either case can be told apart
// from an ordinary write failure.
bool RecordBookRows::isCorruption() const
{
    const int code = m_errorCode & 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}
