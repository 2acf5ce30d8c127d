/*
 * Builds and runs the SQL that lists, pages and counts stones for a StoneQuery. textMatch turns
 * the search text into a full-text expression, narrowed to the row-id span of a creation range
 * when the range is small. matchIds and textMatches ask the full-text index for ids or counts, and
 * keep their answers in caches keyed by TextMatch::key; keepCountsFresh empties those caches
 * whenever the database's data_version moves. whereClause turns the words and filters into
 * conditions, with bind values in placeholder order, and rowsWhere runs the page query for both
 * offset paging (selectRows) and paging past a known row (selectRowsAfter). Each public call
 * clears m_error and m_damaged, which a failing read sets.
 */
#include "core/register/SqliteRegisterSearch.h"

#include "core/register/StoneCheck.h"
#include "core/register/StoneFields.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace {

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
    // This is reached only for a value outside the listed columns, and the list then sorts by
    // number.
    return QStringLiteral("number");
}

// Numbers sort by prefix, then by sequence as numbers, then as written (StoneCheck::numberOrder).
constexpr auto numberColumns = "number_prefix, number_sequence, number";

QString byNumber(bool down)
{
    // Going down reverses all three keys, so stones that tie on prefix and sequence appear in the
    // exact reverse of the upward order.
    return down ? QStringLiteral("number_prefix DESC, number_sequence DESC, number DESC")
                : QLatin1String(numberColumns);
}

// The words of a search (split at spaces). The letters and digits of each must follow one another
// in the stone's text, the last as the beginning of a word: "2026-0001" finds 2026-000123.
QStringList searchWords(const QString& text)
{
    // Each space-separated word is cut at every run of characters that are neither letters nor
    // digits, and its parts are joined again with single spaces. "2026-0001 ruby" gives "2026
    // 0001" and "ruby", and a word of marks alone, such as "--", is dropped.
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

} // namespace

SqliteRegisterSearch::SqliteRegisterSearch(const QString& connection) : m_connection(connection) {}

QSqlDatabase SqliteRegisterSearch::database() const
{
    return QSqlDatabase::database(m_connection, false);
}

