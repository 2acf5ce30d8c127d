#pragma once

#include "core/base/Shape.h"
#include "core/report/Record.h"

#include <QString>
#include <QStringList>

#include <optional>

// What an estimator knows about the stone it is about to put in the report.
struct RecordInput
{
    // Placeholder id; the report replaces it with the row's position when it shows or writes it.
    std::optional<QString> id;
    std::optional<QString> stoneName;
    std::optional<Shape> shape;
    // False while the shape locks the length slot (Round).
    bool lengthUsed = true;
    QString length;
    QString width;
    QString depth;
    QString weight;
};

namespace RecordBuilder {

// True when every text a record needs is there: the length (only while the shape uses it), the
// width, the depth, the weight, and each text of alsoRequired (what the tool itself demands).
bool hasRequiredFields(const RecordInput& input, const QStringList& alsoRequired = {});

// The record of the input. The two dimension slots land in the columns of the shape's group:
// length and width, max. and min. diameter, or the width alone as diameter. An unknown or missing
// shape fills neither and writes the console line "unsupportabe shape".
RecordPtr build(const RecordInput& input);

} // namespace RecordBuilder
