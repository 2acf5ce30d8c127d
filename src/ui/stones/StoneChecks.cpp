#include "ui/stones/StoneChecks.h"

#include "core/estimate/EstimatorAlert.h"
#include "core/identify/Identification.h"
#include "core/register/Stone.h"

#include <QCoreApplication>

#include <cmath>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("StoneChecks", text);
}

bool positiveOrAbsent(const std::optional<double>& value)
{
    return !value || (std::isfinite(*value) && *value > 0);
}

bool positiveOrAbsent(const std::optional<qint64>& value)
{
    return !value || *value > 0;
}

} // namespace

QString StoneChecks::problem(const Stone& stone)
{
    for (const Measurement* m :
         {&stone.length, &stone.width, &stone.depth, &stone.minDiameter, &stone.maxDiameter}) {
        if (!positiveOrAbsent(m->mm))
            return tr("The dimensions must be positive numbers.");
    }
    if (stone.minDiameter.mm && stone.maxDiameter.mm &&
        *stone.minDiameter.mm > *stone.maxDiameter.mm)
        return QString::fromLatin1(EstimatorMessages::ovalDiameters);
    for (const auto* weight : {&stone.estimatedWeightMct, &stone.refinedLowMct,
                               &stone.refinedHighMct, &stone.scaleWeightMct}) {
        if (!positiveOrAbsent(*weight))
            return tr("A weight must be more than 0 ct.");
    }
    if (stone.refinedLowMct && stone.refinedHighMct && *stone.refinedLowMct > *stone.refinedHighMct)
        return tr("The low end of the refined range must not be above its high end.");
    for (const auto* price : {&stone.pricePerCaratMinor, &stone.priceTotalMinor}) {
        if (*price && **price < 0)
            return tr("A price must not be negative.");
    }

    // The readings Identify takes are judged by Identify's own rules.
    Identification::Input readings;
    for (const auto& ri : {stone.riLow, stone.riHigh}) {
        if (ri)
            readings.refractiveIndices << *ri;
    }
    readings.birefringence = stone.birefringence;
    readings.sg = stone.sg;
    readings.hardness = stone.hardness;
    if (const QString identifyProblem = Identification::inputProblem(readings);
        !identifyProblem.isEmpty())
        return identifyProblem;
    if (stone.riLow && stone.riHigh && *stone.riLow > *stone.riHigh)
        return tr("The low R.I. must not be above the high R.I.");
    return QString();
}
