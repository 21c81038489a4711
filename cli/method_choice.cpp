// The options beside the window's inputs (method, question, survey design): one table of names,
// help and conversion, and the checks.
#include "cli/method_choice.h"

#include "engine/number_text.h"
#include "engine/precision.h"

#include <algorithm>

namespace tallymere::cli {
namespace {

// Decides which converter ConvertMethodInput runs, and with it which of the later members of a
// MethodInputDef are read.
enum class Kind : std::uint8_t { Words, Real, Whole, Switch };

// A word of a Words row, and the value it stands for.
struct Word {
    std::string_view Text;
    int Value;
};

// One row of the table. The rows are filled by position, so a member added or moved here shifts
// the values of every row that reaches it. Min and Max are inclusive and are read for Real and
// Whole alone; the Words and Switch rows put 0 there just to get to the later members.
struct MethodInputDef {
    MethodInputId Id;
    std::string_view Name;
    std::string_view ValueName;
    std::string_view Help;
    Kind Type;
    // Real and Whole: the range, compared in the parser's precision.
    Extended Min = 0;
    Extended Max = 0;
    // Handed to Failure with the reason, so for numbers it must say in words what Min and Max say.
    // In a Words row it lists the words.
    std::string_view Range = {};
    // Of the three member pointers a row sets the one that matches its Type, and the converter
    // writes through it without testing for null. Words rows leave all three null and use SetWord.
    std::optional<double> MethodChoice::*Real = nullptr;
    std::optional<std::int64_t> MethodChoice::*Whole = nullptr;
    std::optional<bool> MethodChoice::*Switch = nullptr;
    // Words: what is refused says "is not <WordsWhat>".
    std::string_view WordsWhat = {};
    // A function rather than a member pointer, because each Words row sets a member of a different
    // enum type. It casts the int of the matched Word back to that type.
    void (*SetWord)(MethodChoice&, int) = nullptr;
    // ConvertWord compares both entries, so a Words row must fill both: one left at its default
    // would match an empty text.
    Word Words[2] = {};
};

// Indexed by MethodInputId. "0.01" read in 80 bits lies below the double nearest 0.01 and
// must still be accepted, so the bounds are extended values.
const MethodInputDef kMethodInputs[kMethodInputCount] = {
    {MethodInputId::Method,
     "method",
     "program|standard",
     "Which sizes: program (the window's own formulas, default) or standard (the per-group "
     "sizes of two independent samples that other planning tools give).",
     Kind::Words,
     0,
     0,
     "program or standard",
     nullptr,
     nullptr,
     nullptr,
     "a method",
     [](MethodChoice& c, int v) { c.Method = static_cast<SizeMethod>(v); },
     {{"program", static_cast<int>(SizeMethod::Program)},
      {"standard", static_cast<int>(SizeMethod::Standard)}}},
    {MethodInputId::Ratio,
     "ratio",
     "k",
     "Standard comparisons: size of group 2 over group 1, 0.01 to 100 (default 1).",
     Kind::Real,
     0.01L,
     100,
     "0.01 to 100",
     &MethodChoice::Ratio},
    {MethodInputId::ContinuityCorrection,
     "continuity-correction",
     "on|off",
     "Standard proportion-difference: Fleiss's continuity correction (default off).",
     Kind::Switch,
     0,
     0,
     {},
     nullptr,
     nullptr,
     &MethodChoice::ContinuityCorrection},
    {MethodInputId::Solve,
     "solve",
     "tolerance|power",
     "Answers the inverse question for --sample-size instead: the smallest tolerance it "
     "gives, or the power it gives a comparison.",
     Kind::Words,
     0,
     0,
     "tolerance or power",
     nullptr,
     nullptr,
     nullptr,
     "a question",
     [](MethodChoice& c, int v) { c.Solve = static_cast<SolveFor>(v); },
     {{"tolerance", static_cast<int>(SolveFor::Tolerance)},
      {"power", static_cast<int>(SolveFor::Power)}}},
    {MethodInputId::SampleSize,
     "sample-size",
     "n",
     "With --solve: the sample size, 1 to 1000000000 (per group for the standard "
     "comparisons, the larger group when the ratio is not 1; the window's number for the "
     "program's method).",
     Kind::Whole,
     1,
     1000000000,
     "1 to 1000000000",
     nullptr,
     &MethodChoice::SampleSize},
    {MethodInputId::Test,
     "test",
     "z|t",
     "Standard means: size for the z test (default) or exactly for the t test, with the "
     "degrees of freedom that follow from the size (at least 2 per group).",
     Kind::Words,
     0,
     0,
     "z or t",
     nullptr,
     nullptr,
     nullptr,
     "a test",
     [](MethodChoice& c, int v) { c.Test = static_cast<MeanTest>(v); },
     {{"z", static_cast<int>(MeanTest::Z)}, {"t", static_cast<int>(MeanTest::T)}}},
    {MethodInputId::DesignEffect,
     "design-effect",
     "D",
     "Standard method: the design effect of a clustered or complex sample, 1 to 1000; the "
     "simple random size is multiplied by it (default 1).",
     Kind::Real,
     1,
     1000,
     "1 to 1000",
     &MethodChoice::DesignEffect},
    {MethodInputId::ClusterSize,
     "cluster-size",
     "m",
     "Standard method: people per cluster, 1 to 1000000. Sizes are given as whole clusters, "
     "ceil(n / m), and the m people each of them holds; with --icc the design effect is "
     "1 + (m - 1) icc. (epiR gives the individuals before rounding to clusters: 558 beside "
     "56 clusters of 10, where this gives 560.)",
     Kind::Whole,
     1,
     1000000,
     "1 to 1000000",
     nullptr,
     &MethodChoice::ClusterSize},
    {MethodInputId::Icc,
     "icc",
     "rho",
     "With --cluster-size: the intra-cluster correlation, 0 to 1.",
     Kind::Real,
     0,
     1,
     "0 to 1",
     &MethodChoice::Icc},
    {MethodInputId::ClusterSizeCv,
     "cluster-size-cv",
     "c",
     "With --icc: the coefficient of variation of unequal cluster sizes, 0 to 10; the design "
     "effect becomes 1 + ((c^2 + 1) m - 1) icc (default 0).",
     Kind::Real,
     0,
     10,
     "0 to 10",
     &MethodChoice::ClusterSizeCv},
    {MethodInputId::ClustersInPopulation,
     "clusters-in-population",
     "M",
     "With --cluster-size and --small-population off: the clusters there are, 1 to "
     "1000000000; the number of clusters c becomes c M / (c + M - 1), and the people are "
     "those the whole clusters hold (epiR gives 361 beside 37 clusters of 10, where this "
     "gives 370).",
     Kind::Whole,
     1,
     1000000000,
     "1 to 1000000000",
     nullptr,
     &MethodChoice::ClustersInPopulation},
    {MethodInputId::RelativeTolerance,
     "relative-tolerance",
     "r",
     "Standard single values, in place of --tolerance: the margin as a fraction of the "
     "proportion, or of the mean (--mean), 0.001 to 100.",
     Kind::Real,
     0.001L,
     100,
     "0.001 to 100",
     &MethodChoice::RelativeTolerance},
};

// The id is used directly as the index, with no look at the row's own Id. The rows must therefore
// keep the order of the MethodInputId enum, or an option would get another one's name, help and
// conversion.
const MethodInputDef& Def(MethodInputId id) {
    return kMethodInputs[static_cast<int>(id)];
}

bool IsComparison(TAnalysisType type) {
    return type == atMeanDifference || type == atProportionDifference;
}

// The complement of IsComparison, so a type that is not one of the two differences counts as a
// single value.
bool IsSingle(TAnalysisType type) {
    return !IsComparison(type);
}

// Cuts across the single and comparison split: one single value and one comparison are means, and
// the rest are taken as proportions.
bool IsMeans(TAnalysisType type) {
    return type == atSingleMean || type == atMeanDifference;
}

// Nothing is returned on success, a reason on failure, as in the other converters. The match is
// exact once TrimSpaces has run, so "Standard" with a capital is refused.
std::optional<std::string>
ConvertWord(const MethodInputDef& def, std::string_view text, MethodChoice& choice) {
    const std::string_view word = TrimSpaces(text);
    for (const Word& w : def.Words) {
        if (w.Text == word) {
            def.SetWord(choice, w.Value);
            return std::nullopt;
        }
    }
    // The reason is built from the text as given, not from the trimmed word.
    return Failure(text, "is not " + std::string(def.WordsWhat), def.Range);
}

std::optional<std::string>
ConvertReal(const MethodInputDef& def, std::string_view text, MethodChoice& choice) {
    const FloatingPointEnvironment environment; // the double is rounded in the mode in force
    const std::optional<Extended> value = ParseFloat(text, '.');
    if (!value)
        return Failure(text, "is not a real number", def.Range);
    // The range is checked before the value is narrowed to double, so one just beyond a bound is
    // refused even if it would round onto the bound.
    if (*value < def.Min || *value > def.Max)
        return Failure(text, "is out of range", def.Range);
    // The only write to choice, after both checks, so a refused text leaves the earlier value in
    // place.
    choice.*def.Real = static_cast<double>(*value);
    return std::nullopt;
}

std::optional<std::string>
ConvertWhole(const MethodInputDef& def, std::string_view text, MethodChoice& choice) {
    // The grammar of --population and of the window's whole-number fields.
    bool beyondRange = false;
    // The result has 32 bits, which is enough because the largest Max of the Whole rows is
    // 1000000000. When there is no result, beyondRange chooses between the two reasons.
    const std::optional<std::int32_t> value = ParseInteger(text, &beyondRange);
    if (!value)
        return Failure(text, beyondRange ? "is out of range" : "is not a whole number", def.Range);
    // Still needed after a successful parse: 1500000000 fits in 32 bits but is above the limit of
    // --sample-size.
    if (*value < def.Min || *value > def.Max)
        return Failure(text, "is out of range", def.Range);
    choice.*def.Whole = *value;
    return std::nullopt;
}

// The rules of the survey options, in the order they are best told.
std::optional<std::string> CheckSurvey(const Scenario& scenario, const MethodChoice& choice) {
    const TAnalysisType type = scenario.Analysis;
    // Comes first, so that every later rule can take the standard method for granted when a survey
    // option is given. The first rule broken is the one returned.
    if (choice.UsesSurvey() && choice.Method != SizeMethod::Standard)
        return "--test, --design-effect, --cluster-size, --icc, --cluster-size-cv, "
               "--clusters-in-population and --relative-tolerance apply only with --method "
               "standard";
    if (choice.Test && !IsMeans(type))
        return "--test applies only to single-mean and mean-difference";
    // An empty Test does not equal MeanTest::T, so the default z test passes. For a sweep of the
    // sample size, ReadMethodOptions puts the sweep's start in SampleSize, so a t sweep that
    // starts at 1 is refused here too.
    if (choice.Test == MeanTest::T && choice.SampleSize && *choice.SampleSize < 2)
        return "--test t needs at least 2 in a group: --sample-size 1 leaves no degrees of "
               "freedom";
    if (choice.RelativeTolerance && !IsSingle(type))
        return "--relative-tolerance applies only to single-mean and single-proportion";
    // The margin is a fraction of the mean, so a mean of 0 would leave a margin of 0 whatever the
    // fraction.
    if (choice.RelativeTolerance && type == atSingleMean && scenario.Mean == 0)
        return "--relative-tolerance of a mean needs a --mean other than 0";
    // DesignEffectUsed would take the design effect given and silently drop the correlation, so
    // the pair is refused.
    if (choice.DesignEffect && choice.Icc)
        return "--design-effect and --icc both give the design effect; give one of them";
    if (choice.Icc && !choice.ClusterSize)
        return "--icc needs --cluster-size";
    // Together with the rule before it, this means that a coefficient of variation comes with both
    // a correlation and a cluster size.
    if (choice.ClusterSizeCv && !choice.Icc)
        return "--cluster-size-cv needs --icc";
    // With the cluster size alone DesignEffectUsed would return 1, as if people in one cluster
    // were no more alike than others. To ask for that, give --design-effect 1 or --icc 0.
    if (choice.ClusterSize && !choice.Icc && !choice.DesignEffect)
        return "--cluster-size needs --icc (or --design-effect)";
    if (choice.ClustersInPopulation && !choice.ClusterSize)
        return "--clusters-in-population needs --cluster-size";
    // Both correct for a finite population, one counting clusters and the other people, so only
    // one may be on.
    if (choice.ClustersInPopulation && scenario.SmallPopulation)
        return "--clusters-in-population takes the place of the small-population correction: "
               "add --small-population off";
    return std::nullopt;
}

// The window's switches that only the program's formulas know, and the analyses where those
// use them: elsewhere neither method does, and the method is not what leaves them out.
struct IgnoredSwitch {
    InputId Switch;
    // Asked by IgnoredInputNotes before it blames the method: for an analysis where this is false,
    // the switch gives no note even when it is on.
    bool (*ProgramUses)(TAnalysisType);
};

// The small-sample switch counts for both single values, the extreme-proportions switch for the
// single proportion alone. A comparison therefore gets no note for either.
const IgnoredSwitch kStandardIgnores[] = {
    {InputId::SmallSample, IsSingle},
    {InputId::ExtremeProportions, [](TAnalysisType t) { return t == atSingleProportion; }},
};

// A swept input and when the computation uses it; Why finishes "--sweep steps NAME, which ...".
struct InputUse {
    InputId Input;
    // Takes the whole scenario, because for some inputs the answer lies in a switch and not in the
    // analysis.
    bool (*Used)(const Scenario&, const MethodChoice&);
    // Called only when Used is false. It is a function because some of the texts name the
    // scenario's analysis.
    std::string (*Why)(const Scenario&);
};

std::string AnalysisDoesNotUse(const Scenario& s) {
    return std::string(AnalysisName(s.Analysis)) + " does not use";
}

// Alpha, the tolerance and the sample size enter every computation (a sweep of the
// tolerance beside --relative-tolerance is refused).
const InputUse kInputUses[] = {
    {InputId::Beta,
     [](const Scenario& s, const MethodChoice&) { return IsComparison(s.Analysis); },
     AnalysisDoesNotUse},
    {InputId::StdDev,
     [](const Scenario& s, const MethodChoice&) { return IsMeans(s.Analysis); },
     AnalysisDoesNotUse},
    {InputId::Proportion,
     [](const Scenario& s, const MethodChoice&) { return !IsMeans(s.Analysis); },
     AnalysisDoesNotUse},
    {InputId::Population,
     [](const Scenario& s, const MethodChoice&) { return s.SmallPopulation; },
     [](const Scenario&) { return std::string("--small-population off leaves unused"); }},
    {InputId::Response,
     [](const Scenario& s, const MethodChoice&) { return s.NonResponse; },
     [](const Scenario&) { return std::string("--non-response off leaves unused"); }},
};

} // namespace

// A design effect given outright wins over one worked out from clusters. By the formulas in the
// options' help, clusters of 10 with a correlation of 0.05 give 1 + 9 * 0.05 = 1.45, and a
// coefficient of variation of 0.5 raises that to 1 + (1.25 * 10 - 1) * 0.05 = 1.575.
double MethodChoice::DesignEffectUsed() const {
    if (DesignEffect)
        return *DesignEffect;
    // Both are needed for the formula. A correlation without a cluster size, which CheckSurvey
    // refuses, would fall through to 1.
    if (Icc && ClusterSize)
        return ClusterDesignEffect(
            static_cast<double>(*ClusterSize), *Icc, ClusterSizeCv.value_or(0.0));
    return 1.0;
}

// Turns empty members into the defaults that the options' help promises: ratio 1, no continuity
// correction, the z test and a design effect of 1.
StandardOptions MethodChoice::Options() const {
    StandardOptions o;
    o.Ratio = Ratio.value_or(1.0);
    o.ContinuityCorrection = ContinuityCorrection.value_or(false);
    o.Test = Test.value_or(MeanTest::Z);
    o.Design.DesignEffect = DesignEffectUsed();
    o.Design.ClusterSize = static_cast<double>(ClusterSize.value_or(0));
    o.Design.ClustersInPopulation = static_cast<double>(ClustersInPopulation.value_or(0));
    // Just the flag. The fraction itself travels in the tolerance of the inputs, where
    // ToMethodCall puts it.
    o.RelativeTolerance = RelativeTolerance.has_value();
    return o;
}

const std::array<MethodInputId, kMethodInputCount>& AllMethodInputs() {
    // Filled from the table on the first call and kept until the program ends, so the reference
    // stays valid. The ids come in table order, which ReadMethodOptions relies on to pair them
    // with the declared options.
    static const std::array<MethodInputId, kMethodInputCount> all = [] {
        std::array<MethodInputId, kMethodInputCount> ids{};
        for (int i = 0; i < kMethodInputCount; ++i)
            ids[i] = kMethodInputs[i].Id;
        return ids;
    }();
    return all;
}

std::string_view MethodInputName(MethodInputId id) {
    return Def(id).Name;
}

// Compares the whole name, case included and without dashes. An unknown name gives nothing, not an
// error.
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

// The row's Type picks the converter. Each of them writes to choice as its last step, which is
// what leaves choice alone on failure.
std::optional<std::string>
ConvertMethodInput(MethodInputId id, std::string_view text, MethodChoice& choice) {
    const MethodInputDef& def = Def(id);
    switch (def.Type) {
    case Kind::Words:
        return ConvertWord(def, text, choice);
    case Kind::Real:
        return ConvertReal(def, text, choice);
    case Kind::Whole:
        return ConvertWhole(def, text, choice);
    case Kind::Switch: {
        const std::string_view word = TrimSpaces(text);
        // No range is passed, because the reason already names both words.
        if (word != "on" && word != "off")
            return Failure(text, "is not on or off", {});
        // Stores false for "off" rather than emptying the member, so the option still counts as
        // given: CheckMethodChoice refuses --continuity-correction off where the correction does
        // not apply, just like on.
        choice.*def.Switch = word == "on";
        return std::nullopt;
    }
    }
    return std::nullopt;
}

// Asks whether an option was given, not whether it would change the result: --ratio 1 is refused
// with the program's method although 1 is the default. Like CheckSurvey, it returns the first
// problem found.
std::optional<std::string> CheckMethodChoice(const Scenario& scenario, const MethodChoice& choice) {
    const bool standard = choice.Method == SizeMethod::Standard;
    if (choice.Ratio && !(standard && IsComparison(scenario.Analysis)))
        return "--ratio applies only to mean-difference and proportion-difference with "
               "--method standard";
    if (choice.ContinuityCorrection && !(standard && scenario.Analysis == atProportionDifference))
        return "--continuity-correction applies only to proportion-difference with "
               "--method standard";
    // This rule and the next make the two options come together, so a later step that finds a
    // question can count on a sample size.
    if (choice.Solve == SolveFor::None && choice.SampleSize)
        return "--sample-size applies only with --solve";
    if (choice.Solve != SolveFor::None && !choice.SampleSize)
        return "--solve needs --sample-size";
    if (choice.Solve == SolveFor::Power && !IsComparison(scenario.Analysis))
        return "--solve power applies only to mean-difference and proportion-difference";
    // The survey rules come last, so a mismatch of question and sample size is told before them.
    return CheckSurvey(scenario, choice);
}

// Brings together what lies in two places: the scenario gives the window's inputs, the switches
// and the mean, the choice gives the other options.
MethodCall ToMethodCall(const Scenario& scenario, const MethodChoice& choice) {
    const EngineCall call = ToEngineCall(scenario);
    MethodCall m{call.Inputs, call.Switches, choice.Options()};
    m.Options.Mean = scenario.Mean;
    // A relative tolerance of 0.1 goes into the same field as an absolute one. Options() has set
    // the flag that tells the two apart, so both must come from the same choice.
    if (choice.RelativeTolerance)
        m.Inputs.Tolerance = *choice.RelativeTolerance;
    return m;
}

std::optional<std::string> CheckStandardInputs(const Scenario& scenario,
                                               const MethodChoice& choice) {
    if (choice.Method == SizeMethod::Standard) {
        // A copy that may be changed, since the tolerance can be replaced below without touching
        // the scenario.
        MethodCall call = ToMethodCall(scenario, choice);
        const char* problem = StandardInputsProblem(call.Inputs, call.Switches, call.Options);
        // The tolerance is what a tolerance solve looks for, so its own checks do not count.
        if (problem && choice.Solve == SolveFor::Tolerance) {
            // Any tolerance that cannot be the cause will do here. For two proportions it has to
            // be tiny, since a difference of 1 would itself take a second proportion out of 0 to 1
            // when the first is, say, 0.5. Elsewhere 1 serves.
            call.Inputs.Tolerance = call.Inputs.AnalysisType == atProportionDifference ? 1e-9 : 1;
            // Overwrites the first answer: null now means that only the tolerance was in the way,
            // while a problem with another input turns up again and is returned.
            problem = StandardInputsProblem(call.Inputs, call.Switches, call.Options);
        }
        if (problem)
            return std::string(problem);
    }
    return std::nullopt;
}

// The notes are remarks, not refusals, and come in the order of kStandardIgnores. With the
// program's method no entry passes the test, so the result is empty.
std::vector<std::string> IgnoredInputNotes(const Scenario& scenario, const MethodChoice& choice) {
    std::vector<std::string> notes;
    for (const IgnoredSwitch& ignored : kStandardIgnores)
        if (choice.Method == SizeMethod::Standard && ignored.ProgramUses(scenario.Analysis) &&
            TurnedOn(ignored.Switch, scenario))
            notes.push_back("--method standard ignores --" +
                            std::string(InputName(ignored.Switch)) + " on");
    return notes;
}

std::optional<std::string>
UnusedSweepNote(InputId input, const Scenario& scenario, const MethodChoice& choice) {
    // An input without a row in kInputUses ends the loop unmatched and counts as used, so an input
    // that some scenarios leave out needs a row there. Sweeping beta for a single mean matches a
    // row whose test is false and gives the note.
    for (const InputUse& use : kInputUses)
        if (use.Input == input && !use.Used(scenario, choice))
            return "--sweep steps " + std::string(InputName(input)) + ", which " +
                   use.Why(scenario);
    return std::nullopt;
}

// The conditions repeat those of CheckMethodChoice and CheckSurvey for these four options, so a
// change to one side needs the same change on the other. It helps only when run before those
// checks. The remaining options are kept, and can still be refused: a design effect with the
// program's method, for example.
void DropUnusedDefaults(const Scenario& scenario, MethodChoice& choice) {
    const bool standard = choice.Method == SizeMethod::Standard;
    // reset() makes the option count as not given. Storing the default of 1 would not do, since
    // the check looks at whether there is a value.
    if (!(standard && IsComparison(scenario.Analysis)))
        choice.Ratio.reset();
    if (!(standard && scenario.Analysis == atProportionDifference))
        choice.ContinuityCorrection.reset();
    if (!(standard && IsMeans(scenario.Analysis)))
        choice.Test.reset();
    if (!(standard && IsSingle(scenario.Analysis)))
        choice.RelativeTolerance.reset();
}

} // namespace tallymere::cli
