// The register archive's reader, fed any bytes. What must hold: no crash, hang or read beyond a
// bound; every stone handed on has a number and a version; every history row belongs to the stone
// handed just before it; every file kept holds the content its name is the hash of; and what was
// read, written again, reads back the same.
#include "core/register/AttachmentCopy.h"
#include "core/register/RegisterArchive.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

struct Read
{
    QString error;
    RegisterArchive::Register register_;
    QList<ChangeSet> changeSets;
    QList<std::pair<Stone, QList<StoneChange>>> stones;
    QStringList files;
};

Read readArchive(const QByteArray& bytes, const QString& folder)
{
    Read read;
    RegisterArchive::Reading reading;
    reading.begin = [&](const RegisterArchive::Register& archived) {
        read.register_ = archived;
        return QString();
    };
    reading.changeSet = [&](const ChangeSet& set) {
        if (set.id < 1 || !read.stones.isEmpty())
            std::abort();
        read.changeSets << set;
        return QString();
    };
    reading.fileTarget = [&](const QString& name) { return QDir(folder).filePath(name); };
    reading.kept = [&](const QString& path) { read.files << path; };
    reading.stone = [&](const Stone& stone) {
        if (stone.number.isEmpty() || stone.version < 1)
            std::abort();
        read.stones.append({stone, {}});
        return QString();
    };
    reading.change = [&](const StoneChange& change) {
        if (read.stones.isEmpty() || read.stones.last().first.number != change.number)
            std::abort();
        read.stones.last().second << change;
        return QString();
    };
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    read.error = RegisterArchive::read(buffer, reading);
    return read;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_register_archive";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static QTemporaryDir folder;

    const Read read = readArchive(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)),
                                  folder.path());
    for (const QString& path : read.files) {
        if (!AttachmentCopy::isIntact(path, QFileInfo(path).fileName().left(64)))
            std::abort();
    }
    if (read.error.isEmpty()) {
        // Written again from what was read (files aside), it reads back the same.
        QBuffer again;
        again.open(QIODevice::WriteOnly);
        RegisterArchive::Writer writer(again);
        writer.begin(read.register_);
        for (const ChangeSet& set : read.changeSets)
            writer.changeSet(set);
        for (const auto& [stone, history] : read.stones)
            writer.stone(stone, history);
        writer.end();
        const Read back = readArchive(again.data(), folder.path());
        if (!back.error.isEmpty() || back.stones != read.stones ||
            back.changeSets != read.changeSets || back.register_.prefix != read.register_.prefix ||
            back.register_.sequences != read.register_.sequences)
            std::abort();
    }
    for (const QString& file : QDir(folder.path()).entryList(QDir::Files))
        QFile::remove(QDir(folder.path()).filePath(file));
    return 0;
}
