// The standard method's survey design, t test and relative tolerance: their checks and chain steps.
#include "engine/standard_chain.h"

#include <cmath>
#include <limits>

namespace tallymere::detail {
namespace {

bool IsMeans(TAnalysisType type) {
    return type == atSingleMean || type == atMeanDifference;
}

bool IsSingle(TAnalysisType type) {
    return type == atSingleMean || type == atSingleProportion;
}

} // namespace

// Returns the first problem found, the survey design's own checks coming first.
const char* StandardDesignProblem(const SampleSizeInputs& in,
                                  const CorrectionSwitches& switches,
                                  const StandardOptions& options) {
    if (const char* problem = SurveyDesignProblem(options.Design))
        return problem;
    if (options.Design.ClustersInPopulation != 0 && switches.SmallPopulation)
        return "The number of clusters in the population and the small-population correction "
               "both correct for a finite population: use one of them.";
    if (options.Test == MeanTest::T && !IsMeans(in.AnalysisType))
        return "The t test applies to means only.";
    if (options.RelativeTolerance) {
        if (!IsSingle(in.AnalysisType))
            return "A relative tolerance applies to the single mean and the single proportion "
                   "only.";
        // The mean scales the tolerance, so 0 would leave an absolute tolerance of 0. NaN passes
        // the comparison with 0 and is caught by isfinite.
        if (in.AnalysisType == atSingleMean && !(options.Mean != 0 && std::isfinite(options.Mean)))
            return "A relative tolerance needs a mean other than 0.";
    }
    return nullptr;
}

// Takes d as an absolute tolerance; Group1Base has already converted a relative one.
double StandardChain::TBase(double d) const {
    if (type_ == atSingleMean)
        return TSingleMeanSize(oneTailed_ ? alpha_ : alpha_ / 2, sd_, d);
    // Without the floor at 0, squaring would turn a negative quantile sum into a positive size.
    // With quantiles 1.96 and 0.84, sd 10, d 5 and ratio 1, t is 5.6 and zSize 62.72.
    const double t = std::fmax(zA_ + zB_, 0.0) * sd_ / d;
    const double zSize = (1 + 1 / ratio_) * t * t;
    return TMeanDifferenceSize(alpha_, beta_, oneTailed_, sd_, d, ratio_, zSize);
}

double StandardChain::Whole(double corrected) const {
    if (design_.Clustered())
        return IndividualsInClusters(WholeClusters(corrected, design_), design_);
    return std::ceil(corrected);
}

// Undoes the steps of Correct in reverse order, so a change to one needs the matching change in
// the other.
double StandardChain::Uncorrect(double m) const {
    double c = m;
    // Only full clusters fit within m: 50 with clusters of 20 counts as 2 clusters.
    if (design_.Clustered())
        c = IndividualsInClusters(std::floor(m / design_.ClusterSize), design_);
    if (nonResponse_)
        c *= response_;
    c = UndoClusterPopulation(c, design_);
    if (smallPopulation_) {
        const double N = population_;
        // Correct never brings a size above N at this step, so every base fits; this also keeps
        // the divisor below above 0.
        if (c >= N)
            return std::numeric_limits<double>::infinity();
        // Solves c = n * N / (n + N - 1) for n: with N = 1000, c = 200 gives 249.75.
        c = c * (N - 1) / (N - c);
    }
    if (design_.DesignEffect != 1)
        c /= design_.DesignEffect;
    return c;
}

} // namespace tallymere::detail
