// The small-sample, small-population and non-response corrections.
#pragma once

#include <cstdint>

namespace tallymere {

// Kupper-Hafner: k = n rounded half to even picks the line, applied to n
// itself in extended precision, and the ceiling is returned:
//   k 1..9: 1.5 n + 4.5;  k 10..110: 1.13 n + 7.7;  k 111..1000: 0.968 n + 31.76.
// Any other k returns n unchanged (not rounded up).
double KupperHafnerCorrection(double n);

// ceil(n / (n / N + 1)) in extended precision. Throws EngineError on a
// division by zero ("Floating point division by zero", or "Invalid floating
// point operation" for 0 / 0), as with a population of 0.
double SmallPopulationCorrection(double n, std::int32_t populationSize);

// ceil(n / r), the quotient kept in extended precision: 7 at the double
// nearest 0.7 gives 11. A rate of 0 throws as above.
double NonResponseCorrection(double n, double responseRate);

} // namespace tallymere
