// Sweeps one input of the calculator's inputs through the engine, point by point.
#include "explore/explore_series.h"

#include "engine/engine_error.h"
#include "engine/extended.h"
#include "engine/number_text.h"
#include "engine/precision.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tallymere {

namespace {

struct Interval {
    double Lo;
    double Hi;
};

// Where the input may lie: the calculator's bounds, and for two proportions
// the tolerance below the proportion, since otherwise there is no second one.
Interval Domain(const SampleSizeInputs& in, ExploreAxis axis) {
    const bool proportions = in.AnalysisType == atProportionDifference;
    switch (axis) {
    case ExploreAxis::Tolerance:
        return {0.01, proportions ? std::min(10000.0, std::nextafter(in.Proportion, 0.0)) : 10000};
    case ExploreAxis::StdDev:
        return {0.001, 2147483647};
    case ExploreAxis::Proportion:
        return {proportions ? std::max(0.01, std::nextafter(in.Tolerance, 1.0)) : 0.01, 0.99};
    case ExploreAxis::Alpha:
        return {0.001, 1};
    case ExploreAxis::Power:
        return {0, 0.999};
    case ExploreAxis::PopulationSize:
        return {1, 1000000};
    case ExploreAxis::ResponseRate:
        return {1, 100};
    }
    return {0, 0};
}

// The part of the domain worth looking at around the current value c.
Interval Around(double c, ExploreAxis axis) {
    switch (axis) {
    case ExploreAxis::Tolerance:
    case ExploreAxis::StdDev:
        return {c / 2, c * 2};
    case ExploreAxis::Proportion:
        return {0, 1};
    case ExploreAxis::Alpha:
        return {0, std::max(0.2, std::min(1.0, c * 2))};
    case ExploreAxis::Power:
        return {std::min(0.5, c), std::max(0.99, c)};
    case ExploreAxis::PopulationSize:
        return {c / 100, c * 100};
    case ExploreAxis::ResponseRate:
        return {std::floor(c / 2), 100};
    }
    return {0, 0};
}

// What the calculator holds when value's 15-digit decimal is typed into a float field: the
// extended value read from the text, rounded to double.
double AsTyped(double value) {
    const std::optional<Extended> typed = ParseFloat(FormatFloat(value, ntGeneral, 15, 0, '.'), '.');
    return typed ? static_cast<double>(*typed) : value;
}

bool IsWholeNumberAxis(ExploreAxis axis) {
    return axis == ExploreAxis::PopulationSize || axis == ExploreAxis::ResponseRate;
}

} // namespace

std::string AxisTitle(ExploreAxis axis) {
    switch (axis) {
    case ExploreAxis::Tolerance:
        return "Tolerance";
    case ExploreAxis::StdDev:
        return "Standard deviation";
    case ExploreAxis::Proportion:
        return "Proportion";
    case ExploreAxis::Alpha:
        return "Alpha";
    case ExploreAxis::Power:
        return "Power (1 - beta)";
    case ExploreAxis::PopulationSize:
        return "Population size";
    case ExploreAxis::ResponseRate:
        return "Response %";
    }
    return {};
}

bool AxisApplies(ExploreAxis axis, TAnalysisType type) {
    const bool means = type == atSingleMean || type == atMeanDifference;
    const bool comparison = type == atMeanDifference || type == atProportionDifference;
    switch (axis) {
    case ExploreAxis::StdDev:
        return means;
    case ExploreAxis::Proportion:
        return !means;
    case ExploreAxis::Power:
        return comparison;
    default:
        return true;
    }
}

bool AxisIsLogarithmic(ExploreAxis axis) {
    return axis == ExploreAxis::PopulationSize;
}

double AxisValue(const SampleSizeInputs& in, ExploreAxis axis) {
    switch (axis) {
    case ExploreAxis::Tolerance:
        return in.Tolerance;
    case ExploreAxis::StdDev:
        return in.StdDev;
    case ExploreAxis::Proportion:
        return in.Proportion;
    case ExploreAxis::Alpha:
        return in.Alpha;
    case ExploreAxis::Power:
        return 1 - in.Beta;
    case ExploreAxis::PopulationSize:
        return in.PopulationSize;
    case ExploreAxis::ResponseRate:
        return std::nearbyint(in.ResponseRate * 100);
    }
    return 0;
}

