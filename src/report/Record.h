#pragma once

#include <QMetaType>
#include <QSharedPointer>
#include <QString>

#include <optional>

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
};

using RecordPtr = QSharedPointer<Record>;
Q_DECLARE_METATYPE(RecordPtr)
