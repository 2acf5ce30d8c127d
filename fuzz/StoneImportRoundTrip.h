#pragma once

// What both register import targets check besides not crashing: every stone read is one the
// register's check admits, lines are named in increasing order, and the stones read, written out
// again and read back, come back unchanged and all readable.
#include "core/register/StoneCheck.h"
#include "core/register/StoneExchange.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace StoneImportRoundTrip {

using Reader = QString (*)(QIODevice&, const std::function<void(const StoneExchange::ReadLine&)>&);

inline QList<Stone> readAll(Reader reader, const QByteArray& bytes, qsizetype* problems)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QList<Stone> stones;
    qsizetype lastLine = 0;
    reader(buffer, [&](const StoneExchange::ReadLine& read) {
        if (read.line <= lastLine)
            std::abort();
        lastLine = read.line;
        if (!read.problem.isEmpty()) {
            ++*problems;
            return;
        }
        if (!StoneCheck::problem(read.stone).isEmpty())
            std::abort();
        stones.append(read.stone);
    });
    return stones;
}

inline void check(Reader reader, QByteArray (*writeLine)(const Stone&), const QByteArray& header,
                  const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    qsizetype problems = 0;
    const QList<Stone> stones = readAll(reader, bytes, &problems);
    QByteArray written = header;
    for (const Stone& stone : stones)
        written += writeLine(stone);
    qsizetype again = 0;
    if (readAll(reader, written, &again) != stones || again != 0)
        std::abort();
}

} // namespace StoneImportRoundTrip
