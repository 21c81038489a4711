// One sample-size computation through the window's engine, with what it reported on the way.
#pragma once

#include "cli/scenario.h"
#include "engine/sample_size.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tallymere::cli {

// The three values the engine hands to the window's hidden diagnostic labels.
struct Diagnostics {
    double Spread = 0;
    double CriticalValue = 0;
    double Tolerance = 0;
};

struct Calculation {
    std::string Shown;                  // what the window's result label shows
    double SampleSize = 0;              // the corrected and capped size before its ceiling
    SampleSizeTrace Trace;              // the base size and each step that applied
    std::optional<Diagnostics> Figures; // absent when the base formula published none
};

// Called with each message the engine would show in a box
// ("Tolerance value exceeds proportion value.").
using MessageHandler = std::function<void(std::string_view)>;

// Computes the scenario exactly as the window does after start-up. Throws EngineError
// where the window would show an error box (a correction dividing by zero, which the
// ranges of the inputs rule out).
Calculation Calculate(const Scenario& scenario, const MessageHandler& onMessage);

} // namespace tallymere::cli
