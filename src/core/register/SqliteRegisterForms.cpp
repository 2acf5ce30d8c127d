// The register's layout steps in SQLite's own dialect, where a step's portable SQL does not do.
#include "core/register/RegisterSchema.h"
#include "core/register/SqliteRegisterEngine.h"

namespace {

// History is only ever added to.
const QString historyKept =
    QStringLiteral("CREATE TRIGGER IF NOT EXISTS stone_history_kept BEFORE UPDATE ON "
                   "stone_history BEGIN SELECT RAISE(ABORT, 'stone history is append-only'); END");

const QString changeSetsKept =
    QStringLiteral("CREATE TRIGGER change_sets_kept BEFORE UPDATE ON change_sets BEGIN SELECT "
                   "RAISE(ABORT, 'change sets are append-only'); END");

// Step 6: a time column's UTC text (as "2026-03-01T09:30:00.000Z") as milliseconds since 1970,
// in a column of its own in place of the text, under the same name.
// A time that is required and cannot be read becomes 0 (1970).
QStringList timeAsNumber(const QString& table, const QString& column, bool required)
{
    const QString numbered = column + QStringLiteral("_ms");
    return {
        QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 INTEGER%3")
            .arg(table, numbered, required ? QStringLiteral(" NOT NULL DEFAULT 0") : QString()),
        QStringLiteral("UPDATE %1 SET %2 = coalesce(CAST(round((julianday(%3) - 2440587.5) * "
                       "86400000) AS INTEGER), %4)")
            .arg(table, numbered, column, required ? QStringLiteral("0") : QStringLiteral("NULL")),
        QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table, column),
        QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3").arg(table, numbered, column)};
}

// Step 6: the full-text index keeps no copy of the texts; it reads them from the stones through
// this view (the same texts SqliteRegisterEngine gave it before, in the same columns), and
// triggers keep it in step with every change of a stone or of its attachment rows.
const QString textColumns = QStringLiteral("number, species, variety, colour, comments, other");

QString textOf(const QString& stoneId)
{
    return QStringLiteral("SELECT id, %1 FROM stones_text_source WHERE id = %2")
        .arg(textColumns, stoneId);
}

QStringList textFollowsStones()
{
    const auto unindex = [](const QString& stoneId) {
        return QStringLiteral("INSERT INTO stones_text (stones_text, rowid, %1) SELECT 'delete', "
                              "id, %1 FROM stones_text_source WHERE id = %2;")
            .arg(textColumns, stoneId);
    };
    const auto index = [](const QString& stoneId) {
        return QStringLiteral("INSERT INTO stones_text (rowid, %1) %2;")
            .arg(textColumns, textOf(stoneId));
    };
    const auto trigger = [](const QString& name, const QString& when, const QString& body) {
        return QStringLiteral("CREATE TRIGGER stones_text_%1 %2 BEGIN %3 END")
            .arg(name, when, body);
    };
    // The other texts of a stone; enumeration keys are read as words.
    const QString spaced = QStringLiteral("coalesce(%1, '')");
    QStringList plain, keys;
    for (const char* column : {"measured_by", "identify_readings", "treatment_note",
                               "fluorescence_lw", "fluorescence_sw", "currency"})
        plain << spaced.arg(QLatin1String(column));
    for (const char* column : {"shape", "cutting_style", "colour_family", "transparency",
                               "phenomenon", "treatment", "optic_character"})
        keys << spaced.arg(QLatin1String(column));
    const QString other =
        QStringLiteral("%1 || ' ' || replace(%2, '_', ' ') || ' ' || coalesce((SELECT "
                       "group_concat(original_name, ' ') FROM (SELECT original_name FROM "
                       "stone_attachments a WHERE a.stone_id = s.id ORDER BY position)), '')")
            .arg(plain.join(QStringLiteral(" || ' ' || ")),
                 keys.join(QStringLiteral(" || ' ' || ")));
    return {
        QStringLiteral("CREATE VIEW stones_text_source AS SELECT id, number, species, variety, "
                       "colour, comments, %1 AS other FROM stones s")
            .arg(other),
        // columnsize=0: no per-row sizes, which only ranking reads.
        QStringLiteral("CREATE VIRTUAL TABLE stones_text USING fts5(%1, content = "
                       "'stones_text_source', content_rowid = 'id', columnsize = 0, tokenize = "
                       "'unicode61 remove_diacritics 2')")
            .arg(textColumns),
        QStringLiteral("INSERT INTO stones_text (stones_text) VALUES ('rebuild')"),
        trigger(QStringLiteral("added"), QStringLiteral("AFTER INSERT ON stones"),
                index(QStringLiteral("new.id"))),
        trigger(QStringLiteral("changing"), QStringLiteral("BEFORE UPDATE ON stones"),
                unindex(QStringLiteral("old.id"))),
        trigger(QStringLiteral("changed"), QStringLiteral("AFTER UPDATE ON stones"),
                index(QStringLiteral("new.id"))),
        trigger(QStringLiteral("removed"), QStringLiteral("BEFORE DELETE ON stones"),
                unindex(QStringLiteral("old.id"))),
        trigger(QStringLiteral("attaching"), QStringLiteral("BEFORE INSERT ON stone_attachments"),
                unindex(QStringLiteral("new.stone_id"))),
        trigger(QStringLiteral("attached"), QStringLiteral("AFTER INSERT ON stone_attachments"),
                index(QStringLiteral("new.stone_id"))),
        trigger(QStringLiteral("detaching"), QStringLiteral("BEFORE DELETE ON stone_attachments"),
                unindex(QStringLiteral("old.stone_id"))),
        trigger(QStringLiteral("detached"), QStringLiteral("AFTER DELETE ON stone_attachments"),
                index(QStringLiteral("old.stone_id"))),
    };
}

} // namespace

