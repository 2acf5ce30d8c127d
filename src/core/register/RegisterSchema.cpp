#include "core/register/RegisterSchema.h"

#include "core/base/Currency.h"
#include "core/catalogue/StoneOptics.h"
#include "core/register/RegisterEngine.h"
#include "core/register/StoneCheck.h"
#include "core/register/StoneFields.h"

#include <algorithm>

namespace {

const QString stepSetting = QStringLiteral("layout");

// A text as an SQL literal.
QString literal(const QString& text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// The columns a list sorts by, each with an index of its own.
constexpr const char* listColumns[] = {"created",    "species", "variety",   "shape",
                                       "weight_mct", "colour",  "treatment", "measured_by"};

// Step 5: the number's parts as StoneCheck::numberOrder splits it, with the functions every SQL
// engine has: the prefix is what is left when the trailing digits and the "-" before them are
// taken off.
QStringList numberParts()
{
    const QString rest = QStringLiteral("rtrim(number, '0123456789')");
    const QString digits = QStringLiteral("substr(number, length(%1) + 1)").arg(rest);
    return {
        QStringLiteral("UPDATE stones SET number_prefix = number"),
        QStringLiteral("UPDATE stones SET number_prefix = substr(%1, 1, length(%1) - 1), "
                       "number_sequence = CAST(%2 AS BIGINT) WHERE %1 LIKE '_%-' AND "
                       "length(number) - length(%1) BETWEEN 1 AND %3 AND CAST(%2 AS BIGINT) <= %4")
            .arg(rest, digits)
            .arg(StoneCheck::sequenceDigitsAtMost)
            .arg(StoneCheck::maxSequence),
    };
}

// Step 5: lists sort by their column, then by number as numbers sort.
QStringList numberOrderIndexes()
{
    QStringList statements{QStringLiteral("CREATE INDEX IF NOT EXISTS stones_by_number_order ON "
                                          "stones (number_prefix, number_sequence, number)")};
    for (const char* column : listColumns)
        statements << QStringLiteral("DROP INDEX IF EXISTS stones_by_%1").arg(column)
                   << QStringLiteral("CREATE INDEX stones_by_%1 ON stones (%1, number_prefix, "
                                     "number_sequence, number)")
                          .arg(QLatin1String(column));
    return statements;
}

// Step 5: the default currency for priced stones without one; the catalogue's entry and nature
// for a species written exactly as the catalogue names it (the text compared as written, not
// as the column's case-blind collation would).
QStringList currencyAndSpecies(const QString& defaultCurrency)
{
    const QString currency =
        Currency::known(defaultCurrency).value_or(QLatin1String(RegisterSchema::fallbackCurrency));
    QStringList statements{
        QStringLiteral("UPDATE stones SET currency = %1 WHERE (currency IS NULL OR currency = '') "
                       "AND (price_per_carat_minor IS NOT NULL OR price_total_minor IS NOT NULL)")
            .arg(literal(currency))};
    const OpticsTable optics;
    for (const StoneOptics& row : optics.rows()) {
        QString nature;
        if (const auto value = StoneFields::enumFromKey<SpeciesNature>(row.origin))
            nature = literal(StoneFields::key(*value));
        statements << QStringLiteral("UPDATE stones SET species_id = %1, species_nature = %2 "
                                     "WHERE species = %3 AND species || '' = %3")
                          .arg(literal(row.stoneId),
                               nature.isEmpty() ? QStringLiteral("NULL") : nature,
                               literal(row.stoneName));
    }
    return statements;
}

// Step 6: the list orders keyed on the column and the number's parts alone. An index holds the
// row's id anyway, and the few rows alike in both parts are put in order as they are read.
QStringList smallerListIndexes()
{
    QStringList statements{QStringLiteral("DROP INDEX IF EXISTS stones_by_number_order"),
                           QStringLiteral("CREATE INDEX stones_by_number_order ON stones "
                                          "(number_prefix, number_sequence)")};
    for (const char* column : listColumns)
        statements << QStringLiteral("DROP INDEX IF EXISTS stones_by_%1").arg(column)
                   << QStringLiteral("CREATE INDEX stones_by_%1 ON stones (%1, number_prefix, "
                                     "number_sequence)")
                          .arg(QLatin1String(column));
    return statements;
}

} // namespace

const QList<RegisterSchemaStep>& RegisterSchema::steps()
{
    static const QList<RegisterSchemaStep> list{
        {1,
         "stones, their attachments and history, settings, number sequences, the text index",
         {}},
        {2,
         "a version on every stone (existing stones get 1) and on every history row, so that a "
         "stale edit is seen",
         {QStringLiteral("ALTER TABLE stones ADD COLUMN version INTEGER NOT NULL DEFAULT 1"),
          QStringLiteral("ALTER TABLE stone_history ADD COLUMN version INTEGER")}},
        {3,
         "the colour families of a stone beside its colour (keys joined by ';'; none for the "
         "stones already there)",
         {QStringLiteral("ALTER TABLE stones ADD COLUMN colour_family TEXT")}},
        {4,
         "change sets: every user's action one set (who, when, what), its id on each history row "
         "it wrote, so that it can be undone as one; the rows already there get one set per "
         "time and user (the rows of one edit or one import share both)",
         // The update of the rows already there meets the history's append-only guard: an
         // engine that has one lifts it around these statements in a form of its own.
         {QStringLiteral("CREATE TABLE change_sets (id INTEGER PRIMARY KEY, at TEXT NOT NULL, "
                         "who TEXT NOT NULL, action TEXT NOT NULL, undoes INTEGER REFERENCES "
                         "change_sets(id))"),
          QStringLiteral("CREATE INDEX change_sets_by_who ON change_sets (who, id)"),
          QStringLiteral("CREATE INDEX change_sets_by_undoes ON change_sets (undoes)"),
          QStringLiteral("ALTER TABLE stone_history ADD COLUMN change_set INTEGER REFERENCES "
                         "change_sets(id)"),
          QStringLiteral("CREATE INDEX stone_history_by_change_set ON stone_history "
                         "(change_set)"),
          QStringLiteral("INSERT INTO change_sets (id, at, who, action) SELECT min(id), at, who, "
                         "'earlier' FROM stone_history GROUP BY at, who"),
          QStringLiteral("CREATE INDEX change_sets_by_time ON change_sets (at, who)"),
          QStringLiteral("UPDATE stone_history SET change_set = (SELECT c.id FROM change_sets c "
                         "WHERE c.at = stone_history.at AND c.who = stone_history.who)"),
          QStringLiteral("DROP INDEX change_sets_by_time")}},
        {5,
         "register numbers kept as prefix and sequence, so that 2026-999999 comes before "
         "2026-1000000; the default currency for priced stones without one; the catalogue's "
         "entry and nature beside a species written as the catalogue names it",
         QStringList{
             QStringLiteral("ALTER TABLE stones ADD COLUMN number_prefix TEXT NOT NULL DEFAULT ''"),
             QStringLiteral(
                 "ALTER TABLE stones ADD COLUMN number_sequence BIGINT NOT NULL DEFAULT 0"),
             QStringLiteral("ALTER TABLE stones ADD COLUMN species_id TEXT"),
             QStringLiteral("ALTER TABLE stones ADD COLUMN species_nature TEXT")} +
             numberParts() + numberOrderIndexes(),
         currencyAndSpecies},
        {6,
         "a smaller register: the list orders indexed by their column and the number's parts "
         "alone; on engines that need it, times kept as numbers and a text index that reads the "
         "stones rather than keeping a copy of their texts",
         // Each engine's own form adds what only it needs around these (SqliteRegisterForms).
         smallerListIndexes()},
    };
    return list;
}

int RegisterSchema::latest()
{
    return steps().constLast().number;
}

QStringList RegisterSchema::portable(int step)
{
    for (const RegisterSchemaStep& known : steps()) {
        if (known.number == step)
            return known.portable;
    }
    return {};
}

int RegisterSchema::taken(RegisterEngine& engine)
{
    return engine.setting(stepSetting).toInt();
}

RegisterResult RegisterSchema::bringUp(RegisterEngine& engine, const QString& defaultCurrency,
                                       int upTo)
{
    const int taken = RegisterSchema::taken(engine);
    const int last = upTo > 0 ? std::min(upTo, latest()) : latest();
    if (taken > latest())
        return RegisterResult::failure(
            RegisterProblem::NewerLayout,
            QStringLiteral("the register was laid out by a newer version of the program (step "
                           "%1; this one knows %2): it can be read but not changed")
                .arg(taken)
                .arg(latest()));
    if (taken >= last)
        return {};
    if (engine.isReadOnly())
        return RegisterResult::failure(
            RegisterProblem::ReadOnly,
            QStringLiteral("the register is of an older layout and cannot be written here to "
                           "bring it up to date"));
    for (const RegisterSchemaStep& step : steps()) {
        if (step.number <= taken || step.number > last)
            continue;
        QStringList statements = engine.stepForm(step.number);
        if (statements.isEmpty())
            statements = step.portable;
        if (step.made)
            statements += step.made(defaultCurrency);
        const auto failed = [&] {
            const RegisterResult result = RegisterResult::failure(
                engine.problem(), QStringLiteral("layout step %1 could not be taken: %2")
                                      .arg(step.number)
                                      .arg(engine.error()));
            engine.rollback();
            return result;
        };
        if (!engine.begin())
            return failed();
        // Another program may have taken the step while this one waited for the write: the step
        // read again under the write lock decides.
        if (engine.setting(stepSetting).toInt() >= step.number) {
            if (!engine.commit())
                return failed();
            continue;
        }
        for (const QString& statement : std::as_const(statements)) {
            if (!engine.runStatement(statement))
                return failed();
        }
        if (!engine.setSetting(stepSetting, QString::number(step.number)) || !engine.commit())
            return failed();
    }
    return {};
}
