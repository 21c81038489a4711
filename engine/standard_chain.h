// Inside the engine: the standard method with its quantiles worked out once, for repeated
// evaluation.
#pragma once

#include "engine/standard_method.h"

namespace tallymere::detail {

// The second proportion of the comparison: p - d above 0.5, else p + d.
inline double SecondProportion(double p, double d) {
    return p > 0.5 ? p - d : p + d;
}

// StandardInputsProblem without the tolerance (which the inverse questions search for), and
// without beta where the power is what is asked.
const char* StandardProblemExceptTolerance(const SampleSizeInputs& in,
                                           const CorrectionSwitches& switches,
                                           const StandardOptions& options,
                                           bool needBeta);
const char* StandardToleranceProblem(const SampleSizeInputs& in, double tolerance);

// The standard sizes as functions of the tolerance, for inputs already checked.
class StandardChain {
  public:
    StandardChain(const SampleSizeInputs& in,
                  const CorrectionSwitches& switches,
                  const StandardOptions& options);

    GroupSizes Sizes(double tolerance) const;
    // The larger group's whole size: what SolveTolerance holds to the sample size.
    double LargestSize(double tolerance) const;

    double Group1Base(double tolerance) const;
    double Correct(double n) const;

    double ZAlpha() const { return zA_; }
    double ZBeta() const { return zB_; }
    double Ratio() const { return ratio_; }

  private:
    TAnalysisType type_;
    bool comparison_;
    double sd_, p1_, ratio_;
    bool continuity_;
    bool smallPopulation_;
    double population_;
    bool nonResponse_;
    double response_;
    double zA_ = 0, zB_ = 0;
};

} // namespace tallymere::detail
