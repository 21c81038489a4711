// The 80-bit extended real that the engine and the float field compute in.
#pragma once

#include <cfloat>
#include <cmath>

// Results agree with the designed figures only in x87 double-extended
// arithmetic (64-bit significand, round to nearest even). Where long double is
// that format the hardware computes; elsewhere, or when the build asks for it,
// a software type gives the same bits.
#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && !defined(TALLYMERE_SOFT_EXTENDED)
#define TALLYMERE_HARDWARE_EXTENDED 1
#else
#define TALLYMERE_HARDWARE_EXTENDED 0
#include "engine/soft_extended.h"
#endif

namespace tallymere {

#if TALLYMERE_HARDWARE_EXTENDED
using Extended = long double;

// The few functions of reals the engine needs, named alike for both types.
inline Extended SquareRoot(Extended x) {
    return std::sqrt(x);
}
inline Extended Floor(Extended x) {
    return std::floor(x);
}
inline Extended Magnitude(Extended x) {
    return std::fabs(x);
}
inline bool IsNan(Extended x) {
    return std::isnan(x);
}
inline bool IsInfinite(Extended x) {
    return std::isinf(x);
}
inline bool IsFinite(Extended x) {
    return std::isfinite(x);
}
inline bool SignBit(Extended x) {
    return std::signbit(x);
}
#else
using Extended = SoftExtended;
#endif

// Nearest integer, ties to even, in the current (round-to-nearest) mode.
// Adding 2^63 leaves no fraction bits in a 64-bit significand, so the
// arithmetic does the rounding; much cheaper than nearbyintl's mode juggling.
// Written once for either type, so that a test can hold the two side by side.
template <typename Real> inline Real RoundHalfEvenOf(Real x) {
    const Real kTwo63 = 9223372036854775808.0L;
    if (!(x < kTwo63 && x > -kTwo63))
        return x; // already whole, or not a number
    return x >= 0 ? (x + kTwo63) - kTwo63 : (x - kTwo63) + kTwo63;
}

// The smallest whole number not below x.
template <typename Real> inline Real CeilingOf(Real x) {
    const Real r = RoundHalfEvenOf(x);
    return r < x ? r + 1 : r;
}

inline Extended RoundHalfEven(Extended x) {
    return RoundHalfEvenOf<Extended>(x);
}

inline Extended Ceiling(Extended x) {
    return CeilingOf<Extended>(x);
}

} // namespace tallymere
