// The 80-bit extended real that the engine and the float field compute in.
#pragma once

#include <cfloat>

namespace tallymere {

// Results agree with the designed figures only in x87 double-extended
// arithmetic (64-bit significand); refuse to build anywhere else.
static_assert(LDBL_MANT_DIG == 64, "long double must be the x87 80-bit extended format");

using Extended = long double;

} // namespace tallymere

namespace tallymere {

// Nearest integer, ties to even, in the current (round-to-nearest) mode.
// Adding 2^63 leaves no fraction bits in a 64-bit significand, so the
// hardware does the rounding; much cheaper than nearbyintl's mode juggling.
inline Extended RoundHalfEven(Extended x) {
    constexpr Extended kTwo63 = 9223372036854775808.0L;
    if (!(x < kTwo63 && x > -kTwo63))
        return x; // already whole, or not a number
    return x >= 0 ? (x + kTwo63) - kTwo63 : (x - kTwo63) + kTwo63;
}

// The smallest whole number not below x.
inline Extended Ceiling(Extended x) {
    const Extended r = RoundHalfEven(x);
    return r < x ? r + 1 : r;
}

} // namespace tallymere
