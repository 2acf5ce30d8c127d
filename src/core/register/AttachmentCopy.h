#pragma once

#include <QString>

class QIODevice;

// The register's copies of attached files, each stored under the SHA-256 of its content. A copy
// is written under a temporary name, checked against its hash and only then given its name, so
// that a full disk or a file changed while it was read never leaves a copy that does not hold
// what its name says; a copy found so damaged counts as missing and is written again.
namespace AttachmentCopy {

// The largest file kept with a stone unless the settings say otherwise: photos and scanned
// certificates, never a film or a disk image.
inline constexpr qint64 defaultMaxBytes = qint64(100) << 20;

// SHA-256 of the content from the device's current position to its end, in hex; empty when it
// cannot be read.
QString contentHash(QIODevice& device);

// The copy at path holds the content whose hash is given.
bool isIntact(const QString& path, const QString& hash);

// Makes target a copy of the file at sourcePath whose content has the hash given, unless an
// intact copy is there already. Empty when the copy is there; otherwise why not (nothing is left
// under target then).
QString store(const QString& sourcePath, const QString& target, const QString& hash);

} // namespace AttachmentCopy
