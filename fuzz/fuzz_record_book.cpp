// A record book damaged in any way: a valid book of forty records, then the input's changes to
// its bytes (and, by the first byte, the file cut short). Opening must never crash nor hang; a
// book that opens gives back no more records than the healthy one held, and goes on working.
#include "DamagedBytes.h"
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
    healthy = wholeFile(path);
    emptyFolder(scratch->path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || healthy.isEmpty())
        return 0;
    const QByteArray bytes = damagedBytes(healthy, data, size);

    const QString path = scratch->filePath(QStringLiteral("records.sqlite"));
    writeFile(path, bytes);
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
    emptyFolder(scratch->path());
    return 0;
}
