#include "core/base/AbandonedLock.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSysInfo>
#include <QThread>

namespace {

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    // A lock holds a few short lines; more than this is not one Qt wrote.
    return file.read(4096);
}

} // namespace

bool AbandonedLock::remove(const QString& lockPath, const QString& what)
{
    if (!QFile::exists(lockPath))
        return false;
    QLockFile lock(lockPath);
    qint64 pid = 0;
    QString host;
    QString application;
    QString reason;
    if (!lock.getLockInfo(&pid, &host, &application)) {
        // A live writer names itself right after creating the lock: one that still reads the
        // same a moment later was left by a killed one.
        const QByteArray before = contentsOf(lockPath);
        QThread::msleep(100);
        if (!QFile::exists(lockPath) || contentsOf(lockPath) != before ||
            lock.getLockInfo(&pid, &host, &application))
            return false;
        reason = before.isEmpty() ? QStringLiteral("it is empty")
                                  : QStringLiteral("its owner cannot be read");
    } else if (!host.isEmpty() && host != QSysInfo::machineHostName()) {
        reason = QStringLiteral("it was written on host %1 (process %2)").arg(host).arg(pid);
    } else {
        // An owner on this host: Qt checks whether that process still runs.
        return false;
    }
    // Qt takes the file away only when it can get the native lock a live owner holds.
    if (!lock.removeStaleLockFile())
        return false;
    qInfo().noquote() << "[INFO]" << what << "lock" << QDir::toNativeSeparators(lockPath)
                      << "taken over:" << reason;
    return true;
}
