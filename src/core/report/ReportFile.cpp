#include "core/report/ReportFile.h"

#include "core/base/BoundedFile.h"
#include "core/base/CsvSafeText.h"
#include "core/report/RecordListModel.h"
#include "core/report/RefinedColumns.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStringBuilder>
#include <QStringConverter>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <vector>

// Per-record trace of the text being built. It repeats the whole text so far for every record,
// so it is off by default: QT_LOGGING_RULES="gemgauge.report.csv.debug=true" turns it on.
Q_LOGGING_CATEGORY(lcReportCsvTrace, "gemgauge.report.csv", QtInfoMsg)

namespace ReportFile {

namespace {

const QString valuePadding = QStringLiteral("    ");

bool needsQuotes(const QString& value, const QString& separator)
{
    for (QChar c : value) {
        if (c == u'"' || c == u'\n' || c == u'\r')
            return true;
    }
    return !separator.isEmpty() && value.contains(separator);
}

// Padded as every value; quoted (padding inside) only when the value would not read back
// whole otherwise.
void appendValue(QString& text, const QString& shown, const QString& separator)
{
    const QString value = CsvSafeText::neutralised(shown);
    if (!needsQuotes(value, separator)) {
        text += valuePadding;
        text += value;
        return;
    }
    text += u'"';
    text += valuePadding;
    for (QChar c : value) {
        if (c == u'"')
            text += u'"';
        text += c;
    }
    text += u'"';
}

QString debugRendering(const std::optional<QString>& value)
{
    return value ? QStringLiteral("\"%1\"").arg(*value) : QStringLiteral("nil");
}

} // namespace

QString fieldSeparator(const QString& decimalSeparator)
{
    return decimalSeparator == u"," ? QStringLiteral(";") : QStringLiteral(",");
}

QString makeCSVText(const QList<RecordPtr>& records, const QStringList& columnTitles,
                    const std::optional<QString>& heading, const QString& separator)
{
    QString text;
    text.reserve(records.size() * 128 + 256);
    if (heading) {
        // A line of its own: quoted as one cell when it would split, shown as text.
        const QString line = CsvSafeText::neutralised(*heading);
        if (needsQuotes(line, separator))
            text += u'"' + QString(line).replace(u'"', QStringLiteral("\"\"")) + u'"';
        else
            text += line;
        text += QStringLiteral("\n\n");
    }
    // Refined columns only when there is a refined value: other lists keep the older form.
    const bool refined = RefinedColumns::anyRefined(records);
    text += columnTitles.join(separator);
    if (refined)
        text += separator + RefinedColumns::titles().join(separator);
    text += u'\n';

    for (const RecordPtr& record : records) {
        if (!record)
            continue;
        qCDebug(lcReportCsvTrace).nospace().noquote() << "Before csvString: " << text;
        for (int f = 0; f < recordFieldCount; ++f) {
            if (f > 0)
                text += separator;
            appendValue(text, record->text(static_cast<RecordField>(f)), separator);
        }
        if (refined) {
            for (const QString& value : RefinedColumns::values(*record)) {
                text += separator;
                appendValue(text, value, separator);
            }
        }
        text += u'\n';
        qCDebug(lcReportCsvTrace).nospace().noquote() << "After csvString: " << text;
        qCDebug(lcReportCsvTrace).nospace().noquote()
            << "RECORD: " << debugRendering(record->stoneName);
    }
    return text;
}

SaveResult saveCSV(const QString& path, const QString& text)
{
    SaveResult result;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = file.errorString();
    } else {
        const QByteArray bytes = text.toUtf8();
        // Flushed and checked here: a write that fails only when the buffer is flushed (disk
        // full) would otherwise go unnoticed by commit(), which then replaces the old file.
        if (file.write(bytes) != bytes.size() || !file.flush()) {
            result.error = file.errorString();
            file.cancelWriting();
        } else if (!file.commit()) {
            result.error = file.errorString();
        } else {
            result.ok = true;
        }
    }
    if (!result.ok) {
        if (result.error.isEmpty())
            result.error = QStringLiteral("Could not write %1").arg(path);
        qWarning().noquote() << result.error;
    }
    return result;
}

