#pragma once

#include "core/register/Stone.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;

// The register's exchange files, UTF-8 without a byte-order mark:
//
// CSV (RFC 4180): one header line naming every field by its key in StoneFields order
// ("number,created,changed,measured_by,length_mm,…,attachments"), then one line per stone,
// lines ending in CR LF. Values are StoneFields' texts: "." decimals, carats with three
// decimals, money in whole minor units, times in ISO 8601 UTC, choices by key, the attachment
// list as a JSON array; an empty value is an absent one. A field holding ",", a quote or a line
// break is quoted, quotes doubled; a value a spreadsheet would take for a formula is written
// behind an apostrophe (CsvSafeText) and read back without it. A quote inside an unquoted value
// is text. A file may leave out columns (they stay empty); a column the register does not know
// refuses the file.
//
// JSON Lines: one object per line with the same keys; numbers as JSON numbers (carats as
// decimal carats), absent values null, attachments an array of {"stored", "name"}. A key the
// register does not know makes the line unreadable.
//
// Reading: UTF-8, or UTF-16 with or without a byte-order mark. Every line (a CSV record with
// its quoted line breaks) is held within maxLineBytes; a longer one, one holding a NUL
// character or bytes that are not UTF-8, and a stone whose fields cannot be (StoneCheck) are
// refused on their line and reading goes on.
namespace StoneExchange {

inline constexpr qsizetype maxLineBytes = 1024 * 1024;

QByteArray csvHeader();
QByteArray csvLine(const Stone& stone);
QByteArray jsonLine(const Stone& stone);

// One stone read, or why its line could not be read.
struct ReadLine
{
    qsizetype line = 0; // 1-based, the first line of a quoted value that spans lines
    Stone stone;
    QString problem; // empty when read
};

// Reads the file line by line and hands each stone (or its problem) to take. Empty when the
// file could be read as such; otherwise why not (e.g. no header, an unknown column).
QString readCsv(QIODevice& device, const std::function<void(const ReadLine&)>& take);
QString readJsonLines(QIODevice& device, const std::function<void(const ReadLine&)>& take);

} // namespace StoneExchange
