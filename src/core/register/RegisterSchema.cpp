#include "core/register/RegisterSchema.h"

#include "core/register/RegisterEngine.h"

namespace {

const QString stepSetting = QStringLiteral("layout");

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

RegisterResult RegisterSchema::bringUp(RegisterEngine& engine)
{
    const int taken = engine.setting(stepSetting).toInt();
    if (taken > latest())
        return RegisterResult::failure(
            RegisterProblem::NewerLayout,
            QStringLiteral("the register was laid out by a newer version of the program (step "
                           "%1; this one knows %2): it can be read but not changed")
                .arg(taken)
                .arg(latest()));
    if (taken == latest())
        return {};
    if (engine.isReadOnly())
        return RegisterResult::failure(
            RegisterProblem::ReadOnly,
            QStringLiteral("the register is of an older layout and cannot be written here to "
                           "bring it up to date"));
    for (const RegisterSchemaStep& step : steps()) {
        if (step.number <= taken)
            continue;
        QStringList statements = engine.stepForm(step.number);
        if (statements.isEmpty())
            statements = step.portable;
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
