#include "CsvLine.h"

#include "core/base/CsvSafeText.h"

namespace CsvLine {

QStringList split(const QString& line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            fields << CsvSafeText::restored(field).toString();
            field.clear();
        } else {
            field += c;
        }
    }
    fields << CsvSafeText::restored(field).toString();
    return fields;
}

QString join(const QStringList& fields)
{
    QStringList out;
    out.reserve(fields.size());
    for (const QString& field : fields)
        out << CsvSafeText::cell(field);
    return out.join(u',');
}

} // namespace CsvLine
