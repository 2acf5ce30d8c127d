// A stone register damaged in any way: a valid register of forty stones (with history and an
// attachment row), then the input's changes to its bytes (and, by the first byte, the file cut
// short). Opening through the factory, salvaging included, and every read after it must never
// crash nor hang, and every read either gives its rows or says why not.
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

void emptyScratch()
{
    QDir dir(scratch->path());
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        dir.remove(name);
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
    static QTemporaryDir dir;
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
    QFile file(registerPath());
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    healthy = file.readAll();
    emptyScratch();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || healthy.isEmpty())
        return 0;
    QByteArray bytes = healthy;
    // Bit 0 of the first byte: cut the file short where the next two bytes say.
    size_t at = 1;
    if ((data[0] & 1) && size >= 3) {
        bytes.truncate(qsizetype((data[1] << 8 | data[2]) % (bytes.size() + 1)));
        at = 3;
    }
    // Then changes of three bytes each: where (two bytes) and the new byte.
    for (; at + 3 <= size && !bytes.isEmpty(); at += 3)
        bytes[qsizetype((data[at] << 8 | data[at + 1]) % bytes.size())] = char(data[at + 2]);
    {
        QFile file(registerPath());
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::abort();
    }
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
    emptyScratch();
    return 0;
}
