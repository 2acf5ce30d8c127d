#pragma once

#include "core/base/Gemstone.h"
#include "core/base/Shape.h"
#include "core/estimate/WeightCorrections.h"
#include "core/estimate/WeightEstimator.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the refined estimate needs beside the estimator's own inputs: the girdle and a custom
// adjustment (bulge, old cuts, extremely thick girdles).
struct RefinedInput
{
    ShapeType shape = ShapeType::Round;
    Gemstone stone;
    // Millimetres in the shape's slots (Oval: max/min diameter; Round: the width is the diameter).
    double length = 0;
    double width = 0;
    double depth = 0;
    double pricePerCarat = 0;
    WeightCorrections::GirdleClass girdle = WeightCorrections::GirdleClass::Medium;
    double adjustPercent = 0;
};

// The refined figures. Weights are in carats; the rounded ones follow the trade's rounding.
struct RefinedEstimate
{
    double weight = 0; // unrounded
    double low = 0;    // unrounded ends of the range
    double high = 0;
    long long weightHundredths = 0; // trade-rounded, in hundredths of a carat
    long long lowHundredths = 0;
    long long highHundredths = 0;
    double priceLow = 0; // the rounded ends × price per carat
    double priceHigh = 0;

    bool ratioAware = false; // a diamond factor by L/W was used
    double ratio = 0;        // L/W, when ratioAware
    bool ratioOutsideTable = false;
    double tableRatio = 0; // the table row used when outside the table
    double factor = 0;     // ct per mm³ of the ratio-aware diamond factor
    double girdleFactor = 1;
    double uncertainty = 0;    // the method's, as a fraction
    QList<double> priceBreaks; // breaks the rounded range straddles
};

namespace RefinedEstimator {

// The refined estimate, or nothing when it cannot be formed: no S.G. (no stone or an unreadable
// one), a dimension the shape needs not above zero, or an adjustment of -100 % or less.
//
// Weight: the estimator's formula (volume × S.G. × factor) or, for a diamond Emerald, Marquise or
// Pear, length × width × depth × the ratio-aware factor; then × the girdle factor of the width's
// size band (a cabochon has no girdle) × (1 + adjustment). Range: the lowest and highest weight
// over every dimension at ±0.01 mm (the gauge's resolution) and the S.G. from the catalogue's
// minimum to its maximum, widened by the method's uncertainty.
std::optional<RefinedEstimate> estimate(const RefinedInput& input);

// The refined input for the estimator's own: its shape, stone and texts read as the estimator
// reads them. Nothing without a shape of the nine or without a stone.
std::optional<RefinedInput> inputFor(const WeightInput& weightInput,
                                     WeightCorrections::GirdleClass girdle, double adjustPercent);

// "1.01": two decimals with the separator.
QString caratText(long long hundredths, const QString& separator = QStringLiteral("."));
// "0.96 – 1.05 ct" with the separator.
QString rangeText(const RefinedEstimate& estimate, const QString& separator = QStringLiteral("."));
// "1.50" (L/W) with the separator.
QString ratioText(double ratio, const QString& separator = QStringLiteral("."));
// "4800.00 – 5250.00" with the separator.
QString priceRangeText(const RefinedEstimate& estimate,
                       const QString& separator = QStringLiteral("."));
// "The range crosses the 1.00 ct price break: weigh the stone before pricing it." (one
// sentence naming every break straddled); empty when none is.
QString priceBreakWarning(const RefinedEstimate& estimate,
                          const QString& separator = QStringLiteral("."));

} // namespace RefinedEstimator
