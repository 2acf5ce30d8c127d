#pragma once

#include "core/register/Stone.h"
#include "core/register/StoneRegister.h"

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <unordered_map>

class QSqlDatabase;

// Every statement of the register on SQLite, and nothing else: the tables beside the record
// book's, the full-text index (FTS5) kept in step with the stones, and the queries of the list.
// Another engine gets a class of its own with the same duties; the register's rules (numbers,
// history, files) stay in the register.
class RegisterSql
{
public:
    // The register's own layout inside the book, kept in register_settings.
    static constexpr int layout = 1;

    explicit RegisterSql(const QString& connection);

    // Opens the file with the book's durability settings and brings book and register to the
    // current layout. False with error() set.
    bool open(const QString& path);
    void close();
    const QString& error() const { return m_error; }

    bool begin();
    bool commit();
    void rollback();

    std::optional<qint64> insertStone(const Stone& stone);
    bool updateStone(qint64 id, const Stone& stone);
    // The stone's row id and the stone with its attachments.
    std::optional<std::pair<qint64, Stone>> selectStone(const QString& number);
    bool exists(const QString& number);
    // Every stone (numbers empty) or the named ones, in number order; visit returns false to
    // stop.
    bool selectStones(const QStringList& numbers, const std::function<bool(const Stone&)>& visit);

    QList<StoneRow> selectRows(const StoneQuery& query, int offset, int limit);
    // Keyset paging: the rows after the given one, found through the sort column's index.
    QList<StoneRow> selectRowsAfter(const StoneQuery& query, const StoneRow& after, int limit);
    // Counts no further than atMost when given.
    std::optional<int> countRows(const StoneQuery& query, std::optional<int> atMost);

    bool insertChange(qint64 stoneId, const StoneChange& change);
    QList<StoneChange> selectHistory(const QString& number);

    // After the stone's last one.
    bool insertAttachment(qint64 stoneId, const StoneAttachment& attachment);
    bool deleteAttachment(qint64 stoneId, const QString& storedName);

    QString setting(const QString& name);
    bool setSetting(const QString& name, const QString& value);
    // The next free sequence number of a prefix, counted up in the same transaction.
    std::optional<qint64> takeSequence(const QString& prefix);
    // A stone that came with its own number: later numbers go past it.
    bool passSequence(const QString& prefix, qint64 sequence);

    // The SQLite library's full-text module is there.
    bool hasFullText() const { return m_fullText; }

private:
    QSqlDatabase database() const;
    bool exec(QSqlQuery& query);
    bool exec(const QString& statement);
    // The statement prepared once for the connection and run again with new values: adding a
    // stone runs the same few each time. Whoever reads rows of one finishes it.
    QSqlQuery& prepared(const QString& statement);
    bool createTables();
    bool writeIndex(qint64 id, const Stone& stone, bool replace);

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
    std::unordered_map<QString, QSqlQuery> m_prepared;
    QSqlQuery m_unprepared; // a statement that failed to prepare, for its error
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
