#pragma once

#include <QString>

// An alert that an estimator check asks the screen (or the command-line tool) to show.
struct EstimatorAlert
{
    QString title;
    QString message;

    friend bool operator==(const EstimatorAlert&, const EstimatorAlert&) = default;
};

namespace EstimatorMessages {
inline constexpr auto warningTitle = "Warning";
inline constexpr auto resultTitle = "Result";
inline constexpr auto insertAllValues = "Please insert all value";
inline constexpr auto ovalDiameters = "Min.Dia. should not be more than Max.Dia.";
inline constexpr auto valueNotZero = "Value should not be 0";
inline constexpr auto notFound = "Not Found in Record";
inline constexpr auto diamondShapes = "Cabochon and Cushion shapes are unavailable for diamond";
inline constexpr auto moissaniteShapes = "Moissanite is available Weight Estiator Round shape only";
} // namespace EstimatorMessages

inline EstimatorAlert estimatorWarning(const char* message)
{
    return {QString::fromLatin1(EstimatorMessages::warningTitle), QString::fromLatin1(message)};
}
