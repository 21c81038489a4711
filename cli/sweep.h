// One input stepped through a range, one CSV row per value, for plotting elsewhere.
#pragma once

#include "cli/method_choice.h"
#include "cli/scenario.h"
#include "cli/streams.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tallymere::cli {

struct SweepSpec {
    std::string Name;             // "tolerance", ..., "sample-size"
    std::optional<InputId> Input; // empty for sample-size
    Extended From = 0, To = 0, Step = 0;
    long long Steps = 0; // values From + i Step for i = 0..Steps, the last held to To
};

inline constexpr long long kMaxSweepSteps = 10000000;

// Reads "NAME=FROM:TO:STEP". NAME is tolerance, proportion, alpha, beta, sd, population,
// response, or sample-size with a solve; FROM and TO take the input's grammar and range,
// STEP is above 0 (whole for whole inputs). Refused: an empty range (FROM = TO), a reversed
// one, more than 10^7 steps, and the quantity a solve looks for. A refusal comes back as the
// sentence to print after "--sweep ".
std::variant<SweepSpec, std::string> ParseSweep(std::string_view text, const MethodChoice& choice);

// Writes the header and one row per value, streamed in large blocks: the swept value as it
// would be typed, then sample_size (with group1_size and group2_size for the standard
// method), or the tolerance or power solved for, and a note saying why a row has no number
// or what the program's method said. What the whole run leaves unused although the user
// asked for it (a swept input, a switch the method ignores) goes once to err and into the
// first row's note. Returns 0, or 1 when writing failed.
int RunSweep(const SweepSpec& sweep,
             const Scenario& scenario,
             const MethodChoice& choice,
             TextSink& out,
             TextSink& err);

} // namespace tallymere::cli
