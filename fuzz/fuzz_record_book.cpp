// A record book damaged in any way: a valid book of forty records, then the input's changes to
// its bytes (and, by the first byte, the file cut short). Opening must never crash nor hang; a
// book that opens gives back no more records than the healthy one held, and goes on working.
#include "core/base/Alert.h"
#include "core/report/RecordBook.h"
#include "core/report/RecordListModel.h"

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

RecordPtr stone(int i)
{
    auto record = RecordPtr::create();
    record->setId(QString::number(i + 1));
    record->setStoneName(i % 2 ? QStringLiteral("Sapphire") : QStringLiteral("Spinel"));
    record->setShape(QStringLiteral("Oval"));
    record->setMaxDia(QStringLiteral("8.%1").arg(i % 10));
    record->setWeight(QStringLiteral("1.%1").arg(i));
    return record;
}

void emptyScratch()
{
    QDir dir(scratch->path());
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        dir.remove(name);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    setAlertPresenter([](const QString&, const QString&, AlertStyle) {});
    static QTemporaryDir dir;
    scratch = &dir;
    const QString path = dir.filePath(QStringLiteral("records.sqlite"));
    {
        RecordListModel model;
        RecordBook book;
        if (!book.open(path, model))
            std::abort();
        for (int i = 0; i < healthyCount; ++i)
            model.appendRecord(stone(i));
        book.close(); // unsaved: all forty are offered back on the next open
    }
    QFile file(path);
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

    const QString path = scratch->filePath(QStringLiteral("records.sqlite"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::abort();
    }
    {
        RecordListModel model;
        RecordBook book;
        if (book.open(path, model)) {
            if (model.rowCount() > healthyCount)
                std::abort();
            model.appendRecord(stone(0));
            if (!book.isOpen())
                std::abort();
            book.endSession();
        }
    }
    emptyScratch();
    return 0;
}
