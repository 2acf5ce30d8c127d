#include "core/register/RegisterFactory.h"

#include "core/register/EngineStoneRegister.h"
#include "core/register/SqliteRegisterEngine.h"

#include <QRegularExpression>

namespace {

RegisterFactory::Opened refused(RegisterFactory::Problem problem, const QString& message)
{
    return {RegisterFactory::closed(message), problem, message};
}

} // namespace

RegisterFactory::Opened RegisterFactory::open(const QString& location)
{
    if (location.isEmpty())
        return refused(Problem::CannotOpen, QStringLiteral("no register location was given"));
    // libpq's two spellings of a server's address; neither is ever a file here.
    static const QRegularExpression postgresql(QStringLiteral("^postgres(ql)?:"),
                                               QRegularExpression::CaseInsensitiveOption);
    if (postgresql.match(location).hasMatch())
        return refused(Problem::UnsupportedEngine,
                       QStringLiteral("This version cannot open a register on a PostgreSQL "
                                      "server"));
    // Any other address of a server ("scheme://…"): a file of that name is never what was meant.
    static const QRegularExpression server(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+://"));
    if (server.match(location).hasMatch())
        return refused(Problem::UnsupportedEngine,
                       QStringLiteral("This version cannot open a register at %1").arg(location));

    auto engine = std::make_unique<SqliteRegisterEngine>();
    if (!engine->open(location))
        return refused(Problem::CannotOpen, engine->error());
    return {std::make_unique<EngineStoneRegister>(std::move(engine)), Problem::None, QString()};
}

std::unique_ptr<StoneRegister> RegisterFactory::closed(const QString& reason)
{
    return std::make_unique<EngineStoneRegister>(reason);
}
