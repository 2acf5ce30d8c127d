#include "core/base/RangeText.h"

#include "core/base/NumericText.h"

#include <QVarLengthArray>

namespace RangeText {

QStringList pieces(const QString& field)
{
    QString compact = field;
    compact.remove(u' ');
    return compact.split(u'-', Qt::SkipEmptyParts);
}

double pieceValue(QStringView piece)
{
    return NumericText::wholeNumber(piece).value_or(0.0);
}

std::optional<double> firstPieceValue(QStringView field)
{
    QVarLengthArray<QChar, 32> piece;
    for (const QChar c : field) {
        if (c == u' ')
            continue; // spaces are deleted before the split
        if (c == u'-') {
            if (!piece.isEmpty())
                break;
            continue; // empty pieces are dropped
        }
        piece.append(c);
    }
    if (piece.isEmpty())
        return std::nullopt;
    return pieceValue(QStringView(piece.constData(), piece.size()));
}

} // namespace RangeText
