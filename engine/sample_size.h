// The whole sample-size computation: base size, corrections, cap and shown text.
#pragma once

#include "engine/analysis_type.h"
#include "engine/engine_listener.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tallymere {

// The inputs, as the calculator state holds them.
struct SampleSizeInputs {
    TAnalysisType AnalysisType = atSingleMean;
    double Alpha = 0;
    double Beta = 0;
    double Tolerance = 0;
    double StdDev = 0;
    double Proportion = 0;
    bool OneTailed = false;
    bool CorrectExtremeProportions = false;
    std::int32_t PopulationSize = 0;
    double ResponseRate = 0; // a fraction: 70 % is the double nearest 0.7
    bool Ready = false;      // false: base size only, nothing shown
};

// The three switches that are read from the window's check boxes.
struct CorrectionSwitches {
    bool SmallSample = false; // checked and enabled
    bool SmallPopulation = false;
    bool NonResponse = false;
};

enum class SizeStep : std::uint8_t { SmallSample, SmallPopulation, NonResponse, PopulationCap };

// Stable English names of the steps ("small-sample", ...), for tools.
const char* SizeStepName(SizeStep step);

// What a computation went through, for those who want to show it.
struct SampleSizeTrace {
    struct Step {
        SizeStep Kind;
        double Size;
    };
    double BaseSize = 0;
    int StepCount = 0;
    std::array<Step, 4> Steps{};
};

// The base size of the inputs' type of analysis. An analysis type outside
// the four gives 0. Runs in extended precision, rounding to nearest, whatever the
// caller's floating-point setting; throws PrecisionRefusal where that is not to be had.
double BaseSampleSize(const SampleSizeInputs& in, EngineListener* listener = nullptr);

// Computes into sampleSize: the base size; then, when in.Ready, the switched-on
// corrections (small sample, small population, non-response, in this order)
// and the cap at the population size. Returns the text to show (the ceiling
// of sampleSize as a whole decimal number) when Ready, else nothing.
// A correction that divides by zero throws EngineError; sampleSize then keeps
// what the steps before it stored. Where extended precision is not to be had
// (ExtendedPrecisionGuard) it throws before storing anything.
std::optional<std::string> DetermineSampleSize(const SampleSizeInputs& in,
                                               const CorrectionSwitches& switches,
                                               double& sampleSize,
                                               EngineListener* listener = nullptr,
                                               SampleSizeTrace* trace = nullptr);

} // namespace tallymere
