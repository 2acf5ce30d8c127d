#include "core/register/AttachmentCopy.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace AttachmentCopy {

QString contentHash(QIODevice& device)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&device))
        return QString();
    const auto* file = qobject_cast<const QFileDevice*>(&device);
    if (file && file->error() != QFileDevice::NoError)
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

bool isIntact(const QString& path, const QString& hash)
{
    QFile file(path);
    return QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly) && contentHash(file) == hash;
}

QString store(const QString& sourcePath, const QString& target, const QString& hash)
{
    if (isIntact(target, hash))
        return QString();
    const QString name = QFileInfo(sourcePath).fileName();
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return QStringLiteral("%1 cannot be read").arg(name);
    // Written under a temporary name and renamed over a damaged copy only when whole.
    QSaveFile copy(target);
    if (!copy.open(QIODevice::WriteOnly))
        return QStringLiteral("the attachment folder cannot be written (%1)")
            .arg(copy.errorString());
    // Photos and certificates of clients' stones: the owner's alone, like the register.
    copy.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QCryptographicHash written(QCryptographicHash::Sha256);
    for (;;) {
        const QByteArray piece = source.read(1 << 20);
        if (piece.isEmpty())
            break;
        written.addData(piece);
        if (copy.write(piece) != piece.size())
            break;
    }
    if (source.error() != QFileDevice::NoError) {
        copy.cancelWriting();
        return QStringLiteral("%1 cannot be read").arg(name);
    }
    if (copy.error() != QFileDevice::NoError || !copy.flush()) {
        const QString why = copy.errorString();
        copy.cancelWriting();
        return QStringLiteral("%1 could not be copied: %2").arg(name, why);
    }
    // The file changed while it was read: what was copied is not what was hashed.
    if (QString::fromLatin1(written.result().toHex()) != hash) {
        copy.cancelWriting();
        return QStringLiteral("%1 changed while it was copied").arg(name);
    }
    if (!copy.commit())
        return QStringLiteral("%1 could not be copied: %2").arg(name, copy.errorString());
    // Read back as stored: what the disk kept, not what was handed to it.
    if (!isIntact(target, hash)) {
        QFile::remove(target);
        return QStringLiteral("%1 could not be copied whole").arg(name);
    }
    return QString();
}

} // namespace AttachmentCopy
