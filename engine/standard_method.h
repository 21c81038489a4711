// The standard per-group sample sizes beside the program's own: exact normal quantiles, in double.
#pragma once

#include "engine/sample_size.h"
#include "engine/survey_design.h"
#include "engine/t_sizes.h"

#include <array>
#include <cstdint>

namespace tallymere {

// Every function of this header that computes runs under ExtendedPrecisionGuard, whatever the
// caller's floating-point setting, and throws its PrecisionRefusal where that cannot be had.

// The exact standard normal distribution (Boost.Math), in double.
// NormalCdf: Phi(z); -inf gives 0, +inf gives 1, NaN gives NaN.
// NormalQuantile: the z with Phi(z) = p; 0 gives -inf, 1 gives +inf, outside [0, 1] or NaN
// gives NaN.
// NormalUpperQuantile: NormalQuantile(1 - q), computed from q itself so that a tiny q keeps
// its digits; 0 gives +inf, 1 gives -inf.
double NormalCdf(double z);
double NormalQuantile(double p);
double NormalUpperQuantile(double q);

// Which sizes a figure belongs to: the program's own formulas (the window's label), or the
// standard per-group sizes of two independent samples that other planning tools give.
enum class SizeMethod : std::uint8_t { Program, Standard };

// "program", "standard".
const char* SizeMethodName(SizeMethod method);

// What only the standard method takes.
struct StandardOptions {
    // The comparisons' two settings, the rest as set; kept short for the many callers.
    StandardOptions(double ratio = 1.0, bool continuityCorrection = false)
        : Ratio(ratio), ContinuityCorrection(continuityCorrection) {}

    double Ratio = 1.0;                // allocation k = n2 / n1 of the comparisons; > 0
    bool ContinuityCorrection = false; // Fleiss's correction of the two proportions
    MeanTest Test = MeanTest::Z;       // the means: z, or the exact t sizes (t_sizes.h)
    SurveyDesign Design;               // design effect and clusters (survey_design.h)
    // The single values: the tolerance is a fraction of the proportion, or of |Mean|.
    bool RelativeTolerance = false;
    double Mean = 0;
};

// The sizes of one computation. Single values and the program's method have one group
// (index 0); the standard comparisons have two. Entries past Groups are 0.
struct GroupSizes {
    int Groups = 1;
    std::array<double, 2> Base{};      // the formula's real size (with the continuity correction)
    std::array<double, 2> Corrected{}; // after the switched-on corrections, before rounding up
    std::array<double, 2> Size{};      // whole numbers: Corrected rounded up, group by group
    std::array<double, 2> Clusters{};  // whole clusters of a clustered design, else 0

    // Rounded above 2^53; FormatWholeSum writes the exact total.
    double Total() const { return Size[0] + Size[1]; }
    double Largest() const { return Size[0] > Size[1] ? Size[0] : Size[1]; }
};

// The standard method, in double, with zA = NormalUpperQuantile(alpha / 2) two-tailed or
// NormalUpperQuantile(alpha) one-tailed, and zB = NormalUpperQuantile(beta); d the tolerance:
//   atSingleMean            (zA sd / d)^2
//   atSingleProportion      zA^2 p (1 - p) / d^2 (no clamp of extreme proportions)
//   atMeanDifference        n1 = (1 + 1/k) sd^2 (zA + zB)^2 / d^2,  n2 = k n1
//   atProportionDifference  p1 = the proportion, p2 = p1 - d when p1 > 0.5, else p1 + d,
//                           pbar = (p1 + k p2) / (1 + k),
//                           n1 = [zA sqrt((1 + 1/k) pbar (1 - pbar))
//                                 + zB sqrt(p1 (1 - p1) + p2 (1 - p2) / k)]^2 / d^2,
//                           with the continuity correction n1 = n1/4 (1 + sqrt(1 + 2 (1 + k) /
//                           (k n1 d)))^2; n2 = k n1.
// A z sum (or bracket) below 0 counts as 0: every size reaches so small a power. A power equal
// to the tail (tail + beta rounds to 1: power 0.055 with alpha 0.11 two-tailed) takes zB = -zA,
// as the decimals typed mean; with the continuity correction a bracket of 0 gives exactly
// (1 + k) / (2 k d).
// With options.Test t the means take the exact t sizes of t_sizes.h instead: the single mean
// TSingleMeanSize, the comparison n1 = TMeanDifferenceSize (n2 = k n1 as before). With
// options.RelativeTolerance the single values read d as the fraction r of the proportion
// (d = r p) or of the mean (d = r |Mean|).
// Then, per group and where switched on: the design effect n D; small population
// n N / (n + N - 1) or, for clusters, the clusters in the population
// (CorrectForClusterPopulation); then non-response n / r; each group is rounded up on its
// own at the end, to whole clusters and the individuals they hold when clustered. The small-sample
// correction, the clamp of extreme proportions, Ready and the cap at the population size
// belong to the program's method and are not applied; a size may exceed the population once
// non-response is added (the people to contact). Ratio and ContinuityCorrection are read
// only by the comparisons and the two proportions.
//
// Inputs it takes: alpha in (0, 1]; beta in (0, 1] (comparisons); tolerance > 0; sd >= 0
// (means); proportion in (0, 1) and, for the comparison, the second proportion in (0, 1);
// ratio > 0 (comparisons); population >= 1 with the small-population correction; response
// rate in (0, 1] with the non-response correction; all finite; a design that
// SurveyDesignProblem accepts, and not a number of clusters in the population together with
// the small-population correction (both would correct for the same finite population); the
// t test for means only; a relative tolerance for single values only, with a mean other
// than 0.
// StandardInputsProblem returns the sentence that says what is wrong, for the user, or
// nullptr when the inputs are fine; StandardSampleSize throws EngineError with that sentence.
const char* StandardInputsProblem(const SampleSizeInputs& inputs,
                                  const CorrectionSwitches& switches,
                                  const StandardOptions& options);
GroupSizes StandardSampleSize(const SampleSizeInputs& inputs,
                              const CorrectionSwitches& switches,
                              const StandardOptions& options);

// The program's method in the same shape: one group, Base the base size, Corrected the
// corrected and capped size, Size the label's number. Ready is taken as set; messages
// ("Tolerance value exceeds proportion value.") go to the listener, and a correction that
// divides by zero throws EngineError, exactly as DetermineSampleSize does.
GroupSizes ProgramSampleSize(const SampleSizeInputs& inputs,
                             const CorrectionSwitches& switches,
                             EngineListener* listener = nullptr);

// Either of the two above; the program's method ignores options.
GroupSizes SampleSizeByMethod(SizeMethod method,
                              const SampleSizeInputs& inputs,
                              const CorrectionSwitches& switches,
                              const StandardOptions& options,
                              EngineListener* listener = nullptr);

} // namespace tallymere
