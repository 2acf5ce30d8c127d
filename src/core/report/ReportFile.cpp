#include "core/report/ReportFile.h"

#include "core/base/BoundedFile.h"
#include "core/base/CsvRowReader.h"
#include "core/base/CsvSafeText.h"
#include "core/report/RecordListModel.h"
#include "core/report/RefinedColumns.h"
#include "core/report/ReportFileText.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStringBuilder>
#include <QStringConverter>

#include <algorithm>
#include <array>
#include <vector>

// Per-record trace of the text being built. It repeats the whole text so far for every record,
// so it is off by default: QT_LOGGING_RULES="gemgauge.report.csv.debug=true" turns it on.
Q_LOGGING_CATEGORY(lcReportCsvTrace, "gemgauge.report.csv", QtInfoMsg)

namespace ReportFile {

using namespace ReportFileText;

namespace {

const QString valuePadding = QStringLiteral("    ");

// Padded as every value; quoted (padding inside) only when the value would not read back
// whole otherwise.
void appendValue(QString& text, const QString& shown, const QString& separator)
{
    text += CsvSafeText::quoted(valuePadding + CsvSafeText::neutralised(shown), separator);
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

QString headerLine(const QStringList& columnTitles, const QString& separator, bool refined)
{
    QString text = columnTitles.join(separator);
    if (refined)
        text += separator + RefinedColumns::titles().join(separator);
    text += u'\n';
    return text;
}

void appendRecordLine(QString& text, const Record& record, const QString& separator, bool refined)
{
    for (int f = 0; f < recordFieldCount; ++f) {
        if (f > 0)
            text += separator;
        appendValue(text, record.text(static_cast<RecordField>(f)), separator);
    }
    if (refined) {
        for (const QString& value : RefinedColumns::values(record)) {
            text += separator;
            appendValue(text, value, separator);
        }
    }
    text += u'\n';
}

QString makeCSVText(const QList<RecordPtr>& records, const QStringList& columnTitles,
                    const std::optional<QString>& heading, const QString& separator)
{
    QString text;
    text.reserve(records.size() * 128 + 256);
    if (heading) {
        // A line of its own: quoted as one cell when it would split, shown as text.
        text += CsvSafeText::quoted(CsvSafeText::neutralised(*heading), separator);
        text += QStringLiteral("\n\n");
    }
    // Refined columns only when there is a refined value: other lists keep the older form.
    const bool refined = RefinedColumns::anyRefined(records);
    text += headerLine(columnTitles, separator, refined);
    for (const RecordPtr& record : records) {
        if (!record)
            continue;
        qCDebug(lcReportCsvTrace).nospace().noquote() << "Before csvString: " << text;
        appendRecordLine(text, *record, separator, refined);
        qCDebug(lcReportCsvTrace).nospace().noquote() << "After csvString: " << text;
        qCDebug(lcReportCsvTrace).nospace().noquote()
            << "RECORD: " << debugRendering(record->stoneName());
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

using Fields = CsvTextRows::Fields;

// The report's values are padded: blanks around them are not theirs.
class RowReader : public CsvTextRows
{
public:
    RowReader(QStringView text, qsizetype line) : CsvTextRows(text, line, Blanks::Trimmed) {}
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

ParseResult parseWindow(TextWindow& window, const QStringList& columnTitles,
                        const QString& separator, const QString& decimalSeparator,
                        const Progress& progress, const RecordSink& sink)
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
    qsizetype line = 1;
    Fields fields;
    std::vector<QString> owned;
    QChar fileSeparator;
    QList<int> columnField;
    QStringList headerTitles;
    for (int tried = 0; tried < 3 && columnField.isEmpty();) {
        if (window.rest().isEmpty()) {
            if (window.ended())
                break;
            window.more();
            continue;
        }
        RowReader comma(window.rest(), line);
        RowReader semicolon(window.rest(), line);
        Fields semicolonFields;
        std::vector<QString> semicolonOwned;
        const RowReader::Status commaStatus = comma.read(u',', fields, owned);
        const RowReader::Status semicolonStatus =
            semicolon.read(u';', semicolonFields, semicolonOwned);
        if (!window.ended() &&
            (comma.mayContinue(commaStatus) || semicolon.mayContinue(semicolonStatus))) {
            window.more();
            continue;
        }
        if (commaStatus == RowReader::Status::Blank) {
            window.take(comma.consumed());
            line = comma.line();
            continue;
        }
        ++tried;
        const int commaKnown = knownTitles(fields);
        const int semicolonKnown = knownTitles(semicolonFields);
        if (commaKnown == 0 && semicolonKnown == 0) {
            window.take(comma.consumed());
            line = comma.line();
            continue;
        }
        const bool useComma =
            commaKnown > semicolonKnown || (commaKnown == semicolonKnown && fallback == u',');
        fileSeparator = useComma ? QChar(u',') : QChar(u';');
        const RowReader& used = useComma ? comma : semicolon;
        window.take(used.consumed());
        line = used.line();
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
        result.error = !window.hadText()
                           ? QStringLiteral("the file is empty")
                           : QStringLiteral("it has none of the report's column titles");
        return result;
    }
    result.separator = QString(fileSeparator);

    const qsizetype width = columnField.size();
    // Numbers written with the other decimal mark, rewritten with the list's own.
    std::array<QString, recordFieldCount> localDecimals;
    const bool commaDecimals = fileSeparator == u';';
    // Refined figures follow the ten columns in lists that have them.
    const bool hasRefinedColumns =
        std::any_of(headerTitles.cbegin(), headerTitles.cend(),
                    [](const QString& title) { return RefinedColumns::titles().contains(title); });
    if (sink.begin)
        sink.begin(hasRefinedColumns);
    // Asked every few thousand lines: a cancel is heard within milliseconds.
    constexpr qsizetype progressRows = 4096;
    qsizetype rowsRead = 0;
    for (;;) {
        if (window.rest().isEmpty()) {
            if (window.ended())
                break;
            window.more();
            continue;
        }
        if (progress && ++rowsRead % progressRows == 0 &&
            !progress(20 + 80 * window.percent() / 100)) {
            ParseResult stopped;
            stopped.cancelled = true;
            stopped.error = QStringLiteral("cancelled");
            return stopped;
        }
        const qsizetype recordLine = line;
        RowReader reader(window.rest(), line);
        const RowReader::Status status = reader.read(fileSeparator, fields, owned);
        if (!window.ended() && reader.mayContinue(status)) {
            window.more();
            continue;
        }
        window.take(reader.consumed());
        line = reader.line();
        if (status == RowReader::Status::Blank)
            continue;
        ++result.lineCount;
        if (status == RowReader::Status::OpenQuote) {
            result.skipped.append({recordLine, QStringLiteral("a quoted value is not closed")});
            continue;
        }
        if (fields.size() != width) {
            result.skipped.append(
                {recordLine,
                 (fields.size() == 1
                      ? QStringLiteral("1 value where the header has %1")
                      : QStringLiteral("%1 values where the header has %2").arg(fields.size()))
                     .arg(width)});
            continue;
        }
        Record::FieldViews recordFields;
        for (qsizetype column = 0; column < width; ++column) {
            const int field = columnField.at(column);
            if (field < 0)
                continue;
            QStringView value = CsvSafeText::restored(fields[column]);
            if (isNumberField(field)) {
                const qsizetype mark = decimalMarkIn(value, commaDecimals);
                if (mark >= 0 && QStringView(decimal) != value.sliced(mark, 1)) {
                    QString& local = localDecimals[size_t(field)];
                    local = value.left(mark) % decimal % value.sliced(mark + 1);
                    value = local;
                }
            }
            recordFields[size_t(field)] = value;
        }
        auto record = RecordPtr::create();
        record->setFields(recordFields);
        if (hasRefinedColumns) {
            QList<QStringView> values;
            for (QStringView value : fields)
                values.append(CsvSafeText::restored(value));
            RefinedColumns::read(*record, headerTitles, values);
        }
        if (sink.take)
            sink.take(record);
        else
            result.records.append(std::move(record));
    }
    return result;
}

} // namespace

QString decodeText(const QByteArray& bytes)
{
    // As the import decodes a file: a byte-order mark names the encoding; otherwise UTF-8, and
    // bytes that are not UTF-8 are read as Windows-1252. The decoders turn invalid sequences
    // into U+FFFD.
    TextEncoding encoding;
    encoding.marked = QStringConverter::encodingForData(bytes);
    encoding.windows1252 = !encoding.marked && !bytes.isValidUtf8();
    QStringDecoder decoder = encoding.decoder();
    QString text = decoder.decode(bytes);
    replaceLoneSurrogates(text);
    return text;
}

QString notTextReason(QStringView text)
{
    TextCheck check;
    check.add(text);
    return check.reason();
}

ParseResult parse(QStringView text, const QStringList& columnTitles, const QString& separator,
                  const QString& decimalSeparator, const Progress& progress)
{
    TextWindow window(text);
    return parseWindow(window, columnTitles, separator, decimalSeparator, progress, {});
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
                       const Progress& progress, const RecordSink& sink)
{
    ImportResult result;
    const auto cancelled = [&result] {
        result.cancelled = true;
        result.error = QStringLiteral("cancelled");
        return result;
    };
    if (progress && !progress(0))
        return cancelled();
    // Read twice, a piece at a time, and never held whole: first to learn the encoding and to
    // refuse what is not text before anything is built, then to build the records.
    const BoundedFile::Stream file = BoundedFile::openStream(path, maxImportSize);
    if (!file.ok()) {
        // The caller tells the user; a second line here would repeat it on gemcalc's console.
        result.error = file.error;
        qInfo().noquote() << path << result.error;
        return result;
    }
    const Scan scanned = scan(*file.device, maxImportSize, progress);
    if (scanned.cancelled)
        return cancelled();
    result.error = scanned.error;
    ParseResult parsed;
    if (result.error.isEmpty()) {
        DecodedFile decoded(*file.device, scanned);
        TextWindow window(
            [&decoded](QString& text, qsizetype atLeast) { return decoded.append(text, atLeast); },
            [&decoded] { return decoded.percent(); });
        parsed = parseWindow(window, columnTitles, separator, decimalSeparator, progress, sink);
        if (parsed.cancelled)
            return cancelled();
        result.error = !decoded.error().isEmpty() ? decoded.error() : parsed.error;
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
    qInfo().nospace() << "total: " << result.lineCount - result.skipped.size();
    return result;
}

} // namespace ReportFile
