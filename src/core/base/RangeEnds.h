#pragma once

#include <QString>

// A range field ("2.60 - 2.70", "7", "") read once, as RangeText reads it: how many pieces it
// has and the values the number test and the matching compare against. Kept beside the catalogue
// texts so that a search compares numbers instead of parsing every stone's text again.
struct RangeEnds
{
    // 0, 1, or 2 for two or more pieces (further pieces are ignored).
    int pieces = 0;
    // Two pieces: both ends, each 0 when not a number. One piece: lo is its value when
    // singleIsNumber.
    double lo = 0.0;
    double hi = 0.0;
    bool singleIsNumber = false;

    static RangeEnds of(const QString& field);

    // lo <= value <= hi with two pieces; value >= the single piece when it is a number.
    bool numberTest(double value) const
    {
        if (pieces == 2)
            return lo <= value && value <= hi;
        return pieces == 1 && singleIsNumber && value >= lo;
    }

    // Only a two-piece range contains anything.
    bool contains(double value) const { return pieces == 2 && lo <= value && value <= hi; }
};