SampleSizeInputs WithAxisValue(SampleSizeInputs in, ExploreAxis axis, double x) {
    const Interval domain = Domain(in, axis);
    x = std::clamp(x, domain.Lo, std::max(domain.Lo, domain.Hi));
    switch (axis) {
    case ExploreAxis::Tolerance:
        in.Tolerance = x;
        break;
    case ExploreAxis::StdDev:
        in.StdDev = x;
        break;
    case ExploreAxis::Proportion:
        in.Proportion = x;
        break;
    case ExploreAxis::Alpha:
        in.Alpha = x;
        break;
    case ExploreAxis::Power:
        // Beta as a person types it for this power: the binary 1 - x lies a unit in the
        // last place from that decimal, and at a jump of the critical value that is a
        // respondent more or less.
        in.Beta = AsTyped(1 - x);
        break;
    case ExploreAxis::PopulationSize:
        in.PopulationSize = static_cast<std::int32_t>(std::nearbyint(x));
        break;
    case ExploreAxis::ResponseRate:
        // As the calculator stores its percentage: the quotient in extended
        // precision, then rounded to double.
        in.ResponseRate = static_cast<double>(Extended(std::nearbyint(x)) / 100);
        break;
    }
    return in;
}

std::vector<double> AxisRange(const SampleSizeInputs& in, ExploreAxis axis, int count) {
    const Interval domain = Domain(in, axis);
    if (!(domain.Lo <= domain.Hi))
        return {};
    const double current = AxisValue(in, axis);
    const Interval around = Around(std::clamp(current, domain.Lo, domain.Hi), axis);
    const double lo = std::max(domain.Lo, around.Lo);
    const double hi = std::min(domain.Hi, around.Hi);
    if (!(lo <= hi))
        return {};

    std::vector<double> xs;
    xs.reserve(static_cast<std::size_t>(count) + 1);
    const bool logarithmic = AxisIsLogarithmic(axis);
    const bool whole = IsWholeNumberAxis(axis);
    const int steps = std::max(1, count - 1);
    const double step = (hi - lo) / steps;
    for (int i = 0; i <= steps; ++i) {
        double x = logarithmic ? lo * std::pow(hi / lo, double(i) / steps) : lo + i * step;
        if (i == steps)
            x = hi; // exactly, whatever the rounding on the way
        if (whole)
            x = std::nearbyint(x);
        // Rounding must not carry an end past the domain (a tolerance just
        // below the proportion would become the proportion itself).
        // Stepping leaves binary noise (0.16399999999999998 for 0.164) that would
        // reach the exported table; every size is computed at the value written there.
        if (const double clean = RoundSignificant(x, 15); clean >= lo && clean <= hi)
            x = clean;
        xs.push_back(x);
    }
    if (current >= lo && current <= hi)
        xs.push_back(current);
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    return xs;
}

std::optional<double> LabelSampleSize(const ExploreInputs& in) {
    // The engine would answer 1 and tell its listener; there is no size here.
    if (in.Inputs.AnalysisType == atProportionDifference &&
        in.Inputs.Tolerance >= in.Inputs.Proportion)
        return std::nullopt;
    try {
        return ProgramSampleSize(in.Inputs, in.Switches, nullptr).Size[0];
    } catch (const PrecisionRefusal&) {
        throw; // no figure at all, not a gap in the line
    } catch (const EngineError&) {
        return std::nullopt;
    }
}

std::optional<std::array<double, 2>> StandardGroupSizes(const ExploreInputs& in,
                                                        const StandardOptions& options) {
    if (StandardInputsProblem(in.Inputs, in.Switches, options))
        return std::nullopt;
    try {
        return StandardSampleSize(in.Inputs, in.Switches, options).Size;
    } catch (const PrecisionRefusal&) {
        throw;
    } catch (const EngineError&) {
        return std::nullopt;
    }
}

ExploreSeries ComputeSeries(const ExploreInputs& in,
                            const StandardOptions& options,
                            ExploreAxis axis,
                            int count) {
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    // Over the whole series: the axis's steps and roundings are computed as well as the sizes.
    const ExtendedPrecisionGuard precision;
    ExploreSeries series;
    series.Axis = axis;
    series.Comparison = in.Inputs.AnalysisType == atMeanDifference ||
                        in.Inputs.AnalysisType == atProportionDifference;
    series.X = AxisRange(in.Inputs, axis, count);
    const std::size_t rows = series.X.size();
    series.Program.reserve(rows);
    if (series.Comparison) {
        series.Group1.reserve(rows);
        series.Group2.reserve(rows);
    }
    const double current = AxisValue(in.Inputs, axis);
    for (std::size_t i = 0; i < rows; ++i) {
        const double x = series.X[i];
        // The calculator's own row takes its inputs as they are, not rebuilt
        // from x: 1 - (1 - beta) need not give beta back.
        const bool own = x == current;
        if (own)
            series.Current = i;
        const ExploreInputs at =
            own ? in : ExploreInputs{WithAxisValue(in.Inputs, axis, x), in.Switches, {}};
        series.Program.push_back(LabelSampleSize(at).value_or(kNone));
        if (series.Comparison) {
            const auto groups = StandardGroupSizes(at, options);
            series.Group1.push_back(groups ? (*groups)[0] : kNone);
            series.Group2.push_back(groups ? (*groups)[1] : kNone);
        }
    }
    return series;
}

} // namespace tallymere