QString SqliteRegisterSearch::errorText(const QSqlError& error)
{
    // The driver's text is preferred; Qt's general text is used when the driver gave none.
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

bool SqliteRegisterSearch::isDamage(const QSqlError& error)
{
    constexpr int sqliteCorrupt = 11;
    constexpr int sqliteNotADatabase = 26;
    // The low byte of an extended result code is its primary code, so every variant of corruption
    // or not-a-database counts as damage.
    const int code = error.nativeErrorCode().toInt() & 0xff;
    return code == sqliteCorrupt || code == sqliteNotADatabase;
}

QVariant SqliteRegisterSearch::timeValue(const QDateTime& time)
{
    // An invalid time binds as a NULL typed as a 64-bit integer.
    return time.isValid() ? QVariant(time.toMSecsSinceEpoch())
                          : QVariant(QMetaType::fromType<qint64>());
}

QDateTime SqliteRegisterSearch::timeOf(const QVariant& stored)
{
    if (stored.isNull())
        return {};
    // Text is a time stored before times became numbers; a number is milliseconds since 1970 in
    // UTC.
    if (stored.typeId() == QMetaType::QString)
        return QDateTime::fromString(stored.toString(), Qt::ISODateWithMs);
    return QDateTime::fromMSecsSinceEpoch(stored.toLongLong(), Qt::UTC);
}

bool SqliteRegisterSearch::readFailed(const QSqlQuery& query)
{
    // This is for errors met while stepping through rows after exec has succeeded.
    if (!query.lastError().isValid())
        return false;
    m_error = errorText(query.lastError());
    m_damaged = isDamage(query.lastError());
    return true;
}

bool SqliteRegisterSearch::exec(QSqlQuery& query)
{
    if (query.exec())
        return true;
    m_error = errorText(query.lastError());
    m_damaged = isDamage(query.lastError());
    return false;
}

void SqliteRegisterSearch::forget()
{
    // The caches are emptied together, since every cached count and id list may be stale once the
    // data changes.
    m_matches.clear();
    m_dateIds.clear();
    m_matchIds.clear();
}

QString SqliteRegisterSearch::TextMatch::key() const
{
    // The id span is part of the key, so the same words with different spans are cached apart, as
    // "\"ruby\"* 120 480".
    return ids ? QStringLiteral("%1 %2 %3").arg(expression).arg(ids->first).arg(ids->second)
               : expression;
}

SqliteRegisterSearch::TextMatch SqliteRegisterSearch::textMatch(const StoneQuery& query)
{
    TextMatch match;
    QStringList terms;
    for (const QString& word : searchWords(query.text))
        terms << QLatin1Char('"') + word + QStringLiteral("\"*");
    // Without the full-text module the expression stays empty, and whereClause searches with LIKE
    // instead.
    if (terms.isEmpty() || !m_fullText)
        return match;
    // A species of plain words has the same words in the index's species column; anything
    // else (marks, symbols) might be split otherwise there, and is left to SQL alone.
    static const QRegularExpression plainName(
        QStringLiteral("^[\\p{L}\\p{N}]+(?:[ -][\\p{L}\\p{N}]+)*$"));
    const QString& species = query.filter.species;
    // The species is added to the expression only to narrow what the index returns, and
    // whereClause still adds species = ?. "Star-ruby" matches plainName and becomes species :
    // "Star ruby".
    if (plainName.match(species).hasMatch())
        terms << QStringLiteral("species : \"%1\"")
                     .arg(QString(species).replace(QLatin1Char('-'), QLatin1Char(' ')));
    match.expression = terms.join(QLatin1Char(' '));
    // The row-id span is looked up only when a creation bound is set.
    if (query.filter.createdFrom.isValid() || query.filter.createdTo.isValid())
        match.ids = dateRangeIds(query.filter);
    return match;
}

namespace {

QStringList dateConditions(const StoneFilter& filter, QVariantList& values)
{
    QStringList conditions;
    // Bounds are whole days: from is the start of its day, and to is made inclusive by comparing
    // below the start of the following day.
    if (filter.createdFrom.isValid()) {
        conditions << QStringLiteral("created >= ?");
        values << SqliteRegisterSearch::timeValue(filter.createdFrom.startOfDay());
    }
    if (filter.createdTo.isValid()) {
        conditions << QStringLiteral("created < ?");
        values << SqliteRegisterSearch::timeValue(filter.createdTo.addDays(1).startOfDay());
    }
    return conditions;
}

// A date range with more stones than this is not looked up for its row ids: reading them costs
// more than the narrowing saves.
constexpr int dateRangeIdsAtMost = 50000;

} // namespace

std::optional<std::pair<qint64, qint64>>
SqliteRegisterSearch::dateRangeIds(const StoneFilter& filter)
{
    QVariantList values;
    const QStringList conditions = dateConditions(filter, values);
    QStringList key;
    for (const QVariant& value : std::as_const(values))
        key << value.toString();
    // The cache name joins the conditions with their bound values, so a repeated range is answered
    // without a query.
    const QString name = conditions.join(QLatin1Char(' ')) + key.join(QLatin1Char(' '));
    // Freshness is checked before the cache is read, so a span kept from before another
    // connection's commit is not used.
    if (!keepCountsFresh())
        return std::nullopt;
    const auto kept = m_dateIds.constFind(name);
    if (kept != m_dateIds.cend())
        return *kept;
    QSqlQuery query(database());
    query.setForwardOnly(true);
    // The inner LIMIT stops the count one past dateRangeIdsAtMost, so a large range reads at most
    // 50001 ids.
    query.prepare(QStringLiteral("SELECT count(*), min(id), max(id) FROM (SELECT id FROM stones "
                                 "WHERE %1 LIMIT ?)")
                      .arg(conditions.join(QStringLiteral(" AND "))));
    for (const QVariant& value : std::as_const(values))
        query.addBindValue(value);
    query.addBindValue(dateRangeIdsAtMost + 1);
    if (!exec(query) || !query.next()) {
        readFailed(query);
        return std::nullopt;
    }
    std::optional<std::pair<qint64, qint64>> ids;
    const int count = query.value(0).toInt();
    // A count of 0 gives the span 1 to 0, which no row id is BETWEEN; above the limit, ids stays
    // unset and the range is not narrowed.
    if (count == 0)
        ids = std::make_pair(qint64(1), qint64(0)); // no stone: nothing matches
    else if (count <= dateRangeIdsAtMost)
        ids = std::make_pair(query.value(1).toLongLong(), query.value(2).toLongLong());
    // Every answer is cached, an unset one included, so a large range is not counted again. A
    // min-to-max span can also hold ids outside the range, and the date conditions in whereClause
    // remove those.
    m_dateIds.insert(name, ids);
    return ids;
}

bool SqliteRegisterSearch::keepCountsFresh()
{
    // Another connection's commit changes data_version; this connection's own writes clear the
    // counts as they are made (writeIndex).
    QSqlQuery query(database());
    query.setForwardOnly(true);
    // When data_version cannot be read, callers give up rather than trust the caches.
    if (!query.exec(QStringLiteral("PRAGMA data_version")) || !query.next())
        return false;
    const qint64 version = query.value(0).toLongLong();
    if (version != m_dataVersion) {
        forget();
        m_dataVersion = version;
    }
    return true;
}

std::optional<int> SqliteRegisterSearch::textMatches(const TextMatch& text,
                                                     std::optional<int> atMost)
{
    if (!keepCountsFresh())
        return std::nullopt;
    const QString key = text.key();
    const auto kept = m_matches.constFind(key);
    if (kept != m_matches.cend()) {
        // An entry counted without a cap (atMost 0), or one whose count stayed below its cap, is
        // exact. Otherwise the count reached its cap and only means at least that many: a cap of
        // 100 answers a request for at most 50 with 50, but a request for at most 200 is counted
        // again.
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
    // With a cap, the inner LIMIT stops the index read early.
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
    if (!exec(query) || !query.next()) {
        readFailed(query);
        return std::nullopt;
    }
    const int count = query.value(0).toInt();
    // The cap is kept with the count, so a later call knows whether the count was exact.
    m_matches.insert(key, {count, atMost.value_or(0)});
    return count;
}

std::optional<QString> SqliteRegisterSearch::matchIds(const TextMatch& text)
{
    if (!keepCountsFresh())
        return std::nullopt;
    const QString key = text.key();
    const auto kept = m_matchIds.constFind(key);
    if (kept != m_matchIds.cend())
        return *kept;
    const auto counted = m_matches.constFind(key);
    // When a count already known passes sortedMatchesAtMost, the ids would not be used, so none
    // are read.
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
    // Reading one past the cap tells a list that is too long from one exactly at the cap.
    query.addBindValue(sortedMatchesAtMost + 1);
    if (!exec(query))
        return std::nullopt;
    QString list;
    int count = 0;
    // The ids are joined with commas, ready for whereClause's id IN (...).
    while (query.next()) {
        if (count++ > 0)
            list += QLatin1Char(',');
        list += QString::number(query.value(0).toLongLong());
    }
    if (readFailed(query))
        return std::nullopt;
    // With too many matches, the count is cached as capped and no list is returned, so the caller
    // walks the stones in sort order.
    if (count > sortedMatchesAtMost) {
        m_matches.insert(key, {count, count});
        return std::nullopt;
    }
    // A full list gives an exact count, which is cached without a cap.
    m_matches.insert(key, {count, 0});
    // At most eight lists are kept; adding a ninth empties the cache rather than choosing one to
    // drop.
    if (m_matchIds.size() >= 8)
        m_matchIds.clear();
    m_matchIds.insert(key, list);
    return list;
}

QString SqliteRegisterSearch::whereClause(const StoneQuery& query, const TextMatch& text,
                                          QVariantList& values, bool inSortOrder,
                                          bool byMatches) const
{
    QStringList conditions;
    const QStringList words = searchWords(query.text);
    if (!words.isEmpty()) {
        // A list from matchIds is written into the SQL itself, and no value is bound for it.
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
    // Filter values bind in the order their conditions are added, after any text values, to match
    // the placeholders.
    for (const QString& date : dateConditions(filter, values))
        conditions << column + date;
    if (!filter.species.isEmpty()) {
        conditions << column + QStringLiteral("species = ?");
        values << filter.species;
    }
    if (filter.shape) {
        conditions << column + QStringLiteral("shape = ?");
        // Shapes and treatments are stored as their keys, so the filter compares keys.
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
    // No words and no filters give an empty clause, and the query then reads every stone.
    return conditions.isEmpty()
               ? QString()
               : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

QList<StoneRow> SqliteRegisterSearch::selectRows(const StoneQuery& stoneQuery, int offset,
                                                 int limit)
{
    m_error.clear();
    m_damaged = false;
    const bool down = stoneQuery.descending;
    const QString order = down ? QStringLiteral(" DESC") : QString();
    // Number order needs no further tie-breaker; any other column is followed by the number keys
    // in the same direction.
    if (stoneQuery.sortBy == StoneColumn::Number)
        return rowsWhere(stoneQuery, QString(), {}, byNumber(down), offset, limit);
    return rowsWhere(
        stoneQuery, QString(), {},
        QStringLiteral("%1%2, %3").arg(sortColumn(stoneQuery.sortBy), order, byNumber(down)),
        offset, limit);
}

QList<StoneRow> SqliteRegisterSearch::selectRowsAfter(const StoneQuery& stoneQuery,
                                                      const StoneRow& after, int limit)
{
    m_error.clear();
    m_damaged = false;
    const bool down = stoneQuery.descending;
    const QString column = sortColumn(stoneQuery.sortBy);
    const QString numbers = byNumber(down);
    const QString bySort =
        QStringLiteral("%1%2, %3").arg(column, down ? QStringLiteral(" DESC") : QString(), numbers);
    const QString beyond = down ? QStringLiteral("<") : QStringLiteral(">");
    // numberOrder splits the last shown number into the prefix and sequence that the number
    // columns sort by, so the comparison resumes just past that stone.
    const auto [prefix, sequence] = StoneCheck::numberOrder(after.number);
    const QVariantList afterNumber{prefix, sequence, after.number};
    // This is a row value comparison on (prefix, sequence, number), with > going up and < going
    // down.
    const QString pastNumber =
        QStringLiteral("(%1) %2 (?, ?, ?)").arg(QLatin1String(numberColumns), beyond);
    if (stoneQuery.sortBy == StoneColumn::Number)
        return rowsWhere(stoneQuery, pastNumber, afterNumber, numbers, 0, limit);
    // Empty values (NULL) come first going up and last going down, ordered by number among
    // themselves; a row value comparison never matches them, so they are asked for apart.
    const QString empty = QStringLiteral("%1 IS NULL").arg(column);
    QList<StoneRow> rows;
    // The last row shown had no value in the sort column.
    if (after.sortKey.isNull()) {
        // First come the remaining empties past its number. Going up, the non-empty rows follow
        // from the first one to fill the page; going down, empties come last, so nothing follows
        // them.
        rows = rowsWhere(stoneQuery, QStringLiteral("%1 AND %2").arg(empty, pastNumber),
                         afterNumber, numbers, 0, limit);
        if (!down && rows.size() < limit)
            rows += rowsWhere(stoneQuery, QStringLiteral("%1 IS NOT NULL").arg(column), {}, bySort,
                              0, limit - int(rows.size()));
        return rows;
    }
    // For a row with a value, the rows past it by (value, number) come first; going down, the
    // empties follow, since they come after every value.
    rows = rowsWhere(stoneQuery,
                     QStringLiteral("(%1, %2) %3 (?, ?, ?, ?)")
                         .arg(column, QLatin1String(numberColumns), beyond),
                     QVariantList{after.sortKey} + afterNumber, bySort, 0, limit);
    if (down && rows.size() < limit)
        rows += rowsWhere(stoneQuery, empty, {}, numbers, 0, limit - int(rows.size()));
    return rows;
}

QList<StoneRow> SqliteRegisterSearch::rowsWhere(const StoneQuery& stoneQuery,
                                                const QString& condition,
                                                const QVariantList& conditionValues,
                                                const QString& order, int offset, int limit)
{
    // Words found in a few stones (once narrowed by the filters the index knows): those are read
    // and sorted. Words found in many: the stones are walked in order and the first ones that
    // match make the page, so a page costs about the same however many stones match.
    TextMatch text = textMatch(stoneQuery);
    // Only search words make the index be asked for matching ids.
    if (!text.expression.isEmpty())
        text.rows = matchIds(text);
    // many means there were words but no id list, because more than sortedMatchesAtMost stones
    // matched or the ids could not be read.
    const bool many = !text.expression.isEmpty() && !text.rows;
    QVariantList values;
    // With a list, the filters get + so SQLite starts from the listed ids instead of a filter's
    // index. With many matches, +id lets it walk the sort column's index and stop at the page's
    // end.
    QString where =
        whereClause(stoneQuery, text, values, many, !text.expression.isEmpty() && !many);
    // The paging condition goes after the filters, so its values bind after theirs, in placeholder
    // order.
    if (!condition.isEmpty()) {
        where +=
            (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + condition;
        values += conditionValues;
    }
    QSqlQuery query(database());
    query.setForwardOnly(true);
    // The sort column's own value comes last, as sortKey for the next selectRowsAfter, and each
    // row carries its attachment count.
    query.prepare(QStringLiteral("SELECT number, created, species, variety, shape, weight_mct, "
                                 "scale_weight_ct IS NOT NULL, colour, treatment, measured_by, "
                                 "(SELECT count(*) FROM stone_attachments a WHERE a.stone_id = "
                                 "stones.id), %1 FROM stones%2 ORDER BY %3 LIMIT ? OFFSET ?")
                      .arg(sortColumn(stoneQuery.sortBy), where, order));
    for (const QVariant& value : std::as_const(values))
        query.addBindValue(value);
    // LIMIT and OFFSET are the last two placeholders.
    query.addBindValue(limit);
    query.addBindValue(offset);
    QList<StoneRow> rows;
    if (!exec(query))
        return rows;
    while (query.next()) {
        StoneRow row;
        row.number = query.value(0).toString();
        row.created = timeOf(query.value(1));
        row.species = query.value(2).toString();
        row.variety = query.value(3).toString();
        row.shape = StoneFields::enumFromKey<ShapeType>(query.value(4).toString());
        // A missing weight leaves weightMct empty rather than zero.
        if (!query.value(5).isNull())
            row.weightMct = query.value(5).toLongLong();
        row.weighed = query.value(6).toBool();
        row.colour = query.value(7).toString();
        row.treatment = StoneFields::enumFromKey<Treatment>(query.value(8).toString());
        row.measuredBy = query.value(9).toString();
        row.attachmentCount = query.value(10).toInt();
        // sortKey keeps the raw value, NULL included, which selectRowsAfter tells apart.
        row.sortKey = query.value(11);
        rows.append(row);
    }
    // A damaged page ends the rows early: never a shorter list that looks whole.
    if (readFailed(query))
        return {};
    return rows;
}

std::optional<int> SqliteRegisterSearch::countRows(const StoneQuery& stoneQuery,
                                                   std::optional<int> atMost)
{
    m_error.clear();
    m_damaged = false;
    // Words alone are counted in the full-text index, no stone read.
    TextMatch text = textMatch(stoneQuery);
    // Words with no filter at all are counted in the full-text index alone.
    if (!text.expression.isEmpty() && stoneQuery.filter == StoneFilter{})
        return textMatches(text, atMost);
    if (!text.expression.isEmpty())
        text.rows = matchIds(text);
    // fewMatches means the ids fit in a list; whereClause then uses the list and puts + on the
    // filters.
    const bool fewMatches = text.rows.has_value();
    QVariantList values;
    const QString where = whereClause(stoneQuery, text, values, false, fewMatches);
    QSqlQuery query(database());
    query.setForwardOnly(true);
    // With a cap, the count stops at atMost: a query matching 500 stones with atMost 100 returns
    // 100.
    query.prepare(
        atMost ? QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM stones%1 LIMIT ?)").arg(where)
               : QStringLiteral("SELECT count(*) FROM stones%1").arg(where));
    for (const QVariant& value : std::as_const(values))
        query.addBindValue(value);
    if (atMost)
        query.addBindValue(*atMost);
    if (!exec(query) || !query.next()) {
        readFailed(query);
        return std::nullopt;
    }
    return query.value(0).toInt();
}
