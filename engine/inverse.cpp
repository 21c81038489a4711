// Tolerance and power given a sample size: closed forms seed, bisection over doubles decides.
#include "engine/inverse.h"

#include "engine/base_sizes.h"
#include "engine/corrections.h"
#include "engine/critical_value.h"
#include "engine/engine_error.h"
#include "engine/extended.h"
#include "engine/precision.h"
#include "engine/standard_chain.h"
#include "engine/std_compat.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tallymere {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kLowest = std::numeric_limits<double>::denorm_min();
constexpr double kTop = std::numeric_limits<double>::max();
// Where the program's small-sample correction stops rounding up (see SolveTolerance).
constexpr double kSmallSampleEnd = 1000.5;
// First relative step around a seed: a few thousand doubles, so an exact seed is confirmed
// in a dozen evaluations.
constexpr double kSeedStep = 0x1p-40;

double Below(double x) {
    return std::nextafter(x, 0.0);
}
double Above(double x) {
    return std::nextafter(x, kInfinity);
}

// Smallest double in (lo, hi] where pred holds, given that it fails at lo and holds at hi,
// 0 <= lo < hi: non-negative doubles are ordered as their bit patterns.
template <typename Pred> double Bisect(double lo, double hi, const Pred& pred) {
    std::uint64_t a = std::bit_cast<std::uint64_t>(lo);
    std::uint64_t b = std::bit_cast<std::uint64_t>(hi);
    while (b - a > 1) {
        const std::uint64_t mid = a + (b - a) / 2;
        if (pred(std::bit_cast<double>(mid)))
            b = mid;
        else
            a = mid;
    }
    return std::bit_cast<double>(b);
}

// Smallest x of [first, last] with pred(x), for a pred that fails up to some point and holds
// from there on; nothing when it fails at last. The search brackets the seed guess with
// growing steps before it bisects, and ignores a seed outside the range.
template <typename Pred>
std::optional<double> FirstTrue(double first, double last, double guess, const Pred& pred) {
    if (!pred(last))
        return std::nullopt;
    if (pred(first))
        return first;
    double lo = first;
    double hi = last;
    if (guess > lo && guess < hi) {
        if (pred(guess)) {
            hi = guess;
            for (double f = kSeedStep; f < 1; f *= 16) {
                const double x = guess - guess * f;
                if (!(x > lo))
                    break;
                if (!pred(x)) {
                    lo = x;
                    break;
                }
                hi = x;
            }
        } else {
            lo = guess;
            for (double f = kSeedStep;; f *= 16) {
                const double x = guess + guess * f;
                if (!(x < hi))
                    break;
                if (pred(x)) {
                    hi = x;
                    break;
                }
                lo = x;
            }
        }
    }
    return Bisect(lo, hi, pred);
}

// The smallest tolerance of (0, top] where fits holds; split, when given, is the first
// tolerance of the upper of two pieces on each of which fits is monotone. The smallest
// double standing for "every tolerance" becomes 0.
template <typename Pred>
std::optional<double>
SmallestTolerance(double top, double guess, std::optional<double> split, const Pred& fits) {
    std::optional<double> d;
    if (split && *split > kLowest && *split <= top) {
        d = FirstTrue(kLowest, Below(*split), guess, fits);
        if (!d)
            d = FirstTrue(*split, top, guess, fits);
    } else {
        d = FirstTrue(kLowest, top, guess, fits);
    }
    if (d && *d == kLowest)
        return 0.0;
    return d;
}

// Grid points below the top at which a search for the smallest qualifying tolerance looks
// where sizes are not monotone in the tolerance.
constexpr int kScanPoints = 4096;

// The smallest tolerance of (0, top] where fits holds, for a fits that may hold on several
// separate ranges: the first of kScanPoints evenly spaced tolerances where it holds, then the
// bisection between it and the point before, which fails. Below the first point sizes fall
// with the tolerance's square (the proportions are near their limit), so a bracketing search
// decides there. A qualifying range narrower than the grid's spacing and away from the
// others can be missed.
template <typename Pred>
std::optional<double> ScannedSmallestTolerance(double top, double guess, const Pred& fits) {
    const double spacing = top / kScanPoints;
    double before = 0;
    for (int i = 1; i <= kScanPoints; ++i) {
        const double d = i == kScanPoints ? top : spacing * i;
        if (!fits(d)) {
            before = d;
            continue;
        }
        if (before == 0)
            return SmallestTolerance(d, guess, std::nullopt, fits);
        return Bisect(before, d, fits);
    }
    return std::nullopt;
}

// A seed for the tolerance: base sizes fall with the square of the tolerance, exactly so
// for means and single proportions.
double SeedTolerance(double reference, double baseAtReference, double wantedBase) {
    return reference * std::sqrt(baseAtReference / wantedBase);
}

