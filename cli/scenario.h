// One set of inputs as the window holds them, and their conversion from option or cell text.
#pragma once

#include "engine/analysis_type.h"
#include "engine/extended.h"
#include "engine/sample_size.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tallymere::cli {

// Every input the window offers, in the order of the options' help text.
enum class InputId : std::uint8_t {
    Analysis,
    Alpha,
    Beta,
    Tolerance,
    Mean,
    StdDev,
    Proportion,
    Population,
    Response,
    SmallSample,
    SmallPopulation,
    NonResponse,
    ExtremeProportions,
    OneTailed,
};
inline constexpr int kInputCount = 14;

// The inputs in their order, for tables of options and columns.
const std::array<InputId, kInputCount>& AllInputs();

// The option's name without dashes, which is also its batch column name ("alpha", "sd",
// "small-sample").
std::string_view InputName(InputId id);
std::optional<InputId> FindInput(std::string_view name);

// What the input accepts, as messages and the help show it: "0.001 to 1", "on or off".
std::string_view InputRangeText(InputId id);

// The window's start-up value as text ("0.05", "single-mean", "on").
std::string_view InputDefaultText(InputId id);

// One line for the help: what the input means and its default.
std::string InputHelp(InputId id);

// The real inputs as the window's float fields hold them: the extended values read from
// their texts. The report shows these; the state, and so the engine, gets them as doubles.
struct FieldValues {
    Extended Alpha = 0.05L;
    Extended Beta = 0.2L;
    Extended Tolerance = 0.3L;
    Extended Mean = 1.0L;
    Extended StdDev = 1.5L;
    Extended Proportion = 0.5L;
};

// The window's start-up values; the switches are its check boxes.
struct Scenario {
    TAnalysisType Analysis = atSingleMean;
    double Alpha = 0.05;
    double Beta = 0.2;
    double Tolerance = 0.3;
    double Mean = 1.0; // takes part in no formula, but is checked like the others
    double StdDev = 1.5;
    double Proportion = 0.5;
    std::int32_t Population = 10000;
    std::int32_t ResponsePercent = 70;
    bool SmallSample = true;
    bool SmallPopulation = true;
    bool NonResponse = false;
    bool ExtremeProportions = true;
    bool OneTailed = false;
    FieldValues Fields;
    // The inputs the user's text set (an option or a batch cell), as opposed to start-up
    // values: only what the user asked for is worth a note when it goes unused.
    std::bitset<kInputCount> Given;
};

// Converts text into the scenario's value for id. Reals take the float field's grammar
// with "." and are held to the field's range (checked on the extended value, as the field
// clamps it); the extended value goes into Fields and its double into the state's field.
// Whole numbers take the integer spin field's grammar (ParseInteger: spaces before, none
// after). On failure the
// scenario is left alone and the reason comes back, naming the text and the range but not
// the input: "'5' is out of range (0.001 to 1)". On success id counts as Given.
std::optional<std::string> ConvertInput(InputId id, std::string_view text, Scenario& scenario);

// Whether the user's text turned the switch id on; false for inputs that are not switches.
bool TurnedOn(InputId id, const Scenario& scenario);

// The analysis as its option names it: "single-mean", "proportion-difference".
std::string_view AnalysisName(TAnalysisType type);

// What the window hands the engine for these inputs: Ready, the response as percent / 100,
// and the small-sample switch only where its check box is enabled (single values).
struct EngineCall {
    SampleSizeInputs Inputs;
    CorrectionSwitches Switches;
};
EngineCall ToEngineCall(const Scenario& scenario);

// The text without the blanks around it; blanks are spaces unless given.
std::string_view TrimSpaces(std::string_view text, std::string_view blanks = " ");

// "'text' what (range)": the message for a value that is refused; range may be empty.
std::string Failure(std::string_view text, std::string_view what, std::string_view range);

} // namespace tallymere::cli
