// The base formulas; each step's order and rounding are part of the result.
#include "engine/base_sizes.h"

#include "engine/critical_value.h"
#include "engine/extended.h"

#include <cmath>

namespace tallymere {
namespace {

// At alpha 0.05 two-tailed and beta 0.2, the table is read at 50 and, beta being doubled, at 400:
// 1.96 + 0.84 gives about 2.8.
double CombinedZ(bool oneTailed, double alpha, double beta, EngineListener* listener) {
    const double zA = CriticalValue(alpha, oneTailed, listener);
    const double zB = CriticalValue(beta, true, listener);
    return static_cast<double>(Extended(zB) + zA);
}

} // namespace

double SpreadSampleSize(double spread, double z, double tolerance, EngineListener* listener) {
    // Stays 1 when the tolerance is 0, which the division below could not take.
    double result = 1.0;
    if (tolerance != 0.0) {
        // Widening z first keeps the product in extended precision. Spread 10, z 1.96 and
        // tolerance 2 give 19.6, then 9.8, then about 96.04.
        const Extended a = Extended(z) * spread;
        const Extended b = a / tolerance;
        const Extended c = b * b;
        result = static_cast<double>(c);
    }
    if (listener)
        listener->PublishDiagnostics(spread, z, tolerance);
    return result;
}

double SingleMeanSampleSize(
    bool oneTailed, double stdDev, double alpha, double tolerance, EngineListener* listener) {
    const double zA = CriticalValue(alpha, oneTailed, listener);
    return SpreadSampleSize(stdDev, zA, tolerance, listener);
}

double MeanDifferenceSampleSize(bool oneTailed,
                                double stdDev,
                                double alpha,
                                double beta,
                                double tolerance,
                                EngineListener* listener) {
    const double z = CombinedZ(oneTailed, alpha, beta, listener);
    return SpreadSampleSize(stdDev, z, tolerance, listener);
}

double SingleProportionSampleSize(bool oneTailed,
                                  bool correctExtreme,
                                  double alpha,
                                  double proportion,
                                  double tolerance,
                                  EngineListener* listener) {
    double p = proportion;
    // Pulling p towards the middle raises the spread and so the size: 0.05 becomes 0.2, and the
    // spread is 0.4 instead of about 0.218.
    if (correctExtreme) {
        if (p < 0.2)
            p = 0.2;
        if (p > 0.8)
            p = 0.8;
    }
    Extended a = 1.0L - p;
    a = a * p;
    // The root is rounded to double here, before z multiplies it, and that rounding carries into
    // the size.
    const double spread = static_cast<double>(SquareRoot(a));
    const double zA = CriticalValue(alpha, oneTailed, listener);
    return SpreadSampleSize(spread, zA, tolerance, listener);
}

double ProportionDifferenceSampleSize(bool oneTailed,
                                      double alpha,
                                      double beta,
                                      double proportion,
                                      double tolerance,
                                      EngineListener* listener) {
    const double p = proportion;
    // For p from 0 to 1 and a tolerance of 0 or more, passing this test keeps l between 0 and 1: p
    // + d stays below 2p, at most 1, and p - d stays above 0. The square root below thus never
    // gets a negative value.
    if (tolerance >= p) {
        if (listener)
            listener->ShowMessage("Tolerance value exceeds proportion value.");
        return 1.0;
    }
    // With p 0.6 and d 0.1, l is 0.5 and c is 0.24 * 0.25 = 0.06; a z of 2.8 then gives about
    // 47.04.
    const double l =
        static_cast<double>(p > 0.5 ? Extended(p) - tolerance : Extended(p) + tolerance);
    Extended a = 1.0L - p;
    a = a * p;
    a = a * l;
    const Extended b = 1.0L - l;
    const Extended c = a * b;
    const double spread = static_cast<double>(SquareRoot(c));
    const double z = CombinedZ(oneTailed, alpha, beta, listener);
    return SpreadSampleSize(spread, z, tolerance, listener);
}

} // namespace tallymere
