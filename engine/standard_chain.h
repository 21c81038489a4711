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

// What is wrong with the survey design, the test or the relative tolerance for these
// inputs, or nullptr (standard_design.cpp).
const char* StandardDesignProblem(const SampleSizeInputs& in,
                                  const CorrectionSwitches& switches,
                                  const StandardOptions& options);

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
    // The whole size of a corrected one: up to whole clusters when clustered.
    double Whole(double corrected) const;
    // The largest base size of one group whose whole size is at most m, the corrections and
    // the design effect undone; infinite once a population bounds every size.
    double Uncorrect(double m) const;

    double ZAlpha() const { return zA_; }
    double ZBeta() const { return zB_; }
    double Ratio() const { return ratio_; }
    MeanTest Test() const { return test_; }
    // The tolerance as the formulas take it: a relative one times its proportion or mean.
    double Absolute(double tolerance) const { return relative_ ? tolerance * scale_ : tolerance; }

  private:
    double TBase(double d) const; // the exact t sizes of the means

    TAnalysisType type_;
    bool comparison_;
    double sd_, p1_, ratio_;
    bool continuity_;
    bool smallPopulation_;
    double population_;
    bool nonResponse_;
    double response_;
    double zA_ = 0, zB_ = 0;
    MeanTest test_;
    double alpha_, beta_;
    bool oneTailed_;
    SurveyDesign design_;
    bool relative_;
    double scale_;
};

} // namespace tallymere::detail
