// Runs the steps of one recomputation in their fixed order.
#include "engine/sample_size.h"

#include "engine/base_sizes.h"
#include "engine/corrections.h"
#include "engine/number_text.h"
#include "engine/precision.h"

namespace tallymere {

// The names are string literals, so the pointer stays valid for the whole run; a value outside the
// four steps gives an empty string, not null.
const char* SizeStepName(SizeStep step) {
    switch (step) {
    case SizeStep::SmallSample:
        return "small-sample";
    case SizeStep::SmallPopulation:
        return "small-population";
    case SizeStep::NonResponse:
        return "non-response";
    case SizeStep::PopulationCap:
        return "population-cap";
    }
    return "";
}

namespace {

// Both entry points open the precision guard once, then come here.
double BaseSize(const SampleSizeInputs& in, EngineListener* listener) {
    switch (in.AnalysisType) {
    case atSingleMean:
        return SingleMeanSampleSize(in.OneTailed, in.StdDev, in.Alpha, in.Tolerance, listener);
    case atMeanDifference:
        return MeanDifferenceSampleSize(
            in.OneTailed, in.StdDev, in.Alpha, in.Beta, in.Tolerance, listener);
    case atSingleProportion:
        return SingleProportionSampleSize(in.OneTailed,
                                          in.CorrectExtremeProportions,
                                          in.Alpha,
                                          in.Proportion,
                                          in.Tolerance,
                                          listener);
    case atProportionDifference:
        return ProportionDifferenceSampleSize(
            in.OneTailed, in.Alpha, in.Beta, in.Proportion, in.Tolerance, listener);
    }
    // Reached for an analysis type outside the four cases; the switch has no default.
    return 0.0;
}

} // namespace

double BaseSampleSize(const SampleSizeInputs& in, EngineListener* listener) {
    const ExtendedPrecisionGuard precision;
    return BaseSize(in, listener);
}

std::optional<std::string> DetermineSampleSize(const SampleSizeInputs& in,
                                               const CorrectionSwitches& switches,
                                               double& sampleSize,
                                               EngineListener* listener,
                                               SampleSizeTrace* trace) {
    // Opened before sampleSize is first written, so a refusal leaves the caller's value untouched,
    // and held to the return so that the rounding up in FormatCeiling runs under it too.
    const ExtendedPrecisionGuard precision;
    sampleSize = BaseSize(in, listener);
    // Filled in before the Ready test: a trace that is used again must not keep the step count of
    // an earlier run when only the base size is wanted.
    if (trace) {
        trace->BaseSize = sampleSize;
        trace->StepCount = 0;
    }
    if (!in.Ready)
        return std::nullopt;

    // Captures by reference, so each call stores the size as it stands after the step just taken.
    // At most four calls are made per run, which is what the Steps array holds.
    auto record = [&](SizeStep kind) {
        if (trace)
            trace->Steps[trace->StepCount++] = {kind, sampleSize};
    };
    if (switches.SmallSample) {
        sampleSize = KupperHafnerCorrection(sampleSize);
        record(SizeStep::SmallSample);
    }
    if (switches.SmallPopulation) {
        sampleSize = SmallPopulationCorrection(sampleSize, in.PopulationSize);
        record(SizeStep::SmallPopulation);
    }
    // Comes after the population correction, so the result can rise above the population again;
    // the cap below then bounds it.
    if (switches.NonResponse) {
        sampleSize = NonResponseCorrection(sampleSize, in.ResponseRate);
        record(SizeStep::NonResponse);
    }
    // Applies whether or not the small-population switch is on: with a population of 500, a size
    // of 620 becomes 500. The negated comparison is also true for a NaN size, which is thus
    // replaced by the population size.
    if (!(in.PopulationSize >= sampleSize)) {
        sampleSize = in.PopulationSize;
        record(SizeStep::PopulationCap);
    }
    return FormatCeiling(sampleSize);
}

} // namespace tallymere
