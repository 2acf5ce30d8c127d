#include "core/report/RecordBuilder.h"

#include <QDebug>

namespace RecordBuilder {

bool hasRequiredFields(const RecordInput& input, const QStringList& alsoRequired)
{
    if (input.lengthUsed && input.length.isEmpty())
        return false;
    for (const QString& text : {input.width, input.depth, input.weight}) {
        if (text.isEmpty())
            return false;
    }
    for (const QString& text : alsoRequired) {
        if (text.isEmpty())
            return false;
    }
    return true;
}

RecordPtr build(const RecordInput& input)
{
    auto record = RecordPtr::create();
    record->id = input.id;
    record->stoneName = input.stoneName;
    if (input.shape)
        record->shape = input.shape->name;
    record->depth = input.depth;
    record->weight = input.weight;
    switch (input.shape ? shapeGroupForName(input.shape->name) : ShapeGroup::Unknown) {
    case ShapeGroup::Straight:
        record->length = input.length;
        record->width = input.width;
        break;
    case ShapeGroup::Oval:
        record->maxDia = input.length;
        record->minDia = input.width;
        break;
    case ShapeGroup::Round:
        record->diameter = input.width;
        break;
    case ShapeGroup::Unknown:
        qInfo().noquote() << "unsupportabe shape";
        break;
    }
    return record;
}

} // namespace RecordBuilder
