// Hands the state's inputs to the engine.
#include "calculator/calculator_state.h"

// Copies the window's values field by field into a fresh struct at each call, without Mean and
// StepSize; DetermineSampleSize passes SampleSize as a separate argument.
tallymere::SampleSizeInputs SampleSizeInputsOf(const TCalculatorState& state) {
    tallymere::SampleSizeInputs in;
    in.AnalysisType = state.AnalysisType;
    in.Alpha = state.Alpha;
    in.Beta = state.Beta;
    in.Tolerance = state.Tolerance;
    in.StdDev = state.StdDev;
    in.Proportion = state.Proportion;
    in.OneTailed = state.OneTailed;
    in.CorrectExtremeProportions = state.CorrectExtremeProportions;
    in.PopulationSize = state.PopulationSize;
    // Already divided by 100 in speResponseChange: a shown 70 arrives as 0.7.
    in.ResponseRate = state.ResponseRate;
    in.Ready = state.Ready;
    return in;
}