QStringList SqliteRegisterEngine::stepForm(int step) const
{
    if (step == 1)
        return firstStep();
    if (step == 6)
        return sixthStep();
    if (step != 4)
        return {};
    // The rows already there are given their change set with the guard lifted for the step's
    // own transaction; change sets are kept as history is.
    QStringList statements{QStringLiteral("DROP TRIGGER stone_history_kept")};
    statements << RegisterSchema::portable(4);
    statements << historyKept << changeSetsKept
               << QStringLiteral("CREATE TRIGGER change_sets_not_deleted BEFORE DELETE ON "
                                 "change_sets BEGIN SELECT RAISE(ABORT, 'change sets are "
                                 "append-only'); END");
    return statements;
}

QStringList SqliteRegisterEngine::firstStep() const
{
    // The tables as the first release made them, written out: later fields come in steps of
    // their own, so these columns never follow the field list.
    QStringList statements{
        QStringLiteral("CREATE TABLE IF NOT EXISTS register_settings (name TEXT PRIMARY KEY, "
                       "value TEXT)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS register_sequences (prefix TEXT PRIMARY KEY, "
                       "next INTEGER NOT NULL)"),
        // weight_mct: what a list shows and a filter compares (by scale, else estimated).
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS stones (id INTEGER PRIMARY KEY, number TEXT NOT NULL "
            "UNIQUE, created TEXT, changed TEXT, measured_by TEXT COLLATE NOCASE, length_mm "
            "REAL, length_source TEXT, width_mm REAL, width_source TEXT, depth_mm REAL, "
            "depth_source TEXT, min_diameter_mm REAL, min_diameter_source TEXT, max_diameter_mm "
            "REAL, max_diameter_source TEXT, shape TEXT, cutting_style TEXT, species TEXT "
            "COLLATE NOCASE, variety TEXT COLLATE NOCASE, species_source TEXT, identify_score "
            "REAL, identify_readings TEXT, colour TEXT COLLATE NOCASE, transparency TEXT, "
            "phenomenon TEXT, treatment TEXT, treatment_note TEXT, ri_low REAL, ri_high REAL, "
            "birefringence REAL, optic_character TEXT, sg REAL, sg_method TEXT, hardness REAL, "
            "fluorescence_lw TEXT, fluorescence_sw TEXT, estimated_weight_ct INTEGER, "
            "refined_low_ct INTEGER, refined_high_ct INTEGER, scale_weight_ct INTEGER, "
            "price_per_carat_minor INTEGER, price_total_minor INTEGER, currency TEXT, comments "
            "TEXT, weight_mct INTEGER)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS stone_attachments (stone_id INTEGER NOT NULL "
                       "REFERENCES stones(id), position INTEGER NOT NULL, stored_name TEXT NOT "
                       "NULL, original_name TEXT NOT NULL, PRIMARY KEY (stone_id, stored_name))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS stone_history (id INTEGER PRIMARY KEY, "
                       "stone_id INTEGER NOT NULL REFERENCES stones(id), at TEXT NOT NULL, who "
                       "TEXT NOT NULL, field TEXT NOT NULL, old_value TEXT, new_value TEXT)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS stone_history_by_stone ON stone_history "
                       "(stone_id, id)"),
        historyKept,
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS stone_history_not_deleted BEFORE DELETE ON "
                       "stone_history BEGIN SELECT RAISE(ABORT, 'stone history is append-only'); "
                       "END"),
    };
    for (const char* column : {"created", "species", "variety", "shape", "weight_mct", "colour",
                               "treatment", "measured_by"})
        statements << QStringLiteral(
                          "CREATE INDEX IF NOT EXISTS stones_by_%1 ON stones (%1, number)")
                          .arg(QLatin1String(column));
    // Without the full-text module (an SQLite built without it) a plain table of the same
    // texts, searched by reading it through.
    if (m_fullText)
        statements << QStringLiteral(
            "CREATE VIRTUAL TABLE IF NOT EXISTS stones_text USING fts5(number, species, variety, "
            "colour, comments, other, tokenize = 'unicode61 remove_diacritics 2')");
    else
        statements << QStringLiteral("CREATE TABLE IF NOT EXISTS stones_text (rowid INTEGER "
                                     "PRIMARY KEY, number, species, variety, colour, comments, "
                                     "other)");
    return statements;
}

QStringList SqliteRegisterEngine::sixthStep() const
{
    // Times as numbers: the history's and the change sets' guards are lifted for the step's own
    // transaction, as their rows are rewritten, not changed.
    QStringList statements{QStringLiteral("DROP INDEX stones_by_created")};
    statements << timeAsNumber(QStringLiteral("stones"), QStringLiteral("created"), false)
               << timeAsNumber(QStringLiteral("stones"), QStringLiteral("changed"), false)
               << QStringLiteral("DROP TRIGGER stone_history_kept")
               << timeAsNumber(QStringLiteral("stone_history"), QStringLiteral("at"), true)
               << historyKept << QStringLiteral("DROP TRIGGER change_sets_kept")
               << timeAsNumber(QStringLiteral("change_sets"), QStringLiteral("at"), true)
               << changeSetsKept;
    statements << RegisterSchema::portable(6);
    // Without the full-text module the plain table of texts stays as it is.
    if (m_fullText)
        statements << QStringLiteral("DROP TABLE stones_text") << textFollowsStones();
    return statements;
}
