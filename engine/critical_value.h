// Critical values of the standard normal distribution from a table of anchor points.
#pragma once

#include "engine/engine_listener.h"

namespace tallymere {

// The ordinate at x of the straight line through (x1, y1) and (x2, y2),
// evaluated in extended precision as d = y2 - y1, w = x2 - x1, s = d / w,
// t = x - x1, u = s * t, v = u + y1 and rounded to double once at the end.
// Equal abscissae show "Incorrect line definition" and give 0.
double InterpolateLine(
    double x, double x1, double x2, double y1, double y2, EngineListener* listener = nullptr);

// Two-tailed z for an error probability (a fraction); one-tailed reads the
// table at twice the probability. The table is indexed by the probability in
// thousandths, rounded half to even from the exact extended product; indices
// below 0 or from 1000 up give 0. Result >= 0.
double CriticalValue(double probability, bool oneTailed, EngineListener* listener = nullptr);

} // namespace tallymere
