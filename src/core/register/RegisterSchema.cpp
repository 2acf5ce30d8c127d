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
    };
    return list;
}

int RegisterSchema::latest()
{
    return steps().constLast().number;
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
