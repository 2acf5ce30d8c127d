#include "core/base/CsvSafeText.h"

#include <algorithm>

namespace CsvSafeText {

namespace {

bool startsFormula(QChar c)
{
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

// "-3.5", "+2", "-0,75": a signed plain decimal number, which every spreadsheet reads as one.
bool isPlainNumber(QStringView text)
{
    bool digit = false;
    bool mark = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9')
            digit = true;
        else if ((c == u'-' || c == u'+') && i == 0)
            continue;
        else if ((c == u'.' || c == u',') && !mark)
            mark = true;
        else
            return false;
    }
    return digit;
}

bool isFormulaLike(QStringView text)
{
    return !text.isEmpty() && startsFormula(text.front()) && !isPlainNumber(text);
}

// Apostrophes in front of a formula-like value: what neutralised() writes, with one more
// apostrophe for each one the value had itself.
bool isGuarded(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u'\'')
        ++i;
    return i > 0 && isFormulaLike(text.sliced(i));
}

} // namespace

QString neutralised(const QString& value)
{
    if (isFormulaLike(value) || isGuarded(value))
        return u'\'' + value;
    return value;
}

QStringView restored(QStringView written)
{
    return isGuarded(written) ? written.sliced(1) : written;
}

QString cell(const QString& value)
{
    return quoted(neutralised(value));
}

QString quoted(const QString& text, const QString& separator)
{
    const bool needed =
        std::any_of(text.cbegin(), text.cend(),
                    [](QChar c) { return c == u'"' || c == u'\n' || c == u'\r'; }) ||
        (!separator.isEmpty() && text.contains(separator));
    if (!needed)
        return text;
    return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace CsvSafeText
