#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>

// A healthy file's bytes changed as the fuzzer's input says: bit 0 of the first byte cuts the
// file short where the next two bytes say; then changes of three bytes each, where (two bytes)
// and the new byte. Small inputs reach every byte of a file up to 64 KiB.
inline QByteArray damagedBytes(const QByteArray& healthy, const uint8_t* data, size_t size)
{
    QByteArray bytes = healthy;
    size_t at = 1;
    if ((data[0] & 1) && size >= 3) {
        bytes.truncate(qsizetype((data[1] << 8 | data[2]) % (bytes.size() + 1)));
        at = 3;
    }
    for (; at + 3 <= size && !bytes.isEmpty(); at += 3)
        bytes[qsizetype((data[at] << 8 | data[at + 1]) % bytes.size())] = char(data[at + 2]);
    return bytes;
}

// The file's bytes, read once the healthy file is made; the fuzzer stops when it cannot be.
inline QByteArray wholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    return file.readAll();
}

// Writes the bytes as the file the target opens next.
inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::abort();
}

// Removes every file in the folder, so that each input starts from nothing left by the last.
inline void emptyFolder(const QString& path)
{
    QDir dir(path);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        dir.remove(name);
}
