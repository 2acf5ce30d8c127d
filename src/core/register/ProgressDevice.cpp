/*
 * Wraps another device and passes each read and write through, checking a shared cancel flag and
 * reporting percent done. Reads measure progress by the inner device's position over its size.
 * Writes count calls against an expected number. Once the flag is set, the next call fails with
 * "cancelled".
 */
#include "core/register/ProgressDevice.h"

#include <algorithm>

ProgressDevice::ProgressDevice(QIODevice& inner, std::shared_ptr<std::atomic_bool> cancelled,
                               std::function<void(int)> progress, qint64 expectedWrites)
    : m_inner(inner), m_cancelled(std::move(cancelled)), m_progress(std::move(progress)),
      m_expectedWrites(expectedWrites)
{
}

bool ProgressDevice::open(OpenMode mode)
{
    // Unbuffered: every read and write reaches the inner device at once, so progress and a
    // cancel are heard where they happen.
    return QIODevice::open(mode | QIODevice::Unbuffered);
}

bool ProgressDevice::seek(qint64 pos)
{
    // The inner device seeks first, so a failed seek leaves this device's position unchanged.
    return m_inner.seek(pos) && QIODevice::seek(pos);
}

void ProgressDevice::tell(int percent)
{
    percent = std::clamp(percent, 0, 100);
    // Progress is reported only when it rises: after 40, a 39 or another 40 is not passed on.
    if (percent <= m_told || !m_progress)
        return;
    m_told = percent;
    m_progress(percent);
}

qint64 ProgressDevice::readData(char* data, qint64 maxSize)
{
    if (cancelled()) {
        setErrorString(QStringLiteral("cancelled"));
        return -1;
    }
    const qint64 read = m_inner.read(data, maxSize);
    if (read < 0)
        setErrorString(m_inner.errorString());
    const qint64 total = m_inner.size();
    // An unknown or zero size reports nothing, which avoids a division by zero.
    if (total > 0)
        tell(int(m_inner.pos() * 100 / total));
    return read;
}

qint64 ProgressDevice::writeData(const char* data, qint64 maxSize)
{
    if (cancelled()) {
        setErrorString(QStringLiteral("cancelled"));
        return -1;
    }
    const qint64 written = m_inner.write(data, maxSize);
    if (written < 0)
        setErrorString(m_inner.errorString());
    ++m_writes;
    // Counts calls, not bytes, and counts failed writes too: with 50 expected, the 10th write
    // reports 20.
    if (m_expectedWrites > 0)
        tell(int(m_writes * 100 / m_expectedWrites));
    return written;
}
