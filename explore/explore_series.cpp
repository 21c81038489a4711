// Sweeps one input of the calculator's inputs through the engine, point by point.
#include "explore/explore_series.h"

#include "engine/engine_error.h"
#include "engine/extended.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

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
        in.Beta = 1 - x;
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
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        double x = logarithmic ? lo * std::pow(hi / lo, t) : lo + (hi - lo) * t;
        if (i == steps)
            x = hi; // exactly, whatever the rounding on the way
        if (whole)
            x = std::nearbyint(x);
        xs.push_back(x);
    }
    if (current >= lo && current <= hi)
        xs.push_back(current);
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    return xs;
}

std::optional<double> ProgramSampleSize(const ExploreInputs& in) {
    SampleSizeInputs inputs = in.Inputs;
    inputs.Ready = true;
    // The engine would answer 1 with a message box here; there is no size.
    if (inputs.AnalysisType == atProportionDifference && inputs.Tolerance >= inputs.Proportion)
        return std::nullopt;
    try {
        double size = 0;
        const std::optional<std::string> shown =
            DetermineSampleSize(inputs, in.Switches, size, nullptr);
        if (!shown)
            return std::nullopt;
        // The label's own text, read back: exact for every whole number it can hold.
        return std::strtod(shown->c_str(), nullptr);
    } catch (const EngineError&) {
        return std::nullopt;
    }
}

ExploreSeries ComputeSeries(const ExploreInputs& in, ExploreAxis axis, int count) {
    ExploreSeries series;
    series.Axis = axis;
    const double current = AxisValue(in.Inputs, axis);
    if (const auto size = ProgramSampleSize(in))
        series.Current = ExplorePoint{current, *size};

    const std::vector<double> xs = AxisRange(in.Inputs, axis, count);
    series.Points.reserve(xs.size());
    for (const double x : xs) {
        if (x == current) {
            // The calculator's own inputs, not rebuilt from x: 1 - (1 - beta)
            // need not give beta back.
            if (series.Current)
                series.Points.push_back(*series.Current);
            continue;
        }
        ExploreInputs at{WithAxisValue(in.Inputs, axis, x), in.Switches};
        if (const auto size = ProgramSampleSize(at))
            series.Points.push_back({x, *size});
    }
    return series;
}

} // namespace tallymere