namespace {

// Replaces unpaired surrogates, which no encoder can write back, with U+FFFD.
void replaceLoneSurrogates(QString& text)
{
    const QChar* begin = text.constData();
    const QChar* end = begin + text.size();
    const QChar* found = std::find_if(begin, end, [](QChar c) { return c.isSurrogate(); });
    if (found == end)
        return;
    const qsizetype n = text.size();
    QChar* out = text.data();
    for (qsizetype i = found - begin; i < n; ++i) {
        if (out[i].isHighSurrogate() && i + 1 < n && out[i + 1].isLowSurrogate())
            ++i;
        else if (out[i].isSurrogate())
            out[i] = QChar::ReplacementCharacter;
    }
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r';
}

using Fields = QVarLengthArray<QStringView, 16>;

// Reads the file one record at a time: one line, or more when a quoted value holds line
// breaks. Values point into the text, or into the owned strings when they had to be rebuilt
// (doubled quotes, text after a closing quote).
class RowReader
{
public:
    enum class Status { Read, Blank, OpenQuote };

    explicit RowReader(QStringView text) : m_pos(text.data()), m_end(text.data() + text.size()) {}

    bool atEnd() const { return m_pos >= m_end; }
    qsizetype remaining() const { return m_end - m_pos; }
    // The line the next record starts on.
    qsizetype line() const { return m_line; }

    Status read(QChar separator, Fields& fields, std::vector<QString>& owned)
    {
        fields.clear();
        owned.clear();
        const QChar* p = m_pos;
        const qsizetype startLine = m_line;
        if (isLineBreak(*p)) {
            m_pos = skipLineBreak(p);
            return Status::Blank;
        }
        for (;;) {
            const QChar* q = p;
            while (q < m_end && isBlank(*q))
                ++q;
            if (q < m_end && *q == u'"') {
                const QChar* inner = ++q;
                bool doubled = false;
                for (;; ++q) {
                    if (q == m_end) {
                        // Not closed: only this line is lost, reading goes on at the next one.
                        m_line = startLine;
                        const QChar* next = m_pos;
                        while (next < m_end && !isLineBreak(*next))
                            ++next;
                        m_pos = next < m_end ? skipLineBreak(next) : m_end;
                        return Status::OpenQuote;
                    }
                    if (*q == u'"') {
                        if (q + 1 < m_end && q[1] == u'"') {
                            doubled = true;
                            ++q;
                            continue;
                        }
                        break;
                    }
                    if (*q == u'\n' || (*q == u'\r' && !(q + 1 < m_end && q[1] == u'\n')))
                        ++m_line;
                }
                QStringView value(inner, q - inner);
                const QChar* rest = ++q;
                while (q < m_end && *q != separator && !isLineBreak(*q))
                    ++q;
                const QStringView tail = trimmed(QStringView(rest, q - rest));
                if (doubled || !tail.isEmpty()) {
                    QString rebuilt = value.toString();
                    if (doubled)
                        rebuilt.replace(QStringLiteral("\"\""), QStringLiteral("\""));
                    rebuilt += tail;
                    owned.push_back(std::move(rebuilt));
                    value = owned.back();
                }
                fields.append(trimmed(value));
            } else {
                while (q < m_end && *q != separator && !isLineBreak(*q))
                    ++q;
                fields.append(trimmed(QStringView(p, q - p)));
            }
            p = q;
            if (p < m_end && *p == separator) {
                ++p;
                continue;
            }
            m_pos = p < m_end ? skipLineBreak(p) : m_end;
            return Status::Read;
        }
    }

    static QStringView trimmed(QStringView value)
    {
        qsizetype begin = 0;
        qsizetype end = value.size();
        while (begin < end && isBlank(value[begin]))
            ++begin;
        while (end > begin && isBlank(value[end - 1]))
            --end;
        return value.sliced(begin, end - begin);
    }

private:
    // A CR LF pair is one line break.
    const QChar* skipLineBreak(const QChar* p)
    {
        ++m_line;
        if (*p == u'\r' && p + 1 < m_end && p[1] == u'\n')
            return p + 2;
        return p + 1;
    }

    const QChar* m_pos;
    const QChar* m_end;
    qsizetype m_line = 1;
};

// The last few distinct values of one column. Lists repeat names, shapes and sizes, often
// alternating (an oval, then a round), so equal values share one string instead of one each.
class RecentValues
{
public:
    const QString& get(QStringView value)
    {
        for (const QString& known : m_values) {
            if (known == value)
                return known;
        }
        QString& slot = m_values[m_next];
        m_next = (m_next + 1) % m_values.size();
        slot = value.toString();
        return slot;
    }

private:
    std::array<QString, 4> m_values;
    size_t m_next = 0;
};

bool isNumberField(int field)
{
    return field >= int(RecordField::Length) && field <= int(RecordField::Weight);
}

// The position of the decimal mark when the value is a plain decimal number ("-3,9", "12",
// ".5") with one of the given marks, -1 for a number without one, -2 for anything else.
qsizetype decimalMarkIn(QStringView value, bool commaAllowed)
{
    qsizetype mark = -1;
    bool digit = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c >= u'0' && c <= u'9')
            digit = true;
        else if ((c == u'-' || c == u'+') && i == 0)
            continue;
        else if ((c == u'.' || (commaAllowed && c == u',')) && mark < 0)
            mark = i;
        else
            return -2;
    }
    return digit ? mark : -2;
}

} // namespace

