// The sweep: its NAME=FROM:TO:STEP text, and the streamed rows of the values it steps through.
#include "cli/sweep.h"

#include "cli/csv.h"
#include "cli/messages.h"
#include "cli/method_result.h"
#include "cli/output.h"
#include "engine/engine_error.h"
#include "engine/number_text.h"
#include "engine/precision.h"

#include <cmath>
#include <vector>

namespace tallymere::cli {
namespace {

constexpr std::size_t kFlushBytes = 1 << 16;

constexpr std::string_view kSweepable[] = {
    "tolerance", "proportion", "alpha", "beta", "sd", "population", "response"};

bool IsWholeInput(const SweepSpec& s) {
    return !s.Input || *s.Input == InputId::Population || *s.Input == InputId::Response;
}

// The value's text as a person would type it: 15 significant digits drop the binary
// noise of From + i Step, and the row computes exactly what that text would.
void AppendValueText(std::string& out, Extended value, bool whole) {
    out += whole ? FormatInteger(static_cast<long long>(value)) : FormatGeneral(value, 15);
}

// Checks one end of the range with the input's own conversion.
std::optional<std::string> ConvertEnd(const SweepSpec& s, std::string_view text, Extended& value) {
    if (s.Input) {
        Scenario scratch;
        if (auto problem = ConvertInput(*s.Input, text, scratch))
            return problem;
    } else {
        MethodChoice scratch;
        if (auto problem = ConvertMethodInput(MethodInputId::SampleSize, text, scratch))
            return problem;
    }
    const std::optional<Extended> parsed = ParseFloat(text, '.');
    if (!parsed)
        return "'" + std::string(text) + "' is not a number";
    value = *parsed;
    return std::nullopt;
}

// Which input NAME sweeps, or why it cannot be swept with this --solve.
std::optional<std::string> ChooseInput(SweepSpec& s, SolveFor solve) {
    bool known = s.Name == "sample-size";
    for (std::string_view name : kSweepable)
        known = known || s.Name == name;
    if (!known)
        return "'" + s.Name +
               "' cannot be swept (tolerance, proportion, alpha, beta, sd, population, "
               "response, or sample-size with --solve)";
    if (s.Name != "sample-size")
        s.Input = FindInput(s.Name);
    if (!s.Input && solve == SolveFor::None)
        return "sample-size applies only with --solve";
    if (s.Name == "tolerance" && solve == SolveFor::Tolerance)
        return "tolerance is what --solve tolerance looks for; it cannot be swept as well";
    if (s.Name == "beta" && solve == SolveFor::Power)
        return "beta is what --solve power answers (the power is 1 - beta); it cannot be swept "
               "as well";
    return std::nullopt;
}

// Whether the value of step number i does not pass To, or is To once written as a row's text.
bool ReachesAsWritten(const SweepSpec& s, Extended i) {
    const Extended v = s.From + i * s.Step;
    if (v <= s.To)
        return true;
    std::string value, to;
    AppendValueText(value, v, IsWholeInput(s));
    AppendValueText(to, s.To, IsWholeInput(s));
    return value == to;
}

// What the whole run leaves unused although the user asked for it, told once on err; the
// first row's note carries it too.
std::string
RunNote(const SweepSpec& s, const Scenario& scenario, const MethodChoice& choice, TextSink& err) {
    std::vector<std::string> notes = IgnoredInputNotes(scenario, choice);
    if (s.Input)
        if (auto unused = UnusedSweepNote(*s.Input, scenario, choice))
            notes.push_back(*unused);
    for (const std::string& note : notes)
        err.Write(MessageLine(note));
    return JoinNotes(notes);
}

// The header line: the swept input, then what each row answers.
std::string SweepHeader(const std::string& name, SolveFor solve, bool standardSizes) {
    std::string header = name;
    if (solve == SolveFor::Tolerance)
        header += ",tolerance";
    else if (solve == SolveFor::Power)
        header += ",power";
    else
        header += standardSizes ? ",sample_size,group1_size,group2_size" : ",sample_size";
    return header + ",note\n";
}

// Step i's value; the last step is To itself.
Extended StepValue(const SweepSpec& s, long long i) {
    const Extended v = s.From + static_cast<Extended>(i) * s.Step;
    return v > s.To ? s.To : v;
}

// One row's result cells: the sizes, or the answer --solve looks for. Where there is no
// number the cells stay empty and the note says why.
void AppendResultCells(std::string& cells,
                       std::string& note,
                       const Scenario& row,
                       const MethodChoice& choice,
                       bool standardSizes) {
    if (auto problem = CheckStandardInputs(row, choice)) {
        note = *problem;
        return;
    }
    const MessageHandler onMessage = [&note](std::string_view message) {
        AppendNote(note, message);
    };
    try {
        const MethodResult r = ComputeMethod(row, choice, onMessage);
        if (r.Solve == SolveFor::None) {
            AppendTotal(cells, r.Sizes);
            for (int g = 0; standardSizes && g < 2; ++g) {
                cells += ',';
                if (g < r.Sizes.Groups)
                    AppendWhole(cells, r.Sizes.Size[g]);
            }
        } else if (r.Answer) {
            AppendDouble17(cells, *r.Answer);
        } else {
            note = NoAnswerText(r);
        }
    } catch (const EngineError& e) {
        cells.clear();
        note = e.what();
    }
}

void AppendRow(std::string& buffer,
               std::string_view value,
               std::string& cells,
               std::size_t resultColumns,
               std::string_view note) {
    if (cells.empty())
        cells.assign(resultColumns - 1, ','); // no number: the cells stay empty
    buffer += value;
    buffer += ',';
    buffer += cells;
    buffer += ',';
    AppendCsvField(buffer, note);
    buffer += '\n';
}

} // namespace

std::variant<SweepSpec, std::string> ParseSweep(std::string_view text, const MethodChoice& choice) {
    // The count of steps is an extended quotient.
    const FloatingPointEnvironment environment;
    const std::string quoted = "'" + std::string(text) + "'";
    const auto equals = text.find('=');
    if (equals == std::string_view::npos)
        return quoted + " is not NAME=FROM:TO:STEP";
    SweepSpec s;
    s.Name = std::string(text.substr(0, equals));
    if (auto problem = ChooseInput(s, choice.Solve))
        return *problem;

    const std::string_view range = text.substr(equals + 1);
    const auto colon1 = range.find(':');
    const auto colon2 = colon1 == std::string_view::npos ? colon1 : range.find(':', colon1 + 1);
    if (colon2 == std::string_view::npos || range.find(':', colon2 + 1) != std::string_view::npos)
        return quoted + " is not NAME=FROM:TO:STEP";
    const std::string_view fromText = range.substr(0, colon1);
    const std::string_view toText = range.substr(colon1 + 1, colon2 - colon1 - 1);
    const std::string_view stepText = range.substr(colon2 + 1);
    if (auto problem = ConvertEnd(s, fromText, s.From))
        return s.Name + " FROM " + *problem;
    if (auto problem = ConvertEnd(s, toText, s.To))
        return s.Name + " TO " + *problem;
    const std::optional<Extended> step = ParseFloat(stepText, '.');
    if (!step || !IsFinite(*step))
        return s.Name + " STEP '" + std::string(stepText) + "' is not a number";
    s.Step = *step;
    if (!(s.Step > 0))
        return s.Name + " STEP '" + std::string(stepText) + "' must be above 0";
    if (IsWholeInput(s) && s.Step != Floor(s.Step))
        return s.Name + " STEP '" + std::string(stepText) + "' must be a whole number";
    if (s.From > s.To)
        return s.Name + " runs from " + std::string(fromText) + " down to " + std::string(toText) +
               "; give FROM below TO";
    if (s.From == s.To)
        return s.Name + " from " + std::string(fromText) + " to " + std::string(toText) +
               " is empty";
    // A hair of slack so that 0.1:0.5:0.1 reaches 0.5 despite binary fractions.
    Extended steps = Floor((s.To - s.From) / s.Step * (1 + 1e-12L));
    // The slack may only take in a last value that is TO as a row writes it; a TO just short
    // of a step (0.3999999999999 for 0.4) ends the rows at the step before.
    if (steps > 0 && steps <= kMaxSweepSteps && !ReachesAsWritten(s, steps))
        steps -= 1;
    if (steps > kMaxSweepSteps)
        return s.Name + " " + std::string(range) + " has more than 10000000 steps";
    s.Steps = static_cast<long long>(steps);
    return s;
}

int RunSweep(const SweepSpec& sweep,
             const Scenario& scenario,
             const MethodChoice& choice,
             TextSink& out,
             TextSink& err) {
    // Over every row: the swept values, their texts and the results' rounding are computed
    // outside the engine's own guards. Where the setting cannot be had, no row is written.
    std::optional<ExtendedPrecisionGuard> precision;
    try {
        precision.emplace();
    } catch (const PrecisionRefusal& e) {
        err.Write(MessageLine(e.Message()));
        return 1;
    }
    const bool standardSizes =
        choice.Solve == SolveFor::None && choice.Method == SizeMethod::Standard;
    std::string buffer = SweepHeader(sweep.Name, choice.Solve, standardSizes);
    const bool whole = IsWholeInput(sweep);
    Scenario row = scenario;
    MethodChoice rowChoice = choice;
    std::string value;
    std::string cells;
    std::string note;
    bool written = true;
    const std::string runNote = RunNote(sweep, scenario, choice, err);
    for (long long i = 0; i <= sweep.Steps && written; ++i) {
        value.clear();
        cells.clear();
        note.clear();
        AppendValueText(value, StepValue(sweep, i), whole);
        const std::optional<std::string> problem =
            sweep.Input ? ConvertInput(*sweep.Input, value, row)
                        : ConvertMethodInput(MethodInputId::SampleSize, value, rowChoice);
        if (problem)
            note = *problem;
        else
            AppendResultCells(cells, note, row, rowChoice, standardSizes);
        if (i == 0 && !runNote.empty())
            note = JoinNotes({runNote, note});
        AppendRow(buffer, value, cells, standardSizes ? 3 : 1, note);
        if (buffer.size() >= kFlushBytes) {
            written = out.Write(buffer);
            buffer.clear();
        }
    }
    if (!written || !out.Write(buffer) || !out.Finish()) {
        err.Write(MessageLine("cannot write the results"));
        return 1;
    }
    return 0;
}

} // namespace tallymere::cli
