// The method, ratio, continuity correction, solve and sample-size inputs: names, help, conversion,
// checks.
#include "cli/method_choice.h"

#include "engine/number_text.h"

#include <algorithm>

namespace tallymere::cli {
namespace {

struct MethodInputDef {
    MethodInputId Id;
    std::string_view Name;
    std::string_view ValueName;
    std::string_view Help;
};

// Indexed by MethodInputId.
constexpr MethodInputDef kMethodInputs[kMethodInputCount] = {
    {MethodInputId::Method,
     "method",
     "program|standard",
     "Which sizes: program (the window's own formulas, default) or standard (the per-group "
     "sizes of two independent samples that other planning tools give)."},
    {MethodInputId::Ratio,
     "ratio",
     "k",
     "Standard comparisons: size of group 2 over group 1, 0.01 to 100 (default 1)."},
    {MethodInputId::ContinuityCorrection,
     "continuity-correction",
     "on|off",
     "Standard proportion-difference: Fleiss's continuity correction (default off)."},
    {MethodInputId::Solve,
     "solve",
     "tolerance|power",
     "Answers the inverse question for --sample-size instead: the smallest tolerance it "
     "gives, or the power it gives a comparison."},
    {MethodInputId::SampleSize,
     "sample-size",
     "n",
     "With --solve: the sample size, 1 to 1000000000 (per group for the standard "
     "comparisons, the larger group when the ratio is not 1; the window's number for the "
     "program's method)."},
};

// In the parser's precision, as the other inputs' bounds: "0.01" read in 80 bits lies
// below the double nearest 0.01, and must still be accepted.
const Extended kRatioMin = 0.01L;
const Extended kRatioMax = 100;
constexpr std::int64_t kSampleSizeMax = 1000000000;

const MethodInputDef& Def(MethodInputId id) {
    return kMethodInputs[static_cast<int>(id)];
}

bool IsComparison(TAnalysisType type) {
    return type == atMeanDifference || type == atProportionDifference;
}

} // namespace

const std::array<MethodInputId, kMethodInputCount>& AllMethodInputs() {
    static constexpr std::array<MethodInputId, kMethodInputCount> all{
        MethodInputId::Method,
        MethodInputId::Ratio,
        MethodInputId::ContinuityCorrection,
        MethodInputId::Solve,
        MethodInputId::SampleSize};
    return all;
}

std::string_view MethodInputName(MethodInputId id) {
    return Def(id).Name;
}

std::optional<MethodInputId> FindMethodInput(std::string_view name) {
    for (const MethodInputDef& def : kMethodInputs)
        if (def.Name == name)
            return def.Id;
    return std::nullopt;
}

std::string_view MethodInputValueName(MethodInputId id) {
    return Def(id).ValueName;
}

std::string MethodInputHelp(MethodInputId id) {
    return std::string(Def(id).Help);
}

std::optional<std::string>
ConvertMethodInput(MethodInputId id, std::string_view text, MethodChoice& choice) {
    const std::string_view word = TrimSpaces(text);
    switch (id) {
    case MethodInputId::Method:
        if (word == "program")
            choice.Method = SizeMethod::Program;
        else if (word == "standard")
            choice.Method = SizeMethod::Standard;
        else
            return Failure(text, "is not a method", "program or standard");
        return std::nullopt;
    case MethodInputId::Ratio: {
        const std::optional<Extended> value = ParseFloat(text, '.');
        if (!value)
            return Failure(text, "is not a real number", "0.01 to 100");
        if (*value < kRatioMin || *value > kRatioMax)
            return Failure(text, "is out of range", "0.01 to 100");
        choice.Ratio = static_cast<double>(*value);
        return std::nullopt;
    }
    case MethodInputId::ContinuityCorrection:
        if (word != "on" && word != "off")
            return Failure(text, "is not on or off", {});
        choice.ContinuityCorrection = word == "on";
        return std::nullopt;
    case MethodInputId::Solve:
        if (word == "tolerance")
            choice.Solve = SolveFor::Tolerance;
        else if (word == "power")
            choice.Solve = SolveFor::Power;
        else
            return Failure(text, "is not a question", "tolerance or power");
        return std::nullopt;
    case MethodInputId::SampleSize: {
        // The grammar of --population and of the window's whole-number fields.
        bool beyondRange = false;
        const std::optional<std::int32_t> value = ParseInteger(text, &beyondRange);
        if (!value)
            return Failure(
                text, beyondRange ? "is out of range" : "is not a whole number", "1 to 1000000000");
        if (*value < 1 || *value > kSampleSizeMax)
            return Failure(text, "is out of range", "1 to 1000000000");
        choice.SampleSize = *value;
        return std::nullopt;
    }
    }
    return std::nullopt;
}

std::optional<std::string> CheckMethodChoice(const Scenario& scenario, const MethodChoice& choice) {
    const bool standard = choice.Method == SizeMethod::Standard;
    if (choice.Ratio && !(standard && IsComparison(scenario.Analysis)))
        return "--ratio applies only to mean-difference and proportion-difference with "
               "--method standard";
    if (choice.ContinuityCorrection && !(standard && scenario.Analysis == atProportionDifference))
        return "--continuity-correction applies only to proportion-difference with "
               "--method standard";
    if (choice.Solve == SolveFor::None && choice.SampleSize)
        return "--sample-size applies only with --solve";
    if (choice.Solve != SolveFor::None && !choice.SampleSize)
        return "--solve needs --sample-size";
    if (choice.Solve == SolveFor::Power && !IsComparison(scenario.Analysis))
        return "--solve power applies only to mean-difference and proportion-difference";
    return std::nullopt;
}

std::optional<std::string> CheckStandardInputs(const Scenario& scenario,
                                               const MethodChoice& choice) {
    if (choice.Method == SizeMethod::Standard) {
        const EngineCall call = ToEngineCall(scenario);
        const char* problem = StandardInputsProblem(call.Inputs, call.Switches, choice.Options());
        // The tolerance is what a tolerance solve looks for, so its own checks do not count.
        if (problem && choice.Solve == SolveFor::Tolerance) {
            SampleSizeInputs in = call.Inputs;
            in.Tolerance = in.AnalysisType == atProportionDifference ? 1e-9 : 1;
            problem = StandardInputsProblem(in, call.Switches, choice.Options());
        }
        if (problem)
            return std::string(problem);
    }
    return std::nullopt;
}

void DropUnusedDefaults(const Scenario& scenario, MethodChoice& choice) {
    const bool standard = choice.Method == SizeMethod::Standard;
    if (!(standard && IsComparison(scenario.Analysis)))
        choice.Ratio.reset();
    if (!(standard && scenario.Analysis == atProportionDifference))
        choice.ContinuityCorrection.reset();
}

} // namespace tallymere::cli
