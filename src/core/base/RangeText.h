#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Catalogue ranges such as "2.60 - 2.70": the pieces between dashes once the spaces are removed.
namespace RangeText {

// Deletes every U+0020, splits at "-" and drops empty pieces ("2.6--2.7" gives two pieces,
// "-2.6" one).
QStringList pieces(const QString& field);

// The piece read as a whole decimal number, 0 when it is not one.
double pieceValue(QStringView piece);

// pieceValue() of the first piece, without building the pieces (a sort reads it for every row);
// none when the field has no piece.
std::optional<double> firstPieceValue(QStringView field);

} // namespace RangeText
