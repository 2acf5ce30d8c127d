/*
 * Keeps the register and its watch on the worker's thread: open() swaps in whatever register the
 * factory returns, then starts a timer whose polls of the watch emit changed(); close() stops the
 * timer and puts back a closed register that explains itself.
 */
#include "core/register/RegisterWorker.h"

#include "core/register/RegisterFactory.h"

#include <QTimer>

RegisterWorker::RegisterWorker(int pollMs)
    : m_stones(RegisterFactory::closed(QStringLiteral("the register is not open"))),
      m_pollMs(pollMs)
{
}

RegisterWorker::~RegisterWorker() = default;

bool RegisterWorker::open(const QString& location, QString* message)
{
    close();
    RegisterFactory::Opened opened = RegisterFactory::open(location);
    m_stones = std::move(opened.stones);
    // Applied before the open check, so the limit holds even on a register that failed to open.
    if (m_attachmentLimit)
        m_stones->setAttachmentLimit(*m_attachmentLimit);
    if (!opened.isOpen()) {
        if (message)
            *message = opened.message;
        return false;
    }
    m_watch = RegisterFactory::watch(location);
    if (m_watch) {
        if (!m_timer) {
            m_timer = new QTimer(this);
            connect(m_timer, &QTimer::timeout, this, &RegisterWorker::poll);
        }
        m_timer->start(m_pollMs);
    }
    return true;
}

void RegisterWorker::close()
{
    if (m_timer)
        m_timer->stop();
    m_watch.reset();
    m_stones = RegisterFactory::closed(QStringLiteral("the register is not open"));
}

void RegisterWorker::noteOwnChange()
{
    // Reading the watch here uses up this change, so the next poll will not announce it again.
    if (m_watch)
        m_watch->changedSinceLastAsked();
    Q_EMIT changed();
}

void RegisterWorker::setAttachmentLimit(qint64 bytes)
{
    m_attachmentLimit = bytes;
    m_stones->setAttachmentLimit(bytes);
}

void RegisterWorker::poll()
{
    if (m_watch && m_watch->changedSinceLastAsked())
        Q_EMIT changed();
}