double WholePart(double sampleSize) {
    if (std::isnan(sampleSize))
        throw EngineError("The sample size must be a number.");
    return std::floor(sampleSize);
}

bool IsComparison(TAnalysisType type) {
    return type == atMeanDifference || type == atProportionDifference;
}

void RequireComparison(const SampleSizeInputs& in) {
    if (!IsComparison(in.AnalysisType))
        throw EngineError("Power applies to the comparison of two groups only.");
}

// ---- the standard method ----

void ThrowIf(const char* problem) {
    if (problem)
        throw EngineError(problem);
}

std::optional<double> StandardTolerance(const SampleSizeInputs& in,
                                        const CorrectionSwitches& switches,
                                        const StandardOptions& options,
                                        double m) {
    ThrowIf(detail::StandardProblemExceptTolerance(in, switches, options, true));
    if (m < 0)
        return std::nullopt;
    const detail::StandardChain chain(in, switches, options);

    double top = kTop;
    double reference = 1.0;
    if (in.AnalysisType == atProportionDifference) {
        const double p = in.Proportion;
        top = Below(p > 0.5 ? p : 1 - p);
        while (top > 0 && detail::StandardToleranceProblem(in, top))
            top = Below(top);
        if (!(top > 0))
            return std::nullopt;
        reference = top / 2;
    }
    const double k = chain.Ratio();
    const double wanted = chain.Uncorrect(m) * std::fmin(1.0, 1.0 / k);
    double guess = SeedTolerance(reference, chain.Group1Base(reference), wanted);
    // The two proportions are not exactly of that form: a few fixed-point steps bring the
    // seed to within a few thousand doubles of the answer, so the bisection is short.
    for (int i = 0; i < 3 && guess > 0 && guess < top; ++i)
        guess = SeedTolerance(guess, chain.Group1Base(guess), wanted);
    const auto fits = [&](double d) { return chain.LargestSize(d) <= m; };
    // Each root term over d falls as d grows (a concave root through a non-negative value at
    // 0), so with both z at or above 0 the size only falls; with a power below 50 % (or a
    // one-tailed alpha above 0.5) the terms pull apart and the size can rise and fall again.
    if (in.AnalysisType == atProportionDifference && (chain.ZAlpha() < 0 || chain.ZBeta() < 0))
        return ScannedSmallestTolerance(top, guess, fits);
    return SmallestTolerance(top, guess, std::nullopt, fits);
}

double StandardPower(const SampleSizeInputs& in,
                     const CorrectionSwitches& switches,
                     const StandardOptions& options,
                     double m) {
    ThrowIf(detail::StandardProblemExceptTolerance(in, switches, options, false));
    const double d = in.Tolerance;
    ThrowIf(detail::StandardToleranceProblem(in, d));
    const detail::StandardChain chain(in, switches, options);
    const double k = chain.Ratio();
    double n1 = chain.Uncorrect(m) * std::fmin(1.0, 1.0 / k);
    if (std::isinf(n1))
        return 1.0;
    const double zA = chain.ZAlpha();
    if (chain.Test() == MeanTest::T) {
        const double power =
            TMeanDifferencePower(in.Alpha, in.OneTailed, in.StdDev, d, k, n1);
        if (std::isnan(power))
            throw EngineError("The t test needs groups large enough to leave a degree of "
                              "freedom: at least 2 in each.");
        return power;
    }
    if (in.AnalysisType == atMeanDifference) {
        if (in.StdDev == 0)
            return 1.0; // no spread: any difference is seen
        return NormalCdf(d * std::sqrt(n1 / (1 + 1 / k)) / in.StdDev - zA);
    }
    double root = std::sqrt(n1);
    if (options.ContinuityCorrection) {
        // The corrected test sees d - half d / n1 in groups of n1: the root of the base size
        // (n1 - half) / sqrt(n1), which goes on below 0 where no base size is that small,
        // so that the power keeps falling with n1 instead of stopping at its value for 0.
        const double half = (1 + k) / (2 * k * d);
        if (n1 == 0)
            return 0.0;
        root = (n1 - half) / root;
    }
    const double p1 = in.Proportion;
    const double p2 = detail::SecondProportion(p1, d);
    const double pbar = (p1 + k * p2) / (1 + k);
    const double null = zA * std::sqrt((1 + 1 / k) * pbar * (1 - pbar));
    const double alternative = std::sqrt(p1 * (1 - p1) + p2 * (1 - p2) / k);
    return NormalCdf((d * root - null) / alternative);
}

// ---- the program's method ----

// The corrections, cap and ceiling of DetermineSampleSize, applied to a given base size.
double ProgramLabel(double base, const SampleSizeInputs& in, const CorrectionSwitches& switches) {
    double s = base;
    if (switches.SmallSample)
        s = KupperHafnerCorrection(s);
    if (switches.SmallPopulation)
        s = SmallPopulationCorrection(s, in.PopulationSize);
    if (switches.NonResponse)
        s = NonResponseCorrection(s, in.ResponseRate);
    if (!(in.PopulationSize >= s))
        s = in.PopulationSize;
    return static_cast<double>(Ceiling(s));
}

