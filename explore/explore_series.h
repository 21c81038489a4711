// The Explore chart's data: sample sizes over a range of one input, around the calculator's inputs.
#pragma once

#include "engine/standard_method.h"
#include "explore/explore_inputs.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tallymere {

// The inputs the horizontal axis can sweep.
enum class ExploreAxis : std::uint8_t {
    Tolerance,
    StdDev,
    Proportion,
    Alpha,
    Power, // 1 - beta
    PopulationSize,
    ResponseRate, // in percent, whole numbers as the calculator takes it
};

inline constexpr ExploreAxis kExploreAxes[] = {ExploreAxis::Tolerance,
                                               ExploreAxis::StdDev,
                                               ExploreAxis::Proportion,
                                               ExploreAxis::Alpha,
                                               ExploreAxis::Power,
                                               ExploreAxis::PopulationSize,
                                               ExploreAxis::ResponseRate};

// The axis as a person reads it ("Tolerance", "Power (1 - beta)", ...).
std::string AxisTitle(ExploreAxis axis);

// Whether the input takes part in the analysis: the standard deviation for
// means, the proportion for proportions, power for comparisons; the rest
// always (the population size at least caps the size).
bool AxisApplies(ExploreAxis axis, TAnalysisType type);

// Population sizes span orders of magnitude and are drawn on a log scale.
bool AxisIsLogarithmic(ExploreAxis axis);

// The input's value in the axis's unit, and the inputs with it replaced
// (held to the range the calculator keeps). A power x sets beta to what the
// calculator holds when 1 - x is typed as a decimal of 15 digits.
double AxisValue(const SampleSizeInputs& in, ExploreAxis axis);
SampleSizeInputs WithAxisValue(SampleSizeInputs in, ExploreAxis axis, double x);

// The values the chart sweeps: a range around the current value, held to
// where the analysis is defined, ascending, with the current value itself
// among them when it lies inside. At most about `count` values.
std::vector<double> AxisRange(const SampleSizeInputs& in, ExploreAxis axis, int count = 201);

// The number the calculator's label shows for these inputs (the program's
// method), or nothing where a correction cannot be computed (a population or
// response rate of 0) or the two proportions cannot be told apart (tolerance
// at or above the proportion).
std::optional<double> LabelSampleSize(const ExploreInputs& in);

// The standard method's two group sizes, or nothing where it cannot compute.
std::optional<std::array<double, 2>> StandardGroupSizes(const ExploreInputs& in,
                                                        const StandardOptions& options);

// The chart's data: one row per swept value. A size that cannot be computed
// there is NaN. The standard method's groups are given for the comparisons
// only; for single values the two methods differ in the corrections and the
// critical values alone, and the chart keeps to the calculator's number.
struct ExploreSeries {
    ExploreAxis Axis = ExploreAxis::Tolerance;
    bool Comparison = false;
    std::vector<double> X;
    std::vector<double> Program; // the program's method: the label's number
    std::vector<double> Group1;  // the standard method, comparisons only
    std::vector<double> Group2;
    // The row of the calculator's own inputs, when the value lies in the range.
    std::optional<std::size_t> Current;
};

// Runs under ExtendedPrecisionGuard and lets its PrecisionRefusal through: then there is no
// series at all.
ExploreSeries ComputeSeries(const ExploreInputs& in,
                            const StandardOptions& options,
                            ExploreAxis axis,
                            int count = 201);

} // namespace tallymere
