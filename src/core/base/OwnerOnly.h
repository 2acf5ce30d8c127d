#pragma once

#include <QString>

// Files that name clients, lots and the user's folders are the user's alone, whatever the umask:
// folders made for them are 0700 and the files 0600.
namespace OwnerOnly {

// Makes the folder and any missing folder above it, each new one owner-only; true when the
// folder is there afterwards. Folders that were there already keep their permissions.
bool makePath(const QString& folder);

// Makes an existing file owner-only; false when that cannot be done (no file, not the owner).
bool restrictFile(const QString& path);

} // namespace OwnerOnly
