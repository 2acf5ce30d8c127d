#pragma once

#include <QString>

#include <cstdio>

// Writes one diagnostic line to standard output in a single call, so that lines from several
// monitor threads never interleave.
inline void printConsoleLine(const QString& text)
{
    const QByteArray line = text.toLocal8Bit() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}
