#pragma once

#include <QString>
#include <QStringList>

// One line of comma-separated values: fields may be wrapped in double quotes, with "" for a quote
// inside; a quoted field may hold commas. Fields spanning lines are not supported. A field that
// a spreadsheet would take as a formula is written behind an apostrophe, taken off on reading.
namespace CsvLine {

QStringList split(const QString& line);

// Quotes a field only when it holds a comma, a quote or a line break.
QString join(const QStringList& fields);

} // namespace CsvLine
