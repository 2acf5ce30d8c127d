#pragma once

#include "core/register/RegisterWatch.h"
#include "core/register/StoneRegister.h"

#include <QObject>

#include <memory>
#include <optional>

class QTimer;

// Lives on the register's own thread and owns what must stay there: the register's connection
// and the watch on it. RegisterClient queues work to it and hears back through queued calls.
class RegisterWorker final : public QObject
{
    Q_OBJECT
public:
    explicit RegisterWorker(int pollMs);
    ~RegisterWorker() override;

    // On the worker's thread only.
    StoneRegister& stones() { return *m_stones; }
    // Opens the register and its watch; the message says why not.
    bool open(const QString& location, QString* message);
    // Closes both (before the thread ends: the connection belongs to it).
    void close();
    // The worker's own change ended: the watch's next poll would announce it anyway, but this
    // announces it at once and not twice.
    void noteOwnChange();
    // The largest file the register takes as an attachment, this one and every one opened after.
    void setAttachmentLimit(qint64 bytes);

Q_SIGNALS:
    void changed();

private:
    void poll();

    std::unique_ptr<StoneRegister> m_stones;
    std::unique_ptr<RegisterWatch> m_watch;
    QTimer* m_timer = nullptr;
    int m_pollMs;
    std::optional<qint64> m_attachmentLimit;
};
