// The engine's inputs as the calculator window holds them right after start-up.
#pragma once

#include "engine/sample_size.h"

namespace tallymere::test {

// The window's start-up values for the analysis type (116 for a single mean).
inline SampleSizeInputs StartUpInputs(TAnalysisType type = atSingleMean) {
    SampleSizeInputs in;
    in.AnalysisType = type;
    in.Alpha = 0.05;
    in.Beta = 0.2;
    in.Tolerance = 0.3;
    in.StdDev = 1.5;
    in.Proportion = 0.5;
    in.CorrectExtremeProportions = true;
    in.PopulationSize = 10000;
    in.ResponseRate = 70 / 100.0;
    in.Ready = true;
    return in;
}

// Small sample and small population on, non-response off.
constexpr CorrectionSwitches kStartUpSwitches{true, true, false};

} // namespace tallymere::test
