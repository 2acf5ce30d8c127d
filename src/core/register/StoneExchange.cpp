#include "core/register/StoneExchange.h"

#include "core/register/StoneFields.h"

#include <QIODevice>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QByteArray csvValue(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.contains(',') || bytes.contains('"') || bytes.contains('\n') ||
        bytes.contains('\r')) {
        bytes.replace("\"", "\"\"");
        return '"' + bytes + '"';
    }
    return bytes;
}

// Splits one CSV record (without its line end); false when a quote is left open.
bool splitCsv(const QString& record, QStringList& values)
{
    values.clear();
    QString value;
    bool quoted = false;
    bool wasQuoted = false;
    for (qsizetype i = 0; i < record.size(); ++i) {
        const QChar c = record.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < record.size() && record.at(i + 1) == QLatin1Char('"')) {
                    value += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                value += c;
            }
        } else if (c == QLatin1Char(',')) {
            values << value;
            value.clear();
            wasQuoted = false;
        } else if (c == QLatin1Char('"') && value.isEmpty() && !wasQuoted) {
            quoted = true;
            wasQuoted = true;
        } else {
            value += c;
        }
    }
    values << value;
    return !quoted;
}

// Reads the next record, which may span lines inside quotes; false at the end.
bool nextRecord(QIODevice& device, QString& record, qsizetype& lineNumber, qsizetype& firstLine,
                bool& closed)
{
    record.clear();
    firstLine = lineNumber + 1;
    qsizetype quotes = 0;
    bool any = false;
    while (!device.atEnd()) {
        QByteArray line = device.readLine();
        ++lineNumber;
        any = true;
        if (lineNumber == 1 && line.startsWith("\xEF\xBB\xBF"))
            line.remove(0, 3);
        if (line.endsWith('\n'))
            line.chop(1);
        QString text = QString::fromUtf8(line);
        if (lineNumber > firstLine)
            record += QLatin1Char('\n');
        quotes += text.count(QLatin1Char('"'));
        // A CR inside a quoted value is the value's own; at the end of a record it ends the line.
        if (quotes % 2 == 0 && text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        record += text;
        if (quotes % 2 == 0) {
            closed = true;
            return true;
        }
    }
    closed = quotes % 2 == 0;
    return any;
}

} // namespace

namespace StoneExchange {

QByteArray csvHeader()
{
    QStringList keys;
    for (StoneField field : StoneFields::all())
        keys << StoneFields::key(field);
    return keys.join(QLatin1Char(',')).toUtf8() + "\r\n";
}

QByteArray csvLine(const Stone& stone)
{
    QByteArray line;
    for (StoneField field : StoneFields::all()) {
        if (field != StoneField::Number)
            line += ',';
        line += csvValue(StoneFields::text(stone, field));
    }
    return line + "\r\n";
}

QByteArray jsonLine(const Stone& stone)
{
    QJsonObject object;
    for (StoneField field : StoneFields::all())
        object.insert(StoneFields::key(field), StoneFields::json(stone, field));
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

QString readCsv(QIODevice& device, const std::function<void(const ReadLine&)>& take)
{
    qsizetype lineNumber = 0;
    qsizetype firstLine = 0;
    QString record;
    bool closed = true;
    if (!nextRecord(device, record, lineNumber, firstLine, closed))
        return QStringLiteral("the file is empty");
    QStringList header;
    splitCsv(record, header);
    QList<StoneField> columns;
    for (const QString& name : std::as_const(header)) {
        const auto field = StoneFields::fromKey(name.trimmed());
        if (!field)
            return QStringLiteral("unknown column \"%1\"").arg(name);
        if (columns.contains(*field))
            return QStringLiteral("column \"%1\" twice").arg(name);
        columns << *field;
    }
    QStringList values;
    while (nextRecord(device, record, lineNumber, firstLine, closed)) {
        if (record.trimmed().isEmpty())
            continue;
        ReadLine read;
        read.line = firstLine;
        if (!closed || !splitCsv(record, values)) {
            read.problem = QStringLiteral("a quote is not closed");
        } else if (values.size() != columns.size()) {
            read.problem =
                QStringLiteral("%1 values, not %2").arg(values.size()).arg(columns.size());
        } else {
            for (qsizetype i = 0; i < columns.size() && read.problem.isEmpty(); ++i)
                StoneFields::setText(read.stone, columns.at(i), values.at(i), &read.problem);
        }
        take(read);
    }
    return QString();
}

QString readJsonLines(QIODevice& device, const std::function<void(const ReadLine&)>& take)
{
    qsizetype lineNumber = 0;
    while (!device.atEnd()) {
        QByteArray line = device.readLine();
        ++lineNumber;
        if (lineNumber == 1 && line.startsWith("\xEF\xBB\xBF"))
            line.remove(0, 3);
        if (line.trimmed().isEmpty())
            continue;
        ReadLine read;
        read.line = lineNumber;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        if (error.error != QJsonParseError::NoError || !document.isObject()) {
            read.problem = QStringLiteral("not a JSON object");
        } else {
            const QJsonObject object = document.object();
            for (auto it = object.begin(); it != object.end() && read.problem.isEmpty(); ++it) {
                const auto field = StoneFields::fromKey(it.key());
                if (!field)
                    read.problem = QStringLiteral("unknown field \"%1\"").arg(it.key());
                else
                    StoneFields::setJson(read.stone, *field, it.value(), &read.problem);
            }
        }
        take(read);
    }
    return QString();
}

} // namespace StoneExchange
