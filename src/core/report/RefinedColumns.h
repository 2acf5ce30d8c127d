#pragma once

#include "core/report/Record.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The report file's refined columns: written after the record's ten, and only when a record of
// the list has a refined value, so that lists without one keep the older form.
namespace RefinedColumns {

// "Refined(ct.)", "RangeLow(ct.)", "RangeHigh(ct.)", "Girdle", "Adjust(%)".
const QStringList& titles();

bool anyRefined(const QList<RecordPtr>& records);

// The record's refined texts in title order, empty where absent.
QStringList values(const Record& record);

// Takes the refined values of one file line by the titles of the file's header; a title the
// header lacks leaves its field absent, and so does an empty value.
void read(Record& record, const QStringList& headerFields, const QList<QStringView>& values);

} // namespace RefinedColumns
