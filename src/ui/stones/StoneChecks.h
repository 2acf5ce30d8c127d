#pragma once

#include <QString>

struct Stone;

namespace StoneChecks {

// Why the stone's measurements and readings cannot be, or empty when they can: the rules the
// estimators and Identify apply to the same figures (positive dimensions and weights, one R.I.
// not above the other, a birefringence of at least 0, a hardness on Mohs' scale of 1 to 10).
QString problem(const Stone& stone);

} // namespace StoneChecks
