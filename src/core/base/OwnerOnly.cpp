#include "core/base/OwnerOnly.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace OwnerOnly {

bool makePath(const QString& folder)
{
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // The missing folders, the deepest first.
    QStringList missing;
    for (QString at = path; !QFileInfo::exists(at); at = QFileInfo(at).absolutePath()) {
        missing.prepend(at);
        if (QFileInfo(at).isRoot())
            break;
    }
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    for (const QString& at : std::as_const(missing)) {
        // Made with these permissions (the umask can only take more away), so no other user
        // ever sees the folder open; another process may have made it meanwhile.
        if (!QDir().mkdir(at, ownerOnly) && !QFileInfo(at).isDir())
            return false;
    }
    return QFileInfo(path).isDir();
}

bool restrictFile(const QString& path)
{
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace OwnerOnly