QString decodeText(const QByteArray& bytes)
{
    // A byte-order mark names the encoding; otherwise UTF-8, and text that is not valid UTF-8 is
    // taken as Windows-1252, the usual encoding of a spreadsheet's "CSV" on Western systems.
    // The decoders turn invalid sequences into U+FFFD.
    QString text;
    if (const auto marked = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*marked);
        text = decoder.decode(bytes);
    } else if (bytes.isValidUtf8()) {
        text = QString::fromUtf8(bytes);
    } else {
        QStringDecoder windows1252("windows-1252");
        text =
            windows1252.isValid() ? QString(windows1252.decode(bytes)) : QString::fromLatin1(bytes);
    }
    replaceLoneSurrogates(text);
    return text;
}

QString notTextReason(QStringView text)
{
    if (text.contains(QChar(u'\0')))
        return QStringLiteral("it is not a text file (it holds NUL characters)");
    // This scan reads the whole file: a branch-free count over blocks, in 32-bit lanes, that the
    // compiler turns into vector code.
    qsizetype controls = 0;
    const char16_t* units = text.utf16();
    for (qsizetype left = text.size(); left > 0;) {
        const qsizetype block = std::min<qsizetype>(left, 1 << 20);
        quint32 count = 0;
        for (qsizetype i = 0; i < block; ++i) {
            const quint32 u = units[i];
            count +=
                quint32(u < 0x20) & quint32(u != u'\t') & quint32(u != u'\n') & quint32(u != u'\r');
            count += quint32(u - 0x7F < 0x21);
        }
        controls += count;
        units += block;
        left -= block;
    }
    // Text a person or a spreadsheet wrote has next to no control characters.
    if (controls * 10 > text.size())
        return QStringLiteral("it is not a text file (it is mostly non-printing characters)");
    return QString();
}

ParseResult parse(QStringView text, const QStringList& columnTitles, const QString& separator,
                  const QString& decimalSeparator, const Progress& progress)
{
    ParseResult result;
    const QChar fallback = separator == u";" ? QChar(u';') : QChar(u',');
    const QString decimal = !decimalSeparator.isEmpty() ? decimalSeparator
                            : fallback == u';'          ? QStringLiteral(",")
                                                        : QStringLiteral(".");
    const QStringList& fieldTitles = RecordListModel::columnTitles();
    auto fieldOf = [&](QStringView title) {
        return columnTitles.contains(title) ? int(fieldTitles.indexOf(title)) : -1;
    };
    auto knownTitles = [&](const Fields& fields) {
        int known = 0;
        for (QStringView title : fields)
            known += fieldOf(title) >= 0 ? 1 : 0;
        return known;
    };

    // The header is the first line naming a column, within the first three: the exported copy
    // starts with its heading and an empty line. The titles tell "," from ";".
    RowReader reader(text);
    Fields fields;
    std::vector<QString> owned;
    QChar fileSeparator;
    QList<int> columnField;
    QStringList headerTitles;
    for (int tried = 0; tried < 3 && !reader.atEnd() && columnField.isEmpty();) {
        RowReader comma = reader;
        RowReader semicolon = reader;
        Fields semicolonFields;
        std::vector<QString> semicolonOwned;
        if (comma.read(u',', fields, owned) == RowReader::Status::Blank) {
            reader = comma;
            continue;
        }
        ++tried;
        semicolon.read(u';', semicolonFields, semicolonOwned);
        const int commaKnown = knownTitles(fields);
        const int semicolonKnown = knownTitles(semicolonFields);
        if (commaKnown == 0 && semicolonKnown == 0) {
            reader = comma;
            continue;
        }
        const bool useComma =
            commaKnown > semicolonKnown || (commaKnown == semicolonKnown && fallback == u',');
        fileSeparator = useComma ? QChar(u',') : QChar(u';');
        reader = useComma ? comma : semicolon;
        const Fields& header = useComma ? fields : semicolonFields;
        for (QStringView title : header)
            headerTitles.append(title.toString());
        // A title given twice keeps the later column.
        for (qsizetype column = 0; column < header.size(); ++column) {
            const int field = fieldOf(header[column]);
            for (int& earlier : columnField) {
                if (earlier == field)
                    earlier = -1;
            }
            columnField.append(field);
        }
    }
    if (columnField.isEmpty()) {
        result.error = text.isEmpty() ? QStringLiteral("the file is empty")
                                      : QStringLiteral("it has none of the report's column titles");
        return result;
    }
    result.separator = QString(fileSeparator);

    const qsizetype width = columnField.size();
    std::vector<RecentValues> recent(static_cast<size_t>(width));
    const bool commaDecimals = fileSeparator == u';';
    // Refined figures follow the ten columns in lists that have them.
    const bool hasRefinedColumns =
        std::any_of(headerTitles.cbegin(), headerTitles.cend(),
                    [](const QString& title) { return RefinedColumns::titles().contains(title); });
    // Asked every few thousand lines: a cancel is heard within milliseconds.
    constexpr qsizetype progressRows = 4096;
    qsizetype rowsRead = 0;
    while (!reader.atEnd()) {
        const qsizetype line = reader.line();
        if (progress && ++rowsRead % progressRows == 0 &&
            !progress(int(20 + 80 * (text.size() - reader.remaining()) / text.size()))) {
            ParseResult stopped;
            stopped.cancelled = true;
            stopped.error = QStringLiteral("cancelled");
            return stopped;
        }
        const RowReader::Status status = reader.read(fileSeparator, fields, owned);
        if (status == RowReader::Status::Blank)
            continue;
        ++result.lineCount;
        if (status == RowReader::Status::OpenQuote) {
            result.skipped.append({line, QStringLiteral("a quoted value is not closed")});
            continue;
        }
        if (fields.size() != width) {
            result.skipped.append(
                {line,
                 (fields.size() == 1
                      ? QStringLiteral("1 value where the header has %1")
                      : QStringLiteral("%1 values where the header has %2").arg(fields.size()))
                     .arg(width)});
            continue;
        }
        auto record = RecordPtr::create();
        for (qsizetype column = 0; column < width; ++column) {
            const int field = columnField.at(column);
            if (field < 0)
                continue;
            const QStringView value = CsvSafeText::restored(fields[column]);
            std::optional<QString>& target = record->field(static_cast<RecordField>(field));
            if (isNumberField(field)) {
                const qsizetype mark = decimalMarkIn(value, commaDecimals);
                if (mark >= 0 && QStringView(decimal) != value.sliced(mark, 1)) {
                    target = value.left(mark) % decimal % value.sliced(mark + 1);
                    continue;
                }
            }
            target = recent[size_t(column)].get(value);
        }
        if (hasRefinedColumns) {
            QList<QStringView> values;
            for (QStringView value : fields)
                values.append(CsvSafeText::restored(value));
            RefinedColumns::read(*record, headerTitles, values);
        }
        result.records.append(std::move(record));
    }
    return result;
}

