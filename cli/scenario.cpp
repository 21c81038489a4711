// The table of inputs: names, ranges, defaults, and the conversion of their texts.
#include "cli/scenario.h"

#include "engine/extended.h"
#include "engine/number_text.h"
#include "engine/precision.h"

#include <algorithm>
#include <cstdint>

namespace tallymere::cli {
namespace {

// Turns the text of an option or a batch cell into a scenario value, and a finished scenario into
// the engine's inputs. One table row per input holds its name, bounds, texts and a pointer to the
// member it sets. ConvertInput picks the row by InputId, ConvertValue branches on the row's kind,
// checks and stores, and only a success marks the input as Given. The lookups for names, ranges
// and help read the same rows. ToEngineCall copies the stored values without checking them again.
enum class Kind : std::uint8_t { Analysis, Real, Whole, Switch };

// A row sets the member pointers its kind needs and leaves the others null: RealField and
// FieldValue for Real, WholeField for Whole, SwitchField for Switch. ConvertValue follows them
// without a null check, so a new row must supply them.
struct InputDef {
    InputId Id;
    std::string_view Name;
    Kind Type;
    // Reals and whole numbers: the window's field range, compared as the field does.
    Extended Min = 0;
    Extended Max = 0;
    // Only shown to the user; the check itself uses Min and Max, so a changed bound must be
    // changed here too.
    std::string_view Range;
    std::string_view Meaning;
    // Text only: the start-up values themselves are the initializers of Scenario and, for reals,
    // FieldValues, so a new default has to be entered in each place.
    std::string_view Default;
    double Scenario::*RealField = nullptr;
    std::int32_t Scenario::*WholeField = nullptr;
    bool Scenario::*SwitchField = nullptr;
    Extended FieldValues::*FieldValue = nullptr; // reals: the field's value, not rounded
};

// The position is the numeric value of TAnalysisType: ConvertValue casts index to type and
// AnalysisName casts back, so the order must follow that enum.
constexpr std::string_view kAnalysisNames[] = {
    "single-mean", "mean-difference", "single-proportion", "proportion-difference"};

// Indexed by InputId.
const InputDef kInputs[kInputCount] = {
    {InputId::Analysis,
     "analysis",
     Kind::Analysis,
     0,
     0,
     "single-mean, mean-difference, single-proportion or proportion-difference",
     "Type of analysis",
     "single-mean"},
    {InputId::Alpha,
     "alpha",
     Kind::Real,
     0.001L,
     1.0L,
     "0.001 to 1",
     "Probability of an error of the first kind",
     "0.05",
     &Scenario::Alpha,
     nullptr,
     nullptr,
     &FieldValues::Alpha},
    {InputId::Beta,
     "beta",
     Kind::Real,
     0.001L,
     1.0L,
     "0.001 to 1",
     "Probability of an error of the second kind (comparisons)",
     "0.2",
     &Scenario::Beta,
     nullptr,
     nullptr,
     &FieldValues::Beta},
    {InputId::Tolerance,
     "tolerance",
     Kind::Real,
     0.01L,
     10000.0L,
     "0.01 to 10000",
     "Allowed deviation from the mean or proportion",
     "0.3",
     &Scenario::Tolerance,
     nullptr,
     nullptr,
     &FieldValues::Tolerance},
    {InputId::Mean,
     "mean",
     Kind::Real,
     -2147483648.0L,
     2147483647.0L,
     "-2147483648 to 2147483647",
     "Expected mean (used in no formula)",
     "1",
     &Scenario::Mean,
     nullptr,
     nullptr,
     &FieldValues::Mean},
    {InputId::StdDev,
     "sd",
     Kind::Real,
     0.001L,
     2147483647.0L,
     "0.001 to 2147483647",
     "Standard deviation (means)",
     "1.5",
     &Scenario::StdDev,
     nullptr,
     nullptr,
     &FieldValues::StdDev},
    {InputId::Proportion,
     "proportion",
     Kind::Real,
     0.01L,
     0.99L,
     "0.01 to 0.99",
     "Expected proportion (proportions)",
     "0.5",
     &Scenario::Proportion,
     nullptr,
     nullptr,
     &FieldValues::Proportion},
    {InputId::Population,
     "population",
     Kind::Whole,
     1,
     1000000,
     "1 to 1000000",
     "Population size",
     "10000",
     nullptr,
     &Scenario::Population},
    {InputId::Response,
     "response",
     Kind::Whole,
     1,
     100,
     "1 to 100",
     "Expected response rate in percent",
     "70",
     nullptr,
     &Scenario::ResponsePercent},
    {InputId::SmallSample,
     "small-sample",
     Kind::Switch,
     0,
     0,
     "on or off",
     "Correction for small sample sizes (single values only)",
     "on",
     nullptr,
     nullptr,
     &Scenario::SmallSample},
    {InputId::SmallPopulation,
     "small-population",
     Kind::Switch,
     0,
     0,
     "on or off",
     "Correction for small populations",
     "on",
     nullptr,
     nullptr,
     &Scenario::SmallPopulation},
    {InputId::NonResponse,
     "non-response",
     Kind::Switch,
     0,
     0,
     "on or off",
     "Correction for non-response",
     "off",
     nullptr,
     nullptr,
     &Scenario::NonResponse},
    {InputId::ExtremeProportions,
     "extreme-proportions",
     Kind::Switch,
     0,
     0,
     "on or off",
     "Correction for extreme proportions (single proportion)",
     "on",
     nullptr,
     nullptr,
     &Scenario::ExtremeProportions},
    {InputId::OneTailed,
     "one-tailed",
     Kind::Switch,
     0,
     0,
     "on or off",
     "One-tailed test",
     "off",
     nullptr,
     nullptr,
     &Scenario::OneTailed},
};

// Picks by position and never looks at the row's Id; a row out of InputId order would give one
// input the range and member of another.
const InputDef& Def(InputId id) {
    return kInputs[static_cast<int>(id)];
}

// The value of text for def, into scenario; the reason when it is refused.
std::optional<std::string>
ConvertValue(const InputDef& def, std::string_view text, Scenario& scenario) {
    switch (def.Type) {
    case Kind::Analysis: {
        // Spaces around the word are dropped, but the match is exact and case-sensitive: "
        // single-mean " is taken, "Single-Mean" is refused.
        const std::string_view word = TrimSpaces(text);
        for (int i = 0; i < 4; ++i) {
            if (word == kAnalysisNames[i]) {
                scenario.Analysis = static_cast<TAnalysisType>(i);
                return std::nullopt;
            }
        }
        return Failure(text, "is not a type of analysis", def.Range);
    }
    case Kind::Real: {
        // The extended value is rounded to the state's double in the mode in force.
        const FloatingPointEnvironment environment;
        const std::optional<Extended> value = ParseFloat(text, '.');
        if (!value)
            return Failure(text, "is not a real number", def.Range);
        // Both bounds are themselves accepted. The check comes before either store, so a refused
        // value leaves the scenario as it was.
        if (*value < def.Min || *value > def.Max)
            return Failure(text, "is out of range", def.Range);
        // The extended value and its double are stored together, so that Fields and the state
        // never come from different texts.
        scenario.Fields.*def.FieldValue = *value;
        scenario.*def.RealField = static_cast<double>(*value);
        return std::nullopt;
    }
    case Kind::Whole: {
        // An empty result has two causes; this flag separates a number too big for the parser from
        // text that is no whole number, so each gets its own message.
        bool beyondRange = false;
        const std::optional<std::int32_t> value = ParseInteger(text, &beyondRange);
        if (!value)
            return Failure(
                text, beyondRange ? "is out of range" : "is not a whole number", def.Range);
        if (*value < def.Min || *value > def.Max)
            return Failure(text, "is out of range", def.Range);
        scenario.*def.WholeField = static_cast<std::int32_t>(*value);
        return std::nullopt;
    }
    case Kind::Switch: {
        const std::string_view word = TrimSpaces(text);
        // Just these two lowercase words count; "1" or "true" is refused. The message already
        // names both choices, so no range is passed.
        if (word != "on" && word != "off")
            return Failure(text, "is not on or off", {});
        scenario.*def.SwitchField = word == "on";
        return std::nullopt;
    }
    }
    // Each case returns, so this is reached only if Type holds none of the enumerators.
    return std::nullopt;
}

} // namespace

// The result is a view into text, valid only as long as the characters behind it.
std::string_view TrimSpaces(std::string_view text, std::string_view blanks) {
    const auto first = text.find_first_not_of(blanks);
    // Empty or all-blank text ends here, because substr would throw on npos. Past this point a
    // last non-blank exists: for "  on " first is 2, last is 3, and the length is 3 - 2 + 1 = 2.
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// "'text' what (range)"; range may be empty.
std::string Failure(std::string_view text, std::string_view what, std::string_view range) {
    std::string message = "'";
    message.append(text);
    message += "' ";
    message.append(what);
    // Without a range the parentheses are left out too: "'yes' is not on or off".
    if (!range.empty()) {
        message += " (";
        message.append(range);
        message += ')';
    }
    return message;
}

const std::array<InputId, kInputCount>& AllInputs() {
    // Filled once, on the first call, from the rows' own Ids; later calls return the same array,
    // so the reference stays valid.
    static const std::array<InputId, kInputCount> all = [] {
        std::array<InputId, kInputCount> ids{};
        for (int i = 0; i < kInputCount; ++i)
            ids[i] = kInputs[i].Id;
        return ids;
    }();
    return all;
}

std::string_view InputName(InputId id) {
    return Def(id).Name;
}

// Exact, case-sensitive search; an unknown name gives an empty result, not an error.
std::optional<InputId> FindInput(std::string_view name) {
    for (const InputDef& def : kInputs)
        if (def.Name == name)
            return def.Id;
    return std::nullopt;
}

std::string_view InputRangeText(InputId id) {
    return Def(id).Range;
}

std::string_view InputDefaultText(InputId id) {
    return Def(id).Default;
}

std::string InputHelp(InputId id) {
    const InputDef& def = Def(id);
    std::string help(def.Meaning);
    help += ": ";
    help.append(def.Range);
    help += " (default ";
    help.append(def.Default);
    help += ").";
    return help;
}

bool TurnedOn(InputId id, const Scenario& scenario) {
    const InputDef& def = Def(id);
    // The null test must come first, since inputs that are not switches have no SwitchField. Given
    // matters because small-sample, for one, starts as on without the user asking for it.
    return def.SwitchField && scenario.Given.test(static_cast<std::size_t>(id)) &&
           scenario.*def.SwitchField;
}

std::string_view AnalysisName(TAnalysisType type) {
    return kAnalysisNames[static_cast<int>(type)];
}

std::optional<std::string> ConvertInput(InputId id, std::string_view text, Scenario& scenario) {
    auto problem = ConvertValue(Def(id), text, scenario);
    // The bit is set but never cleared here: after a good value, a refused one leaves both the
    // earlier value and its bit in place.
    if (!problem)
        scenario.Given.set(static_cast<std::size_t>(id));
    return problem;
}

EngineCall ToEngineCall(const Scenario& s) {
    const FloatingPointEnvironment environment; // for the response rate's quotient
    EngineCall call;
    SampleSizeInputs& in = call.Inputs;
    in.AnalysisType = s.Analysis;
    in.Alpha = s.Alpha;
    in.Beta = s.Beta;
    in.Tolerance = s.Tolerance;
    in.StdDev = s.StdDev;
    in.Proportion = s.Proportion;
    in.OneTailed = s.OneTailed;
    in.CorrectExtremeProportions = s.ExtremeProportions;
    in.PopulationSize = s.Population;
    // The divisor is a double on purpose: 70 gives 0.7, where whole-number division would give 0
    // for every rate below 100.
    in.ResponseRate = s.ResponsePercent / 100.0;
    in.Ready = true;
    const bool singleValue = s.Analysis == atSingleMean || s.Analysis == atSingleProportion;
    // The scenario's switch may still be on for a comparison, as it is by default, so it is masked
    // here: mean-difference passes false whatever SmallSample holds.
    call.Switches.SmallSample = s.SmallSample && singleValue;
    call.Switches.SmallPopulation = s.SmallPopulation;
    call.Switches.NonResponse = s.NonResponse;
    return call;
}

} // namespace tallymere::cli
