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

namespace tallymere::cli {

enum class SolveFor : std::uint8_t { None, Tolerance, Power };

// What the options beside the window's inputs ask for. Ratio and ContinuityCorrection are
// empty unless given, since they are refused where they do not apply.
struct MethodChoice {
    SizeMethod Method = SizeMethod::Program;
    std::optional<double> Ratio;
    std::optional<bool> ContinuityCorrection;
    SolveFor Solve = SolveFor::None;
    std::optional<std::int64_t> SampleSize;

    // The window's own computation, printed exactly as before these options existed.
    bool IsPlainProgram() const { return Method == SizeMethod::Program && Solve == SolveFor::None; }
    StandardOptions Options() const {
        return {Ratio.value_or(1.0), ContinuityCorrection.value_or(false)};
    }
};

enum class MethodInputId : std::uint8_t { Method, Ratio, ContinuityCorrection, Solve, SampleSize };
inline constexpr int kMethodInputCount = 5;

const std::array<MethodInputId, kMethodInputCount>& AllMethodInputs();

// The option's name without dashes, also its batch column: "method", "ratio",
// "continuity-correction", "solve", "sample-size".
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
// the reverse, power for a single value. Nothing when it fits.
std::optional<std::string> CheckMethodChoice(const Scenario& scenario, const MethodChoice& choice);

// Why the standard method cannot compute the scenario (a second proportion outside 0 to 1),
// leaving out the tolerance when it is what a solve looks for. Nothing for the program's
// method or when it can.
std::optional<std::string> CheckStandardInputs(const Scenario& scenario,
                                               const MethodChoice& choice);

// Drops a ratio or continuity correction that the scenario does not use: what a batch does
// with the command line's values, which are only defaults of its cells.
void DropUnusedDefaults(const Scenario& scenario, MethodChoice& choice);

} // namespace tallymere::cli
