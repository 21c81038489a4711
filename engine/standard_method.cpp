// The standard per-group sizes, the exact normal distribution, and the program's method in the same
// shape.
#include "engine/standard_method.h"

#include "engine/engine_error.h"
#include "engine/extended.h"
#include "engine/precision.h"
#include "engine/standard_chain.h"

#include <boost/math/distributions/normal.hpp>

#include <cmath>
#include <limits>

namespace tallymere {
namespace {

// Domain and overflow errors become NaN and infinities instead of exceptions: the callers
// check their inputs, and the ends 0 and 1 have their natural infinite quantiles.
using QuietPolicy = boost::math::policies::policy<
    boost::math::policies::domain_error<boost::math::policies::ignore_error>,
    boost::math::policies::overflow_error<boost::math::policies::ignore_error>>;
using StandardNormal = boost::math::normal_distribution<double, QuietPolicy>;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool IsComparison(TAnalysisType type) {
    return type == atMeanDifference || type == atProportionDifference;
}

} // namespace

double NormalCdf(double z) {
    const ExtendedPrecisionGuard precision;
    if (std::isnan(z))
        return kNaN;
    if (std::isinf(z))
        return z > 0 ? 1.0 : 0.0;
    return boost::math::cdf(StandardNormal(), z);
}

double NormalQuantile(double p) {
    const ExtendedPrecisionGuard precision;
    if (!(p >= 0 && p <= 1))
        return kNaN;
    if (p == 0)
        return -kInfinity;
    if (p == 1)
        return kInfinity;
    return boost::math::quantile(StandardNormal(), p);
}

double NormalUpperQuantile(double q) {
    const ExtendedPrecisionGuard precision;
    if (!(q >= 0 && q <= 1))
        return kNaN;
    if (q == 0)
        return kInfinity;
    if (q == 1)
        return -kInfinity;
    return boost::math::quantile(boost::math::complement(StandardNormal(), q));
}

const char* SizeMethodName(SizeMethod method) {
    return method == SizeMethod::Standard ? "standard" : "program";
}

namespace detail {

const char* StandardProblemExceptTolerance(const SampleSizeInputs& in,
                                           const CorrectionSwitches& switches,
                                           const StandardOptions& options,
                                           bool needBeta) {
    const TAnalysisType type = in.AnalysisType;
    if (type != atSingleMean && type != atMeanDifference && type != atSingleProportion &&
        type != atProportionDifference)
        return "Unknown type of analysis.";
    if (!(in.Alpha > 0 && in.Alpha <= 1))
        return "Alpha must be above 0 and at most 1.";
    const bool comparison = IsComparison(type);
    if (comparison && needBeta && !(in.Beta > 0 && in.Beta <= 1))
        return "Beta must be above 0 and at most 1.";
    const bool means = type == atSingleMean || type == atMeanDifference;
    if (means && !(in.StdDev >= 0 && std::isfinite(in.StdDev)))
        return "The standard deviation must be 0 or more.";
    if (!means && !(in.Proportion > 0 && in.Proportion < 1))
        return "The proportion must lie between 0 and 1.";
    if (comparison && !(options.Ratio > 0 && std::isfinite(options.Ratio)))
        return "The allocation ratio must be above 0.";
    if (switches.SmallPopulation && !(in.PopulationSize >= 1))
        return "The population size must be at least 1.";
    if (switches.NonResponse && !(in.ResponseRate > 0 && in.ResponseRate <= 1))
        return "The response rate must be above 0 and at most 100 %.";
    return StandardDesignProblem(in, switches, options);
}

const char* StandardToleranceProblem(const SampleSizeInputs& in, double tolerance) {
    if (!(tolerance > 0 && std::isfinite(tolerance)))
        return "The tolerance must be above 0.";
    if (in.AnalysisType == atProportionDifference) {
        const double p2 = SecondProportion(in.Proportion, tolerance);
        if (!(p2 > 0 && p2 < 1))
            return "The second proportion (the proportion minus the tolerance above 0.5, plus "
                   "it otherwise) must lie between 0 and 1: choose a smaller tolerance.";
    }
    return nullptr;
}

StandardChain::StandardChain(const SampleSizeInputs& in,
                             const CorrectionSwitches& switches,
                             const StandardOptions& options)
    : type_(in.AnalysisType), comparison_(IsComparison(in.AnalysisType)), sd_(in.StdDev),
      p1_(in.Proportion), ratio_(comparison_ ? options.Ratio : 1.0),
      continuity_(in.AnalysisType == atProportionDifference && options.ContinuityCorrection),
      smallPopulation_(switches.SmallPopulation), population_(in.PopulationSize),
      nonResponse_(switches.NonResponse), response_(in.ResponseRate),
      test_(type_ == atSingleMean || type_ == atMeanDifference ? options.Test : MeanTest::Z),
      alpha_(in.Alpha), beta_(in.Beta), oneTailed_(in.OneTailed), design_(options.Design),
      relative_((type_ == atSingleMean || type_ == atSingleProportion) &&
                options.RelativeTolerance),
      scale_(type_ == atSingleProportion ? in.Proportion : std::fabs(options.Mean)) {
    const double tail = in.OneTailed ? in.Alpha : in.Alpha / 2;
    zA_ = NormalUpperQuantile(tail);
    zB_ = comparison_ ? NormalUpperQuantile(in.Beta) : 0.0;
    // A power equal to the tail, as typed (0.055 and 0.945 sum to 1 once rounded), makes the
    // two quantiles cancel; their separate roundings would leave a sum of about 1e-16 and
    // one respondent per group where none is needed.
    if (comparison_ && tail + in.Beta == 1)
        zB_ = -zA_;
}

namespace {

// A base size that is above 0 stays above 0: at the huge tolerances that the inverse
// question tries, the square underflows (or d * d overflows), and a base of 0 would make
// every correction vanish, as if a tolerance of 1e162 needed nobody at all.
double KeptPositive(double base, bool positive) {
    return base == 0 && positive ? std::numeric_limits<double>::denorm_min() : base;
}

} // namespace

double StandardChain::Group1Base(double d) const {
    d = Absolute(d);
    if (test_ == MeanTest::T)
        return TBase(d);
    switch (type_) {
    case atSingleMean: {
        const double t = std::fmax(zA_, 0.0) * sd_ / d;
        return KeptPositive(t * t, t > 0);
    }
    case atSingleProportion: {
        const double z = std::fmax(zA_, 0.0);
        if (z == 0)
            return 0.0; // at the tiniest tolerances d * d would vanish and leave 0 / 0
        return KeptPositive(z * z * (p1_ * (1 - p1_)) / (d * d), z > 0);
    }
    case atMeanDifference: {
        const double t = std::fmax(zA_ + zB_, 0.0) * sd_ / d;
        return KeptPositive((1 + 1 / ratio_) * t * t, t > 0);
    }
    case atProportionDifference: {
        const double k = ratio_;
        const double p2 = SecondProportion(p1_, d);
        const double pbar = (p1_ + k * p2) / (1 + k);
        const double null = zA_ * std::sqrt((1 + 1 / k) * pbar * (1 - pbar));
        const double alternative = zB_ * std::sqrt(p1_ * (1 - p1_) + p2 * (1 - p2) / k);
        const double t = std::fmax(null + alternative, 0.0) / d;
        const double n = KeptPositive(t * t, t > 0);
        if (!continuity_)
            return n;
        // n/4 (1 + sqrt(1 + 2c/n))^2 written so that n = 0 gives its limit c/2, exactly: the
        // square of a root would leave 10.000000000000002 for 10, one respondent too many.
        const double c = (1 + k) / (k * d);
        if (n == 0)
            return c / 2;
        const double s = std::sqrt(n) + std::sqrt(n + 2 * c);
        return s * s / 4;
    }
    }
    return 0.0;
}

double StandardChain::Correct(double n) const {
    if (design_.DesignEffect != 1)
        n *= design_.DesignEffect;
    if (smallPopulation_) {
        const double N = population_;
        if (std::isinf(n))
            n = N;
        else if (n != 0)
            // N - 1 first: with N = 1 a tiny n would vanish in n + N and leave 0 / 0.
            // The result is never above N; the bound holds whatever the rounding.
            n = std::fmin(N, n * N / (n + (N - 1)));
    }
    n = CorrectForClusterPopulation(n, design_);
    if (nonResponse_)
        n = n / response_;
    return n;
}

GroupSizes StandardChain::Sizes(double d) const {
    GroupSizes g;
    g.Groups = comparison_ ? 2 : 1;
    g.Base[0] = Group1Base(d);
    if (comparison_)
        g.Base[1] = ratio_ * g.Base[0];
    for (int i = 0; i < g.Groups; ++i) {
        g.Corrected[i] = Correct(g.Base[i]);
        g.Size[i] = Whole(g.Corrected[i]);
        if (design_.Clustered())
            g.Clusters[i] = WholeClusters(g.Corrected[i], design_);
    }
    return g;
}

double StandardChain::LargestSize(double d) const {
    const double n1 = Group1Base(d);
    const double first = Whole(Correct(n1));
    if (!comparison_)
        return first;
    return std::fmax(first, Whole(Correct(ratio_ * n1)));
}

} // namespace detail

const char* StandardInputsProblem(const SampleSizeInputs& inputs,
                                  const CorrectionSwitches& switches,
                                  const StandardOptions& options) {
    // The second proportion is a sum whose rounding decides whether it reaches 0 or 1.
    const ExtendedPrecisionGuard precision;
    if (const char* problem =
            detail::StandardProblemExceptTolerance(inputs, switches, options, true))
        return problem;
    return detail::StandardToleranceProblem(inputs, inputs.Tolerance);
}

GroupSizes StandardSampleSize(const SampleSizeInputs& inputs,
                              const CorrectionSwitches& switches,
                              const StandardOptions& options) {
    const ExtendedPrecisionGuard precision;
    if (const char* problem = StandardInputsProblem(inputs, switches, options))
        throw EngineError(problem);
    return detail::StandardChain(inputs, switches, options).Sizes(inputs.Tolerance);
}

GroupSizes ProgramSampleSize(const SampleSizeInputs& inputs,
                             const CorrectionSwitches& switches,
                             EngineListener* listener) {
    // Open over the rounding up too, which needs the 64-bit significand.
    const ExtendedPrecisionGuard precision;
    SampleSizeInputs ready = inputs;
    ready.Ready = true;
    SampleSizeTrace trace;
    GroupSizes g;
    DetermineSampleSize(ready, switches, g.Corrected[0], listener, &trace);
    g.Base[0] = trace.BaseSize;
    g.Size[0] = static_cast<double>(Ceiling(g.Corrected[0])) + 0.0;
    return g;
}

GroupSizes SampleSizeByMethod(SizeMethod method,
                              const SampleSizeInputs& inputs,
                              const CorrectionSwitches& switches,
                              const StandardOptions& options,
                              EngineListener* listener) {
    if (method == SizeMethod::Standard)
        return StandardSampleSize(inputs, switches, options);
    return ProgramSampleSize(inputs, switches, listener);
}

} // namespace tallymere
