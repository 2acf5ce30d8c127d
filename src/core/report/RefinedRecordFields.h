#pragma once

#include <QString>

#include <optional>

// The refined figures a weight record carries beside the estimator's own, as texts (the locale's
// decimal separator, as shown). Records from the gemstone estimator, from files of the older form
// and from a calculation without a refined value leave them absent.
struct RefinedRecordFields
{
    std::optional<QString> weight;    // trade-rounded carats
    std::optional<QString> rangeLow;  // carats
    std::optional<QString> rangeHigh; // carats
    std::optional<QString> girdle;    // girdle class, as listed on the screen
    std::optional<QString> adjust;    // custom adjustment in per cent

    bool isEmpty() const { return !weight && !rangeLow && !rangeHigh && !girdle && !adjust; }
    friend bool operator==(const RefinedRecordFields&, const RefinedRecordFields&) = default;
};
