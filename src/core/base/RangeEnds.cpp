#include "core/base/RangeEnds.h"

#include "core/base/NumericText.h"
#include "core/base/RangeText.h"

RangeEnds RangeEnds::of(const QString& field)
{
    const QStringList pieces = RangeText::pieces(field);
    RangeEnds ends;
    if (pieces.size() >= 2) {
        ends.pieces = 2;
        ends.lo = RangeText::pieceValue(pieces[0]);
        ends.hi = RangeText::pieceValue(pieces[1]);
    } else if (pieces.size() == 1) {
        ends.pieces = 1;
        const std::optional<double> single = NumericText::wholeNumber(pieces[0]);
        ends.singleIsNumber = single.has_value();
        ends.lo = single.value_or(0.0);
    }
    return ends;
}
