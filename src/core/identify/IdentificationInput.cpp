/*
 * Checks an identification's input in two stages and works out the S.G. windows of weighings.
 * problemOf first rejects readings that are not usable numbers (zero, negative, NaN, infinite,
 * water not below air, too many readings or colours), gathering the faulty dimension fields
 * together; only then does impossibleReadingOf look for readings outside what gems and instruments
 * give, and for readings that contradict each other. Each stage stops at the first problem and
 * returns its text with the fields to mark. inputProblem and impossibleReading return only the
 * text, and typedSgTolerance reuses hydrostaticWindow by imagining the weighings that would give a
 * typed S.G.
 */
#include "core/identify/Identification.h"

#include <cmath>

// The checks of an identification's input and the windows of its weighings.
namespace Identification {

namespace {

// NaN fails v > 0 by itself; std::isfinite is what rules out +infinity.
bool positiveFinite(double v)
{
    return std::isfinite(v) && v > 0;
}

} // namespace

// spotReading, balanceResolution and weight only qualify other readings, so an input holding just
// these still counts as empty.
bool Input::isEmpty() const
{
    return !dimensions && !sg && !hydrostatic && refractiveIndices.isEmpty() && !overTheLimit &&
           !birefringence && !opticCharacter && !hardness && colours.isEmpty() &&
           phenomena.isEmpty();
}

namespace {

// The order of the checks sets which problem is reported when several apply. Only the first
// out-of-range R.I. is named, with its field chosen by its index.
Problem impossibleReadingOf(const Input& input)
{
    using F = InputField;
    const auto text = [](double v, int decimals) { return QString::number(v, 'f', decimals); };
    const QList<double>& ri = input.refractiveIndices;
    for (qsizetype i = 0; i < ri.size(); ++i) {
        if (ri[i] < lowestRefractiveIndex || ri[i] > highestRefractiveIndex)
            return {QStringLiteral("An R.I. of %1 cannot be: readings lie between %2 and %3 (above "
                                   "%4, give \"over the limit\" or a reflectance meter's value).")
                        .arg(text(ri[i], 3), text(lowestRefractiveIndex, 2),
                             text(highestRefractiveIndex, 2), text(refractometerLimit, 2)),
                    {i == 0 ? F::RefractiveIndex1 : F::RefractiveIndex2}};
    }
    if (input.overTheLimit && ri.size() > 1)
        return {QStringLiteral("Over the limit leaves room for one R.I. reading only."),
                {F::OverTheLimit, F::RefractiveIndex2}};
    // With no reading, the first R.I. field is marked as the one to fill in; with two, the second
    // is marked as the one too many.
    if (input.spotReading && ri.size() != 1)
        return {ri.isEmpty() ? QStringLiteral("A spot reading needs its R.I.")
                             : QStringLiteral("A spot reading gives one R.I."),
                {F::SpotReading, ri.isEmpty() ? F::RefractiveIndex1 : F::RefractiveIndex2}};
    if (input.sg && (*input.sg < lowestSg || *input.sg > highestSg))
        return {QStringLiteral("An S.G. of %1 cannot be: gems lie between %2 and %3.")
                    .arg(text(*input.sg, 2), text(lowestSg, 2), text(highestSg, 2)),
                {F::Sg}};
    // The S.G. the two weighings give, e.g. air 4.00 ct and water 3.00 ct give 4.00 / 1.00 = 4.00.
    if (input.hydrostatic) {
        const double sg =
            input.hydrostatic->air / (input.hydrostatic->air - input.hydrostatic->water);
        if (sg < lowestSg || sg > highestSg)
            return {QStringLiteral("The weights in air and in water give an S.G. of %1, which "
                                   "cannot be: gems lie between %2 and %3. Check the weighings.")
                        .arg(text(sg, 2), text(lowestSg, 2), text(highestSg, 2)),
                    {F::WeightInAir, F::WeightInWater}};
    }
    if (input.hardness && (*input.hardness < lowestHardness || *input.hardness > highestHardness))
        return {QStringLiteral("A hardness of %1 cannot be: the Mohs scale runs from 1 to 10.")
                    .arg(QString::number(*input.hardness)),
                {F::Hardness}};
    if (input.birefringence && *input.birefringence > highestBirefringence)
        return {QStringLiteral("A birefringence of %1 cannot be: no gem exceeds %2.")
                    .arg(text(*input.birefringence, 3), text(highestBirefringence, 2)),
                {F::Birefringence}};
    // Only a pair read on the refractometer's scale (both at or below its limit) is compared with
    // a typed birefringence; otherwise the difference counts as 0 and goes unused.
    const bool pairRead =
        ri.size() == 2 && ri[0] <= refractometerLimit && ri[1] <= refractometerLimit;
    const double pairDifference = pairRead ? std::abs(ri[0] - ri[1]) : 0.0;
    // Readings are compared to the birefringence window, the resolution of a difference read on
    // one scale in one sitting; a hair more allows for the binary fractions.
    const double resolution = birefringenceWindow + 1e-9;
    if (input.opticCharacter == OpticCharacter::Isotropic) {
        // A birefringence up to the window is taken as zero, since two readings of one index can
        // differ by that much.
        if (input.birefringence && *input.birefringence > resolution)
            return {QStringLiteral("An isotropic stone has no birefringence: %1 was given.")
                        .arg(text(*input.birefringence, 3)),
                    {F::OpticCharacter, F::Birefringence}};
        if (ri.size() == 2 && std::abs(ri[0] - ri[1]) > resolution)
            return {QStringLiteral("An isotropic stone gives one R.I.: the readings %1 and %2 "
                                   "differ.")
                        .arg(text(ri[0], 3), text(ri[1], 3)),
                    {F::OpticCharacter, F::RefractiveIndex1, F::RefractiveIndex2}};
    }
    // E.g. readings 1.544 and 1.553 differ by 0.009; a typed birefringence of 0.020 is 0.011 away,
    // beyond the 0.005 window, so the three fields are reported together.
    if (pairRead && input.birefringence &&
        std::abs(*input.birefringence - pairDifference) > resolution)
        return {QStringLiteral("The birefringence %1 does not match the difference of the R.I. "
                               "readings, %2.")
                    .arg(text(*input.birefringence, 3), text(pairDifference, 3)),
                {F::Birefringence, F::RefractiveIndex1, F::RefractiveIndex2}};
    return {};
}

} // namespace

Problem problemOf(const Input& input)
{
    using F = InputField;
    if (input.dimensions) {
        const DimensionMeasurement& d = *input.dimensions;
        // Length is checked only for shapes other than Round, whose length field is unused.
        const bool lengthUsed = d.shape != ShapeType::Round;
        // All bad dimension fields are collected, so that each one can be marked together under
        // one message.
        QList<InputField> fields;
        if (lengthUsed && !positiveFinite(d.length))
            fields << F::Length;
        if (!positiveFinite(d.width))
            fields << F::Width;
        if (!positiveFinite(d.depth))
            fields << F::Depth;
        if (!positiveFinite(d.weight))
            fields << F::Weight;
        if (!fields.isEmpty())
            return {QStringLiteral("The dimensions and the weight must be positive numbers."),
                    fields};
    }
    if (input.sg && !positiveFinite(*input.sg))
        return {QStringLiteral("The S.G. must be a positive number."), {F::Sg}};
    if (input.hydrostatic) {
        const Hydrostatic& h = *input.hydrostatic;
        if (!positiveFinite(h.air) || !positiveFinite(h.water))
            return {QStringLiteral("The weights in air and in water must be positive numbers."),
                    {F::WeightInAir, F::WeightInWater}};
        // At equal or greater water weight the S.G. quotient would divide by zero or turn
        // negative.
        if (h.water >= h.air)
            return {QStringLiteral("The weight in water must be less than the weight in air."),
                    {F::WeightInAir, F::WeightInWater}};
    }
    if (input.refractiveIndices.size() > 2)
        return {QStringLiteral("Give one or two R.I. readings."),
                {F::RefractiveIndex1, F::RefractiveIndex2}};
    for (qsizetype i = 0; i < input.refractiveIndices.size(); ++i) {
        if (!positiveFinite(input.refractiveIndices[i]))
            return {QStringLiteral("An R.I. reading must be a positive number."),
                    {i == 0 ? F::RefractiveIndex1 : F::RefractiveIndex2}};
    }
    if (input.birefringence && !(std::isfinite(*input.birefringence) && *input.birefringence >= 0))
        return {QStringLiteral("The birefringence must be a number of at least 0."),
                {F::Birefringence}};
    if (input.hardness && !positiveFinite(*input.hardness))
        return {QStringLiteral("The hardness must be a positive number."), {F::Hardness}};
    if (!positiveFinite(input.balanceResolution))
        return {QStringLiteral("The balance's resolution must be a positive number of carats."),
                {F::BalanceResolution}};
    if (input.weight && !positiveFinite(*input.weight))
        return {QStringLiteral("The weight must be a positive number."), {F::Weight}};
    if (input.colours.size() > mostColoursSeen)
        return {QStringLiteral("Give one or two colours."), {F::Colour}};
    // The range checks run only on numbers that passed the checks above, so the hydrostatic
    // quotient there never divides by zero.
    return impossibleReadingOf(input);
}

QString inputProblem(const Input& input)
{
    return problemOf(input).text;
}

QString impossibleReading(const Input& input)
{
    return impossibleReadingOf(input).text;
}

// The worst shift of air / (air - water) when each weighing is off by the resolution. E.g. air
// 4.00, water 3.00, resolution 0.01: 0.01 * 7.00 / 1.00 = 0.07.
double hydrostaticWindow(double air, double water, double resolution)
{
    const double loss = air - water;
    return resolution * (air + water) / (loss * loss);
}

double typedSgTolerance(const Input& input)
{
    if (!input.sg)
        return typedSgWindow;
    std::optional<double> air = input.weight;
    // The dimensions' weight takes precedence over the weight in air, and both over the stone's
    // typed weight.
    if (input.dimensions)
        air = double(input.dimensions->weight);
    else if (input.hydrostatic)
        air = input.hydrostatic->air;
    // An S.G. of 1 or less would leave no positive weight in water, so no weighing window can be
    // formed.
    if (!air || !positiveFinite(*air) || *input.sg <= 1.0)
        return typedSgWindow;
    // The weighings that would give this S.G. for a stone of this weight.
    const double water = *air - *air / *input.sg;
    return hydrostaticWindow(*air, water, input.balanceResolution);
}

} // namespace Identification
