#pragma once

#include "core/report/RefinedRecordFields.h"

#include <QMetaType>
#include <QSharedPointer>
#include <QString>

#include <optional>

// The ten fields of a record in report order: the order of the report table's columns and of
// the values in a written report file.
enum class RecordField {
    Id,
    StoneName,
    Shape,
    Length,
    Width,
    Diameter,
    MaxDia,
    MinDia,
    Depth,
    Weight
};
inline constexpr int recordFieldCount = 10;

// One report row. Records are shared: the producer and the report list hold the same object,
// so an id written through the list is seen by every holder. An absent field shows as empty.
class Record
{
public:
    std::optional<QString> id;
    std::optional<QString> stoneName;
    std::optional<QString> shape;
    std::optional<QString> length;
    std::optional<QString> width;
    std::optional<QString> depth;
    std::optional<QString> weight;
    std::optional<QString> maxDia;
    std::optional<QString> minDia;
    std::optional<QString> diameter;
    // Refined weight figures, outside the ten fields (weight estimator records only).
    RefinedRecordFields refined;
    // The stone's number in the register, outside the ten fields: report files never carry it.
    std::optional<QString> registerNumber;

    std::optional<QString>& field(RecordField which)
    {
        switch (which) {
        case RecordField::Id:
            return id;
        case RecordField::StoneName:
            return stoneName;
        case RecordField::Shape:
            return shape;
        case RecordField::Length:
            return length;
        case RecordField::Width:
            return width;
        case RecordField::Diameter:
            return diameter;
        case RecordField::MaxDia:
            return maxDia;
        case RecordField::MinDia:
            return minDia;
        case RecordField::Depth:
            return depth;
        case RecordField::Weight:
            break;
        }
        return weight;
    }
    const std::optional<QString>& field(RecordField which) const
    {
        return const_cast<Record*>(this)->field(which);
    }
    // The field's text, empty when absent.
    QString text(RecordField which) const { return field(which).value_or(QString()); }
};

using RecordPtr = QSharedPointer<Record>;
Q_DECLARE_METATYPE(RecordPtr)
