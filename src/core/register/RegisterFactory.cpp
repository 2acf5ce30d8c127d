#include "core/register/RegisterFactory.h"

#include "core/register/EngineStoneRegister.h"
#include "core/register/RegisterSchema.h"
#include "core/register/SqliteRegisterCarryOver.h"
#include "core/register/SqliteRegisterEngine.h"
#include "core/register/SqliteRegisterSalvage.h"
#include "core/register/SqliteRegisterWatch.h"

#include "core/report/RecordBook.h"

#include <QDir>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

RegisterFactory::Opened refused(RegisterFactory::Problem problem, const QString& message)
{
    return {RegisterFactory::closed(message), problem, message, QString()};
}

bool isPostgresql(const QString& location)
{
    // libpq's two spellings of a server's address; neither is ever a file here.
    static const QRegularExpression postgresql(QStringLiteral("^postgres(ql)?:"),
                                               QRegularExpression::CaseInsensitiveOption);
    return postgresql.match(location).hasMatch();
}

bool isServer(const QString& location)
{
    // Any address of a server ("scheme://…"): a file of that name is never what was meant.
    static const QRegularExpression server(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+://"));
    return isPostgresql(location) || server.match(location).hasMatch();
}

// Brought to this version's layout; read only when it is past it or cannot be written.
RegisterFactory::Opened opened(std::unique_ptr<RegisterEngine> engine, const QString& currency)
{
    RegisterResult writable = RegisterSchema::bringUp(*engine, currency);
    if (!writable && writable.problem != RegisterProblem::NewerLayout)
        return refused(RegisterFactory::Problem::CannotOpen, writable.message);
    if (writable && engine->isReadOnly())
        writable = RegisterResult::failure(RegisterProblem::ReadOnly,
                                           QStringLiteral("the register is open for reading "
                                                          "only: nothing can be changed"));
    return {std::make_unique<EngineStoneRegister>(std::move(engine), writable),
            RegisterFactory::Problem::None, QString(), QString()};
}

// How long an opening waits for another program's salvage of the same register.
constexpr int salvageWaitMs = 5 * 60 * 1000;

// Opens the SQLite register and looks at it for damage (empty: none found). False, with the
// engine's error, when it cannot be opened for another reason.
bool openSqlite(const QString& location, const RegisterFactory::Options& options,
                std::unique_ptr<SqliteRegisterEngine>& engine, QString& damage)
{
    engine = std::make_unique<SqliteRegisterEngine>();
    const bool isOpen = engine->open(location, {options.busyWaitMs, options.readOnly});
    if (!isOpen && engine->problem() != RegisterProblem::Damaged)
        return false;
    // The engine's own look names the damage better than a failed opening does.
    damage = engine->damage();
    if (damage.isEmpty() && !isOpen)
        damage = engine->error();
    return true;
}

} // namespace

RegisterFactory::Opened RegisterFactory::open(const QString& location, const Options& options)
{
    if (location.isEmpty())
        return refused(Problem::CannotOpen, QStringLiteral("no register location was given"));
    if (isPostgresql(location))
        return refused(Problem::UnsupportedEngine,
                       QStringLiteral("This version cannot open a register on a PostgreSQL "
                                      "server"));
    if (isServer(location))
        return refused(Problem::UnsupportedEngine,
                       QStringLiteral("This version cannot open a register at %1").arg(location));

    QString damage;
    std::unique_ptr<SqliteRegisterEngine> engine;
    if (!openSqlite(location, options, engine, damage))
        return refused(Problem::CannotOpen, engine->error());
    if (damage.isEmpty())
        return opened(std::move(engine), options.currency);
    // Never written on: what can be read goes into a new file, which takes its place.
    if (engine->isReadOnly()) {
        Opened result = opened(std::move(engine), options.currency);
        result.notice = QStringLiteral("the register is damaged (%1): it is read as it is, and "
                                       "salvaged when it is next opened where it can be written")
                            .arg(damage);
        return result;
    }
    const QString issuedPath = engine->issuedNumbersPath();
    engine.reset();
    // One salvage at a time: a program that opened the register at the same moment may be at
    // it, and its new file is looked at again once it is done.
    QLockFile lock(location + QStringLiteral(".salvage-lock"));
    if (!lock.tryLock(salvageWaitMs))
        return refused(Problem::Damaged,
                       QStringLiteral("the register is damaged (%1) and another program is "
                                      "salvaging it: try again once it has finished")
                           .arg(damage));
    if (!openSqlite(location, options, engine, damage))
        return refused(Problem::CannotOpen, engine->error());
    if (damage.isEmpty())
        return opened(std::move(engine), options.currency);
    engine.reset();
    const QString found = damage;
    const SqliteRegisterSalvage::Result salvaged =
        SqliteRegisterSalvage::salvage(location, found, issuedPath, options.busyWaitMs);
    if (!salvaged.problem.isEmpty())
        return refused(Problem::Damaged, salvaged.problem);
    if (!openSqlite(location, options, engine, damage) || !damage.isEmpty())
        return refused(Problem::CannotOpen, damage.isEmpty() ? engine->error() : damage);
    Opened result = opened(std::move(engine), options.currency);
    result.notice = RegisterSalvage::carriedText(salvaged.outcome, found, salvaged.asidePath);
    return result;
}

QString RegisterFactory::defaultLocation(bool simulatedGauge)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(folder).filePath(simulatedGauge ? QStringLiteral("demo-register.sqlite")
                                                : QStringLiteral("register.sqlite"));
}

RegisterFactory::Opened RegisterFactory::openDefault(bool simulatedGauge, const Options& options)
{
    const QString location = defaultLocation(simulatedGauge);
    const QString problem = SqliteRegisterCarryOver::carry(RecordBook::defaultPath(simulatedGauge),
                                                           location, options.currency);
    if (!problem.isEmpty())
        return refused(Problem::CannotOpen,
                       QStringLiteral("the register in the record book could not be carried "
                                      "over: %1")
                           .arg(problem));
    return open(location, options);
}

std::unique_ptr<RegisterWatch> RegisterFactory::watch(const QString& location)
{
    if (location.isEmpty() || isServer(location))
        return nullptr;
    auto watch = std::make_unique<SqliteRegisterWatch>(location);
    return watch->isOpen() ? std::move(watch) : nullptr;
}

std::unique_ptr<StoneRegister> RegisterFactory::closed(const QString& reason)
{
    return std::make_unique<EngineStoneRegister>(reason);
}
