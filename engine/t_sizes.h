// Exact t-based sizes and power for means: Student's t and the noncentral t of Boost.Math.
#pragma once

#include <cstdint>

namespace tallymere {

// Which test the standard method sizes the means for: the normal approximation (z) or the
// t test with the degrees of freedom that follow from the size (t).
enum class MeanTest : std::uint8_t { Z, T };

// "z", "t".
const char* MeanTestName(MeanTest test);

// The t with P(T > t) = q for Student's t with df > 0 degrees of freedom; q in [0, 1].
// A df beyond what the distribution can tell from the normal gives the normal quantile.
double StudentUpperQuantile(double df, double q);

// The single mean estimated to within d: the smallest whole n >= 2 with
//   StudentUpperQuantile(n - 1, q) sd / sqrt(n) <= d,
// q = alpha / 2 two-tailed or alpha one-tailed; sd >= 0, d > 0, all finite. Two is the least:
// one observation leaves no degrees of freedom. Where n passes 2^52 the t and z quantiles
// agree to the last bit and the z size (zq sd / d)^2 is returned as it is.
double TSingleMeanSize(double q, double sd, double d);

// The power of the two-sample t test with groups of n1 and k n1, a true difference d and a
// common sd: df = n1 (1 + k) - 2, noncentrality d / sd sqrt(n1 k / (1 + k)), critical value
// t = StudentUpperQuantile(df, alpha / 2) two-tailed, counting both tails, or
// StudentUpperQuantile(df, alpha) one-tailed. df <= 0 gives NaN; sd = 0 gives 1. A
// noncentrality whose square halved passes the largest int is taken as normal (the noncentral
// t cannot sum its series there; the power is 1 in double long before).
double TMeanDifferencePower(double alpha, bool oneTailed, double sd, double d, double k, double n1);

// The smallest real n1 whose power is at least 1 - beta, to 1e-13 relative; the least
// n1 with df > 0 when that already has the power. zSize, the z-based n1, seeds the search.
double TMeanDifferenceSize(
    double alpha, double beta, bool oneTailed, double sd, double d, double k, double zSize);

} // namespace tallymere
