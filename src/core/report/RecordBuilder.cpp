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
    record->setId(input.id);
    record->setStoneName(input.stoneName);
    if (input.shape)
        record->setShape(input.shape->name);
    record->setDepth(input.depth);
    record->setWeight(input.weight);
    switch (input.shape ? shapeGroupForName(input.shape->name) : ShapeGroup::Unknown) {
    case ShapeGroup::Straight:
        record->setLength(input.length);
        record->setWidth(input.width);
        break;
    case ShapeGroup::Oval:
        record->setMaxDia(input.length);
        record->setMinDia(input.width);
        break;
    case ShapeGroup::Round:
        record->setDiameter(input.width);
        break;
    case ShapeGroup::Unknown:
        qInfo().noquote() << "unsupportabe shape";
        break;
    }
    return record;
}

} // namespace RecordBuilder
