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

// Which published formula gives the refined weight.
enum class RefinedMethod {
    Estimator,     // the estimator's own formula (diamond and moissanite shapes without another)
    DiamondRatio,  // diamond Emerald, Marquise, Pear: the factor by L/W
    DiamondSquare, // diamond Rectangular with a square outline: the square (princess) factor
    ColouredStone  // every other stone: the coloured-stone formula of its shape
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

    RefinedMethod method = RefinedMethod::Estimator;
    bool ratioAware = false; // a diamond factor by L/W was used
    double ratio = 0;        // L/W, when ratioAware
    bool ratioOutsideTable = false;
    double tableRatio = 0; // the table row used when outside the table
    double factor = 0;     // ct per mm³ of the diamond factor by L/W or the square one
    double girdleFactor = 1;
    double uncertainty = 0;    // the method's, as a fraction
    QList<double> priceBreaks; // breaks the rounded range straddles
};

// Why there is no refined estimate, so a refusal can name its real reason.
enum class RefinedRefusal {
    None,       // estimate() gives a result
    Dimension,  // a dimension the shape needs is not above zero
    Adjustment, // the adjustment is -100 % or less, or not a number
    Price,      // the price per carat is beyond single precision
    NoSg,       // the stone has no readable S.G.
    TooLarge    // the range overflows: dimensions or adjustment far beyond any stone
};

namespace RefinedEstimator {

// The refined estimate, or nothing when it cannot be formed: no S.G. (no stone or an unreadable
// one), a dimension the shape needs not above zero, or an adjustment of -100 % or less.
//
// Weight: for a diamond, the estimator's formula (volume × S.G. × factor), or length × width ×
// depth × the factor by L/W for an Emerald, Marquise or Pear, or × the square factor for a
// Rectangular of square outline; for moissanite the estimator's formula; for every other stone
// the published coloured-stone formula of its shape (WeightCorrections::colouredFormulas). Then
// × the girdle factor of the width's size band (a cabochon has no girdle) × (1 + adjustment).
// Range: the lowest and highest weight over every dimension at ±0.01 mm (the gauge's
// resolution), the S.G. from the catalogue's minimum to its maximum and, for a coloured stone,
// every published formula of its shape (the chart variants and the diamond formula scaled by
// S.G. where one is published), widened by the method's uncertainty.
std::optional<RefinedEstimate> estimate(const RefinedInput& input);

// Why estimate() gives nothing for this input.
RefinedRefusal refusal(const RefinedInput& input);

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
