#pragma once

#include <QString>
#include <QStringView>

// Text written into a CSV file that a spreadsheet opens. A cell that begins with "=", "+", "-",
// "@", a tab or a carriage return is taken as a formula by spreadsheet programs (CSV formula
// injection): such a value, unless it is a plain number, is written behind an apostrophe so that
// it shows as text (the neutralisation OWASP recommends), and reading strips that apostrophe
// again, so that a file round-trips exactly.
namespace CsvSafeText {

// The value as it is written: unchanged, or behind one more apostrophe.
QString neutralised(const QString& value);
// The value as written by neutralised(), given back as it was before.
QStringView restored(QStringView written);

// The value as one cell of a comma-separated line: neutralised, then quoted().
QString cell(const QString& value);
// The text as written between separators: in double quotes (quotes inside doubled) when it
// holds the separator, a quote or a line break, else as it is. The one CSV quoting there is.
QString quoted(const QString& text, const QString& separator = QStringLiteral(","));

} // namespace CsvSafeText
