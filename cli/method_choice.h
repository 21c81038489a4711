// Which sizes to give (the program's or the standard ones) and which question to answer, as options
// and batch cells.
#pragma once

#include "cli/scenario.h"
#include "engine/standard_method.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallymere::cli {

enum class SolveFor : std::uint8_t { None, Tolerance, Power };

// What the options beside the window's inputs ask for. Everything but the method and the
// question is empty unless given, since each is refused where it does not apply.
struct MethodChoice {
    SizeMethod Method = SizeMethod::Program;
    std::optional<double> Ratio;
    std::optional<bool> ContinuityCorrection;
    SolveFor Solve = SolveFor::None;
    std::optional<std::int64_t> SampleSize;
    // The survey design and the test of the standard method.
    std::optional<MeanTest> Test;
    std::optional<double> DesignEffect;
    std::optional<std::int64_t> ClusterSize;
    std::optional<double> Icc;
    std::optional<double> ClusterSizeCv;
    std::optional<std::int64_t> ClustersInPopulation;
    std::optional<double> RelativeTolerance; // replaces the tolerance of the single values

    // The window's own computation, printed exactly as before these options existed.
    bool IsPlainProgram() const { return Method == SizeMethod::Program && Solve == SolveFor::None; }
    // Whether any survey option is given: the results then say what they used.
    bool UsesSurvey() const {
        return Test || DesignEffect || ClusterSize || Icc || ClusterSizeCv ||
               ClustersInPopulation || RelativeTolerance;
    }
    // The design effect given, or from the clusters, or 1.
    double DesignEffectUsed() const;
    // Everything but the mean, which the scenario holds (see ToMethodCall).
    StandardOptions Options() const;
};

enum class MethodInputId : std::uint8_t {
    Method,
    Ratio,
    ContinuityCorrection,
    Solve,
    SampleSize,
    Test,
    DesignEffect,
    ClusterSize,
    Icc,
    ClusterSizeCv,
    ClustersInPopulation,
    RelativeTolerance,
};
inline constexpr int kMethodInputCount = 12;

const std::array<MethodInputId, kMethodInputCount>& AllMethodInputs();

// The option's name without dashes, also its batch column: "method", "ratio",
// "continuity-correction", "solve", "sample-size", "test", "design-effect", ...
std::string_view MethodInputName(MethodInputId id);
std::optional<MethodInputId> FindMethodInput(std::string_view name);

// The option's value name and help line.
std::string_view MethodInputValueName(MethodInputId id);
std::string MethodInputHelp(MethodInputId id);

// Converts text into choice; on failure choice is left alone and the reason comes back in
// the form of ConvertInput's: "'0' is out of range (0.01 to 100)".
std::optional<std::string>
ConvertMethodInput(MethodInputId id, std::string_view text, MethodChoice& choice);

// Why the choice does not fit the scenario, as a sentence naming the options: a ratio or
// continuity correction outside the standard comparisons, a solve without its sample size or
// the reverse, power for a single value, a survey option without --method standard or
// outside the analyses it applies to, or without the options it needs. Nothing when it fits.
std::optional<std::string> CheckMethodChoice(const Scenario& scenario, const MethodChoice& choice);

// What the engine's standard method is handed for the scenario and the choice: the window's
// inputs, with a relative tolerance in place of the tolerance, and the options with the mean.
struct MethodCall {
    SampleSizeInputs Inputs;
    CorrectionSwitches Switches;
    StandardOptions Options;
};
MethodCall ToMethodCall(const Scenario& scenario, const MethodChoice& choice);

// Why the standard method cannot compute the scenario (a second proportion outside 0 to 1),
// leaving out the tolerance when it is what a solve looks for. Nothing for the program's
// method or when it can.
std::optional<std::string> CheckStandardInputs(const Scenario& scenario,
                                               const MethodChoice& choice);

// The switches the user turned on that the choice's method ignores where the program's method
// would use them, one sentence each:
// "--method standard ignores --small-sample on". Empty when there are none.
std::vector<std::string> IgnoredInputNotes(const Scenario& scenario, const MethodChoice& choice);

// Why stepping input changes no result, as a sentence: "--sweep steps sd, which
// single-proportion does not use". Nothing when the computation uses it.
std::optional<std::string>
UnusedSweepNote(InputId input, const Scenario& scenario, const MethodChoice& choice);

// Drops a ratio, continuity correction, test or relative tolerance that the scenario does not
// use: what a batch does with the command line's values, which are only defaults of its cells.
void DropUnusedDefaults(const Scenario& scenario, MethodChoice& choice);

} // namespace tallymere::cli
