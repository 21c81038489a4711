// The t-based sizes of the means: integer search on Student's t, root finding on the noncentral t.
#include "engine/t_sizes.h"

#include "engine/precision.h"

#include <boost/math/distributions/non_central_t.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>

#include <cmath>
#include <limits>

namespace tallymere {
namespace {

// Boost computes a double's distributions in long double. WebAssembly's long double is a
// quad in software, which made a sweep of t sizes take seconds there; it computes in double.
#if defined(__EMSCRIPTEN__)
constexpr bool kPromoteDouble = false;
#else
constexpr bool kPromoteDouble = true;
#endif

using QuietPolicy = boost::math::policies::policy<
    boost::math::policies::domain_error<boost::math::policies::ignore_error>,
    boost::math::policies::overflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::evaluation_error<boost::math::policies::ignore_error>,
    boost::math::policies::promote_double<kPromoteDouble>>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Past this many degrees of freedom Student's t equals the normal in double.
constexpr double kNormalDf = 1e17;
// Whole numbers are exact in double up to here.
constexpr double kLargestWhole = 0x1p52;

double NormalUpper(double q) {
    return boost::math::quantile(
        boost::math::complement(boost::math::normal_distribution<double, QuietPolicy>(), q));
}

bool SingleMeanFits(double n, double q, double sd, double d) {
    return StudentUpperQuantile(n - 1, q) * sd / std::sqrt(n) <= d;
}

} // namespace

const char* MeanTestName(MeanTest test) {
    return test == MeanTest::T ? "t" : "z";
}

double StudentUpperQuantile(double df, double q) {
    const ExtendedPrecisionGuard precision;
    if (!(df > 0) || !(q >= 0 && q <= 1))
        return kNaN;
    if (q == 0)
        return kInfinity;
    if (q == 1)
        return -kInfinity;
    if (df >= kNormalDf)
        return NormalUpper(q);
    const boost::math::students_t_distribution<double, QuietPolicy> t(df);
    const double x = boost::math::quantile(boost::math::complement(t, q));
    // With next to no degrees of freedom the true quantile lies beyond every double. Where
    // long double is wider than the x87's (WebAssembly's quad), the search stops at a finite
    // value whose tail is nowhere near q: that is the overflow too.
    if (q < 0.5 && std::isfinite(x) && boost::math::cdf(boost::math::complement(t, x)) > 2 * q)
        return kInfinity;
    return x;
}

double TSingleMeanSize(double q, double sd, double d) {
    const ExtendedPrecisionGuard precision;
    if (SingleMeanFits(2, q, sd, d))
        return 2;
    const double z = NormalUpper(q) * sd / d;
    double lo = 2; // fails
    double hi = std::fmax(3, std::ceil(z * z));
    if (hi > kLargestWhole)
        return z * z;
    // t lies above z, so the z size fails or just fits: grow from there, then halve.
    while (!SingleMeanFits(hi, q, sd, d)) {
        lo = hi;
        hi = std::ceil(hi * 1.25) + 1;
        if (hi > kLargestWhole)
            return z * z;
    }
    while (hi - lo > 1) {
        const double mid = std::floor(lo + (hi - lo) / 2);
        (SingleMeanFits(mid, q, sd, d) ? hi : lo) = mid;
    }
    return hi;
}

double
TMeanDifferencePower(double alpha, bool oneTailed, double sd, double d, double k, double n1) {
    const ExtendedPrecisionGuard precision;
    const double df = n1 * (1 + k) - 2;
    if (!(df > 0))
        return kNaN;
    if (sd == 0)
        return 1.0;
    const double ncp = d / sd * std::sqrt(n1 * k / (1 + k));
    const double critical = StudentUpperQuantile(df, oneTailed ? alpha : alpha / 2);
    // The noncentral t sums its series from the term ncp^2 / 2, which it takes as an int
    // whatever the policy (and throws beyond); so large a noncentrality (the tiny tolerances
    // of an inverse search) leaves the t nothing to add to the normal's answer, 1 in double.
    const bool beyondSeries = ncp * ncp / 2 >= double(std::numeric_limits<int>::max());
    if (df >= kNormalDf || beyondSeries) {
        const boost::math::normal_distribution<double, QuietPolicy> normal(ncp);
        const double upper = boost::math::cdf(boost::math::complement(normal, critical));
        return oneTailed ? upper : upper + boost::math::cdf(normal, -critical);
    }
    const boost::math::non_central_t_distribution<double, QuietPolicy> nct(df, ncp);
    const double upper = boost::math::cdf(boost::math::complement(nct, critical));
    // The far tail of the two-tailed test counts too: it rejects as well.
    return oneTailed ? upper : upper + boost::math::cdf(nct, -critical);
}

double TMeanDifferenceSize(
    double alpha, double beta, bool oneTailed, double sd, double d, double k, double zSize) {
    const ExtendedPrecisionGuard precision;
    const double target = 1 - beta;
    const auto power = [&](double n1) {
        return TMeanDifferencePower(alpha, oneTailed, sd, d, k, n1);
    };
    // The least n1 with a degree of freedom above 0.
    const double least = std::nextafter(2 / (1 + k), kInfinity);
    if (power(least) >= target)
        return least;
    double lo = least;
    double hi = std::fmax(zSize, least) * 1.25 + 4;
    while (power(hi) < target) {
        lo = hi;
        hi *= 2;
        if (!std::isfinite(hi))
            return kInfinity;
    }
    // Halving to a relative width of 1e-13: the noncentral t is smooth but its last bits are
    // not, so a plain bracket is the safe search. A power that cannot be computed fails.
    while (hi - lo > hi * 1e-13) {
        const double mid = lo + (hi - lo) / 2;
        (power(mid) >= target ? hi : lo) = mid;
    }
    return hi;
}

} // namespace tallymere
