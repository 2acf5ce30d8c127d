#include "core/report/RefinedColumns.h"

namespace RefinedColumns {

namespace {

std::optional<QString> RefinedRecordFields::*const members[] = {
    &RefinedRecordFields::weight, &RefinedRecordFields::rangeLow, &RefinedRecordFields::rangeHigh,
    &RefinedRecordFields::girdle, &RefinedRecordFields::adjust};

QStringView trimmedOfSpacesAndTabs(QStringView value)
{
    while (!value.isEmpty() && (value.front() == u' ' || value.front() == u'\t'))
        value = value.sliced(1);
    while (!value.isEmpty() && (value.back() == u' ' || value.back() == u'\t'))
        value.chop(1);
    return value;
}

} // namespace

const QStringList& titles()
{
    static const QStringList list{QStringLiteral("Refined(ct.)"), QStringLiteral("RangeLow(ct.)"),
                                  QStringLiteral("RangeHigh(ct.)"), QStringLiteral("Girdle"),
                                  QStringLiteral("Adjust(%)")};
    return list;
}

bool anyRefined(const QList<RecordPtr>& records)
{
    for (const RecordPtr& record : records) {
        if (record && !record->refined().isEmpty())
            return true;
    }
    return false;
}

QStringList values(const Record& record)
{
    const RefinedRecordFields refined = record.refined();
    QStringList texts;
    for (auto member : members)
        texts << (refined.*member).value_or(QString());
    return texts;
}

void read(Record& record, const QStringList& headerFields, const QList<QStringView>& values)
{
    const QStringList& names = titles();
    RefinedRecordFields refined = record.refined();
    for (qsizetype i = 0; i < names.size(); ++i) {
        // The later column wins when a title is given twice, as for the record's own columns.
        const qsizetype column = headerFields.lastIndexOf(names.at(i));
        if (column < 0 || column >= values.size())
            continue;
        const QStringView value = trimmedOfSpacesAndTabs(values.at(column));
        if (!value.isEmpty())
            refined.*members[i] = value.toString();
    }
    record.setRefined(refined);
}

} // namespace RefinedColumns
