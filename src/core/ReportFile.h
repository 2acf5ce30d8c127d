#pragma once

#include "core/Record.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The report file: separator-joined text, a header line of column titles and one line per
// record. Written by the save and export actions, read back by the import.
namespace ReportFile {

// ";" when the locale's decimal separator is ",", otherwise "," (so decimal commas in the
// values never split a column).
QString fieldSeparator(const QString& decimalSeparator);

// The whole file text: with a heading, the heading line and an empty line first (the export);
// then the column titles joined by the separator; then per record the ten values in fixed
// field order, each padded with four leading spaces. Every line ends in a line feed.
QString makeCSVText(const QList<RecordPtr>& records, const QStringList& columnTitles,
                    const std::optional<QString>& heading, const QString& separator);

struct SaveResult
{
    bool ok = false;
    QString error;
};

// Writes the text as UTF-8 (no byte-order mark) and replaces the file only once the whole text
// is written: a failed write leaves any previous file as it was. Logs the error on failure.
SaveResult saveCSV(const QString& path, const QString& text);

struct ImportResult
{
    bool ok = false;
    QString error;
    QString heading;
    QList<RecordPtr> records;
};

// Reads a report file. Columns are recognised by their exact titles in the header line
// (columnTitles), double quotes are removed, a line whose value count differs from the header's
// is skipped, values are trimmed of spaces and tabs. The heading is the file's name without its
// extension. UTF-8 text is expected; a file that is not valid UTF-8 is read as Windows-1252.
ImportResult importCSV(const QString& path, const QStringList& columnTitles,
                       const QString& separator);

// Decoding and parsing steps of importCSV, exposed for callers that already hold the bytes.
QString decodeText(const QByteArray& bytes);
QList<RecordPtr> parseRecords(QStringView text, const QStringList& columnTitles,
                              const QString& separator);

// The last path component, percent-escapes decoded (kept as they are when they do not decode
// to valid UTF-8), without the part from its last ".".
QString headingFromPath(const QString& path);

} // namespace ReportFile
