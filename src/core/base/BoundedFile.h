#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>

// Reading a whole input file with a size limit that does not trust the size the file system
// reports: a device (/dev/zero) reports 0 and never ends, a FIFO blocks on opening until a
// writer comes. Only regular files are opened by name; standard input is read as it streams,
// the limit counted as the bytes arrive.
namespace BoundedFile {

struct Result
{
    QByteArray bytes;
    // Empty when the whole file was read; otherwise why not, as a console line's end.
    QString error;
    bool tooLarge = false;
    bool ok() const { return error.isEmpty(); }
};

// The file at path, or standard input for "-" and "/dev/stdin"; refused whole when it holds
// more than limit bytes.
Result read(const QString& path, qint64 limit);

// A file opened to be read in pieces, as a long import does, so that it is never held whole.
struct Stream
{
    // Positioned at the start; null when the file cannot be read (see error).
    std::unique_ptr<QIODevice> device;
    QString error;
    bool tooLarge = false;
    bool ok() const { return device != nullptr; }
};

// The file at path, checked as read() checks it, for reading in pieces and from the start again
// (reset()). Its size is not trusted: the reader still counts what it reads against the limit.
// Standard input cannot be read twice, so it is read whole here, within the limit.
Stream openStream(const QString& path, qint64 limit);

// The file at path, checked as read() checks it, or standard input as it streams, to be read once
// from the start by a reader that bounds what it holds itself (a line at a time): no limit on the
// whole, and standard input is never gathered.
Stream openOnce(const QString& path);

// Why the file at path cannot be read as a whole file (missing, a folder, a device, a FIFO),
// or empty when it can. Standard input ("-", "/dev/stdin") always can.
QString unreadableReason(const QString& path);

// "64 MiB", for the messages about the limit.
QString sizeText(qint64 bytes);

} // namespace BoundedFile