double ProgramBase(SampleSizeInputs in, double tolerance) {
    in.Tolerance = tolerance;
    return BaseSampleSize(in);
}

// A rough base size for a label of m, only to seed the search.
double RoughProgramBase(double m, const SampleSizeInputs& in, const CorrectionSwitches& switches) {
    double c = switches.NonResponse ? m * in.ResponseRate : m;
    if (switches.SmallPopulation) {
        const double N = in.PopulationSize;
        c = c < N ? c * N / (N - c) : kInfinity;
    }
    if (switches.SmallSample) {
        if (c >= 139 && c <= 1001)
            c = (c - 31.76) / 0.968;
        else if (c >= 19 && c < 139)
            c = (c - 7.7) / 1.13;
        else if (c < 19)
            c = (c - 4.5) / 1.5;
    }
    return c;
}

std::optional<double>
ProgramTolerance(const SampleSizeInputs& in, const CorrectionSwitches& switches, double m) {
    double top = kTop;
    double reference = 1.0;
    if (in.AnalysisType == atProportionDifference) {
        // At or above the proportion the program shows its message instead of a size.
        if (!(in.Proportion > 0))
            return std::nullopt;
        top = Below(in.Proportion);
        reference = in.Proportion / 2;
    }
    const double guess =
        SeedTolerance(reference, ProgramBase(in, reference), RoughProgramBase(m, in, switches));
    std::optional<double> split;
    if (switches.SmallSample) {
        const double splitGuess = SeedTolerance(reference, ProgramBase(in, reference), 1000.5);
        split = FirstTrue(kLowest, top, splitGuess, [&](double d) {
            return ProgramBase(in, d) <= kSmallSampleEnd;
        });
    }
    return SmallestTolerance(top, guess, split, [&](double d) {
        return ProgramLabel(ProgramBase(in, d), in, switches) <= m;
    });
}

// Keeps the spread and critical value the base formula publishes.
class SpreadListener : public EngineListener {
  public:
    void ShowMessage(std::string_view) override {}
    void PublishDiagnostics(double spread, double, double) override { Spread = spread; }
    double Spread = 0;
};

double ProgramPower(const SampleSizeInputs& in, const CorrectionSwitches& switches, double m) {
    if (in.AnalysisType == atProportionDifference && in.Tolerance >= in.Proportion)
        throw EngineError("Tolerance value exceeds proportion value.");
    const auto exceeds = [&](double b) { return ProgramLabel(b, in, switches) > m; };
    const double guess = RoughProgramBase(m, in, switches);
    // The largest base whose label is at most m. With the small-sample correction the bases
    // above its end form their own piece, taken first as the larger ones.
    const double above = Above(kSmallSampleEnd);
    double base = 0;
    if (switches.SmallSample && exceeds(above)) {
        const std::optional<double> over = FirstTrue(0.0, kSmallSampleEnd, guess, exceeds);
        base = over ? Below(*over) : kSmallSampleEnd;
    } else {
        const std::optional<double> over =
            FirstTrue(switches.SmallSample ? above : 0.0, kTop, guess, exceeds);
        if (!over)
            return 1.0; // every base size fits: the population caps the label
        base = Below(*over);
    }
    SpreadListener listener;
    BaseSampleSize(in, &listener);
    const double zA = CriticalValue(in.Alpha, in.OneTailed);
    return NormalCdf(std::sqrt(base) * in.Tolerance / listener.Spread - zA);
}

} // namespace

std::optional<double> SolveTolerance(SizeMethod method,
                                     const SampleSizeInputs& inputs,
                                     const CorrectionSwitches& switches,
                                     const StandardOptions& options,
                                     double sampleSize) {
    // Both methods' searches and corrections, in double and extended, run under it.
    const ExtendedPrecisionGuard precision;
    const double m = WholePart(sampleSize);
    if (method == SizeMethod::Standard)
        return StandardTolerance(inputs, switches, options, m);
    return ProgramTolerance(inputs, switches, m);
}

double SolvePower(SizeMethod method,
                  const SampleSizeInputs& inputs,
                  const CorrectionSwitches& switches,
                  const StandardOptions& options,
                  double sampleSize) {
    const ExtendedPrecisionGuard precision;
    RequireComparison(inputs);
    const double m = WholePart(sampleSize);
    if (m < 0)
        throw EngineError("The sample size must be 0 or more.");
    if (method == SizeMethod::Standard)
        return StandardPower(inputs, switches, options, m);
    return ProgramPower(inputs, switches, m);
}

} // namespace tallymere
