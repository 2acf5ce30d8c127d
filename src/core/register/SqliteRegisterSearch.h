#pragma once

#include "core/register/StoneRegister.h"

#include <QHash>
#include <QString>
#include <QVariantList>

#include <optional>
#include <utility>

class QSqlDatabase;
class QSqlError;
class QSqlQuery;

// The list's queries on the SQLite register: the rows of a search in any order, page by page or
// after a given row, and their counts, through the full-text index where there is one. Keeps
// what it counted until the register changes (forget(), or another connection's commit).
class SqliteRegisterSearch
{
public:
    explicit SqliteRegisterSearch(const QString& connection);

    // The full-text module is there (stones_text is an FTS5 table).
    void setFullText(bool fullText) { m_fullText = fullText; }
    // This connection changed the stones: nothing counted before holds.
    void forget();
    const QString& error() const { return m_error; }
    // The last error was a damaged page (or no database at all), not a busy or failed call.
    bool damaged() const { return m_damaged; }

    QList<StoneRow> selectRows(const StoneQuery& query, int offset, int limit);
    // Keyset paging: the rows after the given one, found through the sort column's index.
    QList<StoneRow> selectRowsAfter(const StoneQuery& query, const StoneRow& after, int limit);
    // Counts no further than atMost when given.
    std::optional<int> countRows(const StoneQuery& query, std::optional<int> atMost);

    // A time as stored: milliseconds since 1970 UTC (NULL for none). Registers laid out before
    // step 6 hold UTC text with milliseconds, which timeOf() reads as well.
    static QVariant timeValue(const QDateTime& time);
    static QDateTime timeOf(const QVariant& stored);
    // What SQLite said, else what Qt did.
    static QString errorText(const QSqlError& error);
    // SQLite said the file is damaged (SQLITE_CORRUPT, SQLITE_NOTADB).
    static bool isDamage(const QSqlError& error);

private:
    QSqlDatabase database() const;
    bool exec(QSqlQuery& query);
    // True, with the error kept, when the rows stopped short because the reading failed (a
    // damaged page) rather than at their end.
    bool readFailed(const QSqlQuery& query);

    // What the full-text index is asked for a query: its words, narrowed by the species filter
    // (a column of the index) and, when the date range holds few stones, by the row ids those
    // lie between. Filters the index cannot answer stay in the WHERE clause, and so do these
    // two: the index narrows, SQL decides.
    struct TextMatch
    {
        QString expression; // empty: no words
        std::optional<std::pair<qint64, qint64>> ids;
        // When they are few: the matches' row ids, "3,17,…" (see matchIds()).
        std::optional<QString> rows;
        QString key() const;
    };
    TextMatch textMatch(const StoneQuery& query);
    // The first and last row id of the stones in the query's date range, when it holds no more
    // than a few tens of thousands (read from the date index alone).
    std::optional<std::pair<qint64, qint64>> dateRangeIds(const StoneFilter& filter);
    // The row ids of words that find few stones as an SQL list, read from the index once and
    // kept as the counts are: the count and every page of the search use the list rather than
    // asking the index again. Nothing when the index cannot be read.
    std::optional<QString> matchIds(const TextMatch& text);
    // Forgets kept counts when another connection has written since.
    bool keepCountsFresh();
    // inSortOrder: the stones are walked along the sort column's index and each is looked up
    // among the text's matches, rather than the matches looked up and sorted. byMatches: the
    // text's matches are few, so they are read by row id and the filters checked on them (the
    // planner would otherwise walk a filter's index, not knowing how few the matches are).
    QString whereClause(const StoneQuery& query, const TextMatch& text, QVariantList& values,
                        bool inSortOrder = false, bool byMatches = false) const;
    // How many stones match the words alone, counting no further than atMost.
    std::optional<int> textMatches(const TextMatch& text, std::optional<int> atMost);
    // The rows of the query that also meet the extra condition, in the given order.
    QList<StoneRow> rowsWhere(const StoneQuery& query, const QString& condition,
                              const QVariantList& conditionValues, const QString& order, int offset,
                              int limit);

    QString m_connection;
    QString m_error;
    bool m_damaged = false;
    bool m_fullText = false;
    // Counts of matches by expression (counted as far as the bound), kept until the register
    // changes here or in another connection (data_version): a list asks for the same count and
    // every page of a search asks how common its words are.
    struct Matches
    {
        int count = 0;
        int atMost = 0; // 0: exact
    };
    QHash<QString, Matches> m_matches;
    // Row id ranges of date filters (nothing: too many stones to be worth narrowing by), kept as
    // the counts are.
    QHash<QString, std::optional<std::pair<qint64, qint64>>> m_dateIds;
    // matchIds() by TextMatch::key(), a handful at most.
    QHash<QString, QString> m_matchIds;
    qint64 m_dataVersion = -1;
};
