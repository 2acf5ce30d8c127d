#pragma once

#include "core/base/Gemstone.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Reads the gemstone catalogue: a header line, then one entry per line of fourteen comma-separated
// texts. Entries come back sorted by StoneName in code-point order, equal names in file order.
namespace CatalogueLoader {

// Splits at every line-break character, skips the first line, deletes double quotes, keeps lines
// of exactly 14 fields (text kept as is, spaces included) and sorts them.
QList<Gemstone> parse(const QString& text);

// Missing, unreadable, oversized or non-UTF-8 files write one console line and give an empty list.
QList<Gemstone> loadFromFile(const QString& path);

// UTF-8 bytes to catalogue; invalid UTF-8 writes one console line and gives an empty list.
QList<Gemstone> loadFromData(const QByteArray& data);

// Files larger than this are refused rather than read into memory.
inline constexpr qint64 maxFileSize = 64 * 1024 * 1024;

inline constexpr auto shippedPath = ":/catalogue/allstone.csv";

} // namespace CatalogueLoader
