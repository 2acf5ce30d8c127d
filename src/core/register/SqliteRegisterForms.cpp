// The register's layout steps in SQLite's own dialect, where a step's portable SQL does not do.
#include "core/register/RegisterSchema.h"
#include "core/register/SqliteRegisterEngine.h"

namespace {

// History is only ever added to.
const QString historyKept =
    QStringLiteral("CREATE TRIGGER IF NOT EXISTS stone_history_kept BEFORE UPDATE ON "
                   "stone_history BEGIN SELECT RAISE(ABORT, 'stone history is append-only'); END");

} // namespace

QStringList SqliteRegisterEngine::stepForm(int step) const
{
    if (step == 1)
        return firstStep();
    if (step != 4)
        return {};
    // The rows already there are given their change set with the guard lifted for the step's
    // own transaction; change sets are kept as history is.
    QStringList statements{QStringLiteral("DROP TRIGGER stone_history_kept")};
    statements << RegisterSchema::portable(4);
    statements << historyKept
               << QStringLiteral("CREATE TRIGGER change_sets_kept BEFORE UPDATE ON change_sets "
                                 "BEGIN SELECT RAISE(ABORT, 'change sets are append-only'); END")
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
