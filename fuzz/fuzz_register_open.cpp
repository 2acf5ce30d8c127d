// A stone register damaged in any way: a valid register of forty stones (with history and an
// attachment row), then the input's changes to its bytes (and, by the first byte, the file cut
// short). Opening through the factory, salvaging included, and every read after it must never
// crash nor hang, and every read either gives its rows or says why not.
#include "DamagedBytes.h"
#include "core/register/RegisterFactory.h"
#include "core/register/StoneEdit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr int healthyCount = 40;
QTemporaryDir* scratch = nullptr;
QByteArray healthy;

QString registerPath()
{
    return scratch->filePath(QStringLiteral("register.sqlite"));
}

void ignoreMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

// A read that fails must say why.
void mustExplain(bool read, const StoneRegister& stones)
{
    if (!read && stones.lastError().isEmpty())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    qInstallMessageHandler(ignoreMessages);
    // In memory where there is such a folder: every commit is synced to its disk.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/fuzz_register_open-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/fuzz_register_open-XXXXXX"));
    if (!dir.isValid())
        std::abort();
    scratch = &dir;
    {
        auto stones = RegisterFactory::open(registerPath()).stones;
        if (!stones->isOpen() || !stones->setNumberPrefix(QStringLiteral("F")))
            std::abort();
        QList<Stone> many(healthyCount);
        for (int i = 0; i < healthyCount; ++i) {
            many[i].species = i % 2 ? QStringLiteral("Sapphire") : QStringLiteral("Spinel");
            many[i].comments = QStringLiteral("parcel %1").arg(i);
            many[i].attachments = {
                {QStringLiteral("%1.jpg").arg(QString(64, QLatin1Char('a' + i % 6))),
                 QStringLiteral("front %1.jpg").arg(i)}};
        }
        if (!stones->addAll(many, QStringLiteral("fuzz")))
            std::abort();
        Stone edited = *stones->get(QStringLiteral("F-000001"));
        edited.colour = QStringLiteral("blue");
        if (!stones->update(StoneEdit::whole(edited), QStringLiteral("fuzz")))
            std::abort();
    }
    healthy = wholeFile(registerPath());
    emptyFolder(scratch->path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || healthy.isEmpty())
        return 0;
    const QByteArray bytes = damagedBytes(healthy, data, size);
    writeFile(registerPath(), bytes);
    {
        RegisterFactory::Opened opened = RegisterFactory::open(registerPath());
        StoneRegister& stones = *opened.stones;
        if (!opened.isOpen() && opened.message.isEmpty())
            std::abort();
        if (opened.isOpen()) {
            StoneQuery query;
            stones.search(query, 0, 1000);
            query.text = QStringLiteral("sapphire");
            stones.search(query, 0, 1000);
            stones.count(query);
            mustExplain(stones.forEach({}, [](const Stone&) { return true; }), stones);
            stones.history(QStringLiteral("F-000001"));
            Stone added;
            mustExplain(stones.add(added, QStringLiteral("fuzz")), stones);
        }
    }
    emptyFolder(scratch->path());
    return 0;
}
