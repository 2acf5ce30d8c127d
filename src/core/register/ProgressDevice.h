#pragma once

#include <QIODevice>

#include <atomic>
#include <functional>
#include <memory>

// A device over another that tells how far the work on it has gone and stops it on request: a
// read or write after cancel fails, so a register import or export ends at its next line.
// Reading: the percent of the inner device's size read (the furthest point reached). Writing:
// the percent of expectedWrites calls made (an export writes one line a call).
class ProgressDevice final : public QIODevice
{
    Q_OBJECT
public:
    ProgressDevice(QIODevice& inner, std::shared_ptr<std::atomic_bool> cancelled,
                   std::function<void(int percent)> progress, qint64 expectedWrites = 0);

    bool open(OpenMode mode) override;
    bool isSequential() const override { return m_inner.isSequential(); }
    qint64 size() const override { return m_inner.size(); }
    bool seek(qint64 pos) override;
    bool cancelled() const { return m_cancelled && m_cancelled->load(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    void tell(int percent);

    QIODevice& m_inner;
    std::shared_ptr<std::atomic_bool> m_cancelled;
    std::function<void(int)> m_progress;
    qint64 m_expectedWrites;
    qint64 m_writes = 0;
    int m_told = -1;
};
