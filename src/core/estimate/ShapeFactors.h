#pragma once

#include "core/base/Shape.h"

#include <QString>

// The species that the weight factors distinguish, from a catalogue StoneName.
enum class Species { Diamond, Moissanite, Other };

// "diamond" (also synthetic, laboratory-grown or lab-grown diamond) and "moissanite", in any case;
// every other name is another species.
Species speciesForStoneName(const QString& stoneName);

// Volume terms and factors of the nine shapes, shared by the weight and the S.G. calculations.
// All arithmetic is single precision, one rounding per product.
namespace ShapeFactors {

// The weight formula multiplies a Round's depth by the diameter first, the S.G. formula squares
// the diameter first; the two orders can differ in the last bit.
enum class RoundOrder { DepthFirst, SquareFirst };

// Straight shapes: (L × D) × W; Oval: D × ((L + W) × 0.5)²; Round: W² × D (L unused).
float volumeTerm(ShapeType type, float length, float width, float depth, RoundOrder order);

// The factor k of a shape for a species; the S.G. calculation uses Species::Other.
float factor(ShapeType type, Species species);

// An Oval whose minimum diameter (width slot) exceeds its maximum (length slot); equal passes.
bool ovalDiametersReversed(ShapeType type, float length, float width);

} // namespace ShapeFactors