QList<RecordPtr> parseRecords(QStringView text, const QStringList& columnTitles,
                              const QString& separator)
{
    return parse(text, columnTitles, separator).records;
}

QString headingFromPath(const QString& path)
{
    const QString fileName = QFileInfo(path).fileName();
    QString name = fileName;
    if (fileName.contains(u'%')) {
        const QByteArray decoded = QByteArray::fromPercentEncoding(fileName.toUtf8());
        QStringDecoder utf8(QStringConverter::Utf8);
        const QString text = utf8.decode(decoded);
        if (!utf8.hasError())
            name = text;
    }
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.left(dot) : name;
}

ImportResult importCSV(const QString& path, const QStringList& columnTitles,
                       const QString& separator, const QString& decimalSeparator,
                       const Progress& progress)
{
    ImportResult result;
    const auto cancelled = [&result] {
        result.cancelled = true;
        result.error = QStringLiteral("cancelled");
        return result;
    };
    if (progress && !progress(0))
        return cancelled();
    QString text;
    {
        // The bytes go once decoded: only the text is held while the records are built.
        const BoundedFile::Result read = BoundedFile::read(path, maxImportSize);
        if (!read.ok()) {
            result.error = read.error;
            qWarning().noquote() << path << result.error;
            return result;
        }
        if (progress && !progress(10))
            return cancelled();
        text = decodeText(read.bytes);
    }
    if (progress && !progress(20))
        return cancelled();
    result.error = notTextReason(text);
    ParseResult parsed;
    if (result.error.isEmpty()) {
        parsed = parse(text, columnTitles, separator, decimalSeparator, progress);
        if (parsed.cancelled)
            return cancelled();
        result.error = parsed.error;
    }
    if (!result.error.isEmpty()) {
        qInfo().noquote() << path << result.error;
        return result;
    }
    result.records = std::move(parsed.records);
    result.skipped = std::move(parsed.skipped);
    result.lineCount = parsed.lineCount;
    result.heading = headingFromPath(path);
    result.ok = true;
    qInfo().nospace() << "total: " << result.records.size();
    return result;
}

} // namespace ReportFile
