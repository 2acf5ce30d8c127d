#include "core/base/BoundedFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace BoundedFile {

namespace {

bool isStandardInput(const QString& path)
{
    return path == u"-" || path == u"/dev/stdin";
}

// Chunks, so that a small file never costs a buffer the size of the limit.
constexpr qint64 chunkSize = 1 << 16;

} // namespace

QString sizeText(qint64 bytes)
{
    if (bytes >= (1 << 20) && bytes % (1 << 20) == 0)
        return QStringLiteral("%1 MiB").arg(bytes >> 20);
    return QStringLiteral("%1 bytes").arg(bytes);
}

QString unreadableReason(const QString& path)
{
    if (isStandardInput(path))
        return QString();
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("no such file");
    if (info.isDir())
        return QStringLiteral("it is a folder, not a file");
    // Devices, FIFOs and sockets: no size to check, and a FIFO would block on opening.
    if (!info.isFile())
        return QStringLiteral("not a regular file (a device, FIFO or socket)");
    return QString();
}

Result read(const QString& path, qint64 limit)
{
    Result result;
    result.error = unreadableReason(path);
    if (!result.error.isEmpty())
        return result;
    if (!isStandardInput(path) && QFileInfo(path).size() > limit) {
        result.tooLarge = true;
        result.error = QStringLiteral("larger than %1").arg(sizeText(limit));
        return result;
    }
    QFile file;
    const bool opened = isStandardInput(path)
                            ? file.open(stdin, QIODevice::ReadOnly)
                            : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    if (!opened) {
        result.error = file.errorString();
        return result;
    }
    for (;;) {
        const QByteArray chunk =
            file.read(std::min(chunkSize, limit + 1 - qint64(result.bytes.size())));
        if (chunk.isEmpty())
            break;
        result.bytes += chunk;
        if (result.bytes.size() > limit) {
            result.bytes = QByteArray();
            result.tooLarge = true;
            result.error = QStringLiteral("larger than %1").arg(sizeText(limit));
            return result;
        }
    }
    if (file.error() != QFileDevice::NoError) {
        result.bytes = QByteArray();
        result.error = file.errorString();
    }
    return result;
}

Stream openStream(const QString& path, qint64 limit)
{
    Stream stream;
    if (isStandardInput(path)) {
        Result whole = read(path, limit);
        stream.error = whole.error;
        stream.tooLarge = whole.tooLarge;
        if (whole.ok()) {
            auto buffer = std::make_unique<QBuffer>();
            buffer->setData(std::move(whole.bytes));
            buffer->open(QIODevice::ReadOnly);
            stream.device = std::move(buffer);
        }
        return stream;
    }
    stream.error = unreadableReason(path);
    if (!stream.error.isEmpty())
        return stream;
    auto file = std::make_unique<QFile>(path);
    if (file->size() > limit) {
        stream.tooLarge = true;
        stream.error = QStringLiteral("larger than %1").arg(sizeText(limit));
        return stream;
    }
    if (!file->open(QIODevice::ReadOnly)) {
        stream.error = file->errorString();
        return stream;
    }
    stream.device = std::move(file);
    return stream;
}

Stream openOnce(const QString& path)
{
    Stream stream;
    auto file = std::make_unique<QFile>();
    if (isStandardInput(path)) {
        if (file->open(stdin, QIODevice::ReadOnly))
            stream.device = std::move(file);
        else
            stream.error = file->errorString();
        return stream;
    }
    stream.error = unreadableReason(path);
    if (!stream.error.isEmpty())
        return stream;
    file->setFileName(path);
    if (!file->open(QIODevice::ReadOnly)) {
        stream.error = file->errorString();
        return stream;
    }
    stream.device = std::move(file);
    return stream;
}

} // namespace BoundedFile
