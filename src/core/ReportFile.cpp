#include "core/ReportFile.h"

#include "core/RecordListModel.h"
#include "core/RefinedColumns.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStringConverter>

// Per-record trace of the text being built. It repeats the whole text so far for every record,
// so it is off by default: QT_LOGGING_RULES="gemgauge.report.csv.debug=true" turns it on.
Q_LOGGING_CATEGORY(lcReportCsvTrace, "gemgauge.report.csv", QtInfoMsg)

namespace ReportFile {

namespace {

const QString valuePadding = QStringLiteral("    ");

bool isNewline(QChar c)
{
    switch (c.unicode()) {
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

// Splits at every newline character; a CR LF pair yields an empty line between its halves.
// Always yields at least one line.
QList<QStringView> splitLines(QStringView text)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isNewline(text[i])) {
            lines.append(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    lines.append(text.sliced(start));
    return lines;
}

QStringView trimmedOfSpacesAndTabs(QStringView value)
{
    auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype begin = 0;
    qsizetype end = value.size();
    while (begin < end && isBlank(value[begin]))
        ++begin;
    while (end > begin && isBlank(value[end - 1]))
        --end;
    return value.sliced(begin, end - begin);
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
    if (heading)
        text += *heading + QStringLiteral("\n\n");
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
            text += valuePadding;
            text += record->text(static_cast<RecordField>(f));
        }
        if (refined) {
            for (const QString& value : RefinedColumns::values(*record))
                text += separator + valuePadding + value;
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

QString decodeText(const QByteArray& bytes)
{
    // A byte-order mark names the encoding; otherwise UTF-8, and text that is not valid UTF-8 is
    // taken as Windows-1252, the usual encoding of a spreadsheet's "CSV" on Western systems.
    const auto marked = QStringConverter::encodingForData(bytes);
    if (marked && *marked != QStringConverter::Utf8) {
        QStringDecoder decoder(*marked);
        return decoder.decode(bytes);
    }
    if (bytes.isValidUtf8())
        return QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes);
    QStringDecoder windows1252("windows-1252");
    if (windows1252.isValid())
        return windows1252.decode(bytes);
    return QString::fromLatin1(bytes);
}

QList<RecordPtr> parseRecords(QStringView text, const QStringList& columnTitles,
                              const QString& separator)
{
    const QList<QStringView> lines = splitLines(text);
    const QString header = lines.first().toString().remove(u'"');
    const QStringList headerFields = header.split(separator);

    // Known titles map to their column in the file; a title given twice keeps the later column.
    const QStringList& fieldTitles = RecordListModel::columnTitles();
    QHash<QString, int> columnIndex;
    for (int column = 0; column < headerFields.size(); ++column) {
        if (columnTitles.contains(headerFields.at(column)))
            columnIndex.insert(headerFields.at(column), column);
    }
    struct Mapping
    {
        int column;
        std::optional<RecordField> field;
    };
    QList<Mapping> mappings;
    for (auto it = columnIndex.cbegin(); it != columnIndex.cend(); ++it) {
        const qsizetype f = fieldTitles.indexOf(it.key());
        mappings.append(
            {it.value(), f < 0 ? std::nullopt : std::optional(static_cast<RecordField>(f))});
    }

    QList<RecordPtr> records;
    QString unquoted;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QStringView line = lines.at(i);
        if (line.contains(u'"')) {
            unquoted = line.toString().remove(u'"');
            line = unquoted;
        }
        // Count first: a line of the wrong width is skipped without being split.
        if (line.count(separator) + 1 != headerFields.size())
            continue;
        const QList<QStringView> values = line.split(separator);
        auto record = RecordPtr::create();
        for (const Mapping& mapping : std::as_const(mappings)) {
            if (!mapping.field) {
                qInfo("no default value");
                continue;
            }
            record->field(*mapping.field) =
                trimmedOfSpacesAndTabs(values.at(mapping.column)).toString();
        }
        RefinedColumns::read(*record, headerFields, values);
        records.append(record);
    }
    return records;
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
                       const QString& separator)
{
    ImportResult result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        qWarning().noquote() << result.error;
        return result;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.error = file.errorString();
        qWarning().noquote() << result.error;
        return result;
    }
    result.records = parseRecords(decodeText(bytes), columnTitles, separator);
    result.heading = headingFromPath(path);
    result.ok = true;
    qInfo().nospace() << "total: " << result.records.size();
    return result;
}

} // namespace ReportFile
