// The calculator's inputs, flags and last result, as the window holds them.
#pragma once

#include "engine/analysis_type.h"
#include "engine/sample_size.h"

#include <cstdint>

// One per window, zero-filled until the start-up sets the defaults.
struct TCalculatorState {
    TAnalysisType AnalysisType = atSingleMean;
    double SampleSize = 0;
    double Alpha = 0;
    double Beta = 0;
    double Tolerance = 0;
    double ResponseRate = 0; // a fraction: the percentage shown / 100
    double Mean = 0;         // shown and reported, used in no formula
    double StdDev = 0;
    double Proportion = 0;
    std::int32_t PopulationSize = 0;
    bool Ready = false; // false while the window is being set up
    bool OneTailed = false;
    bool CorrectExtremeProportions = false;
    double StepSize = 0; // of the float fields' up/down buttons
};

// The part of the state that the engine computes from.
tallymere::SampleSizeInputs SampleSizeInputsOf(const TCalculatorState& state);
