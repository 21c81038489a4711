// Conversion of option and cell texts: accepted forms, the window's ranges, and rejections.
#include "cli/scenario.h"
#include "engine/extended.h"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>

using namespace tallymere;
using namespace tallymere::cli;

namespace {

// Feeds option and cell texts to ConvertInput and checks its two outcomes: no message and the
// value stored in the Scenario, or a message and the checked fields left as they were. A table of
// cases drives one parameterized test for each outcome, and every case starts from a fresh
// Scenario, so their order does not matter. Further tests go through the list of inputs, from name
// to id and from default text to default Scenario. The last ones pass a Scenario to ToEngineCall
// and look at the small-sample switch and the response rate that the engine receives.
struct AcceptCase {
    // Becomes the last part of the generated test's name, so it must be unique in its table and
    // made of letters, digits and underscores.
    const char* name;
    InputId id;
    const char* text;
    // A predicate and not an expected value, because the field to look at changes type from case
    // to case: real, whole number, analysis or switch.
    std::function<bool(const Scenario&)> holds;
};

// GoogleTest finds this through the namespace of AcceptCase, so the two must stay together.
// Without it a failure would show the struct as raw bytes.
void PrintTo(const AcceptCase& c, std::ostream* os) {
    *os << c.name;
}

class AcceptTest : public ::testing::TestWithParam<AcceptCase> {};

TEST_P(AcceptTest, StoresTheValue) {
    Scenario s;
    const auto problem = ConvertInput(GetParam().id, GetParam().text, s);
    // The text after << is evaluated only when the assertion fails, which is when problem holds a
    // message; dereferencing it after a successful conversion would be undefined.
    ASSERT_FALSE(problem.has_value()) << *problem;
    EXPECT_TRUE(GetParam().holds(s));
}

// The number cases mostly sit on the ends of the ranges, which belong to the ranges. The analysis
// and switch cases convert to something other than the default, because a case equal to the
// default would pass even if nothing were stored: SmallSample starts on, so its text is "off", and
// NonResponse starts off, so its text is "on". That is why single-mean, the default analysis, has
// no row here; DefaultTextsGiveTheDefaultScenario converts it from a different starting value.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    AcceptTest,
    ::testing::Values(
        AcceptCase{"alpha_plain", InputId::Alpha, "0.1", [](auto& s) { return s.Alpha == 0.1; }},
        AcceptCase{
            "alpha_lowest", InputId::Alpha, "1e-3", [](auto& s) { return s.Alpha == 0.001; }},
        AcceptCase{
            "alpha_highest_spaced", InputId::Alpha, " 1 ", [](auto& s) { return s.Alpha == 1.0; }},
        AcceptCase{
            "beta_leading_point", InputId::Beta, ".5", [](auto& s) { return s.Beta == 0.5; }},
        AcceptCase{"tolerance_lowest",
                   InputId::Tolerance,
                   "0.01",
                   [](auto& s) { return s.Tolerance == 0.01; }},
        AcceptCase{"tolerance_highest",
                   InputId::Tolerance,
                   "1E4",
                   [](auto& s) { return s.Tolerance == 10000; }},
        AcceptCase{"mean_lowest",
                   InputId::Mean,
                   "-2147483648",
                   [](auto& s) { return s.Mean == -2147483648.0; }},
        AcceptCase{"mean_highest",
                   InputId::Mean,
                   "+2147483647",
                   [](auto& s) { return s.Mean == 2147483647.0; }},
        AcceptCase{
            "sd_lowest", InputId::StdDev, "0.001", [](auto& s) { return s.StdDev == 0.001; }},
        AcceptCase{"sd_highest",
                   InputId::StdDev,
                   "2147483647",
                   [](auto& s) { return s.StdDev == 2147483647.0; }},
        // Just above the midpoint between 1 and the next double: the 80-bit real lands on
        // the midpoint and the double store rounds it to even, 1, as the window does; a
        // direct conversion to double would give the next double up.
        AcceptCase{"sd_rounded_through_extended",
                   InputId::StdDev,
                   "1.00000000000000011102230246251566",
                   [](auto& s) { return s.StdDev == 1.0; }},
        AcceptCase{"proportion_lowest",
                   InputId::Proportion,
                   "0.01",
                   [](auto& s) { return s.Proportion == 0.01; }},
        AcceptCase{"proportion_highest",
                   InputId::Proportion,
                   "0.99",
                   [](auto& s) { return s.Proportion == 0.99; }},
        AcceptCase{"population_lowest",
                   InputId::Population,
                   "1",
                   [](auto& s) { return s.Population == 1; }},
        AcceptCase{"population_highest",
                   InputId::Population,
                   "1000000",
                   [](auto& s) { return s.Population == 1000000; }},
        AcceptCase{"population_signed_leading_spaces",
                   InputId::Population,
                   " +0500",
                   [](auto& s) { return s.Population == 500; }},
        AcceptCase{"response_lowest",
                   InputId::Response,
                   "1",
                   [](auto& s) { return s.ResponsePercent == 1; }},
        AcceptCase{"response_highest",
                   InputId::Response,
                   "100",
                   [](auto& s) { return s.ResponsePercent == 100; }},
        AcceptCase{"analysis_mean_difference",
                   InputId::Analysis,
                   "mean-difference",
                   [](auto& s) { return s.Analysis == atMeanDifference; }},
        AcceptCase{"analysis_single_proportion",
                   InputId::Analysis,
                   "single-proportion",
                   [](auto& s) { return s.Analysis == atSingleProportion; }},
        AcceptCase{"analysis_proportion_difference",
                   InputId::Analysis,
                   "proportion-difference",
                   [](auto& s) { return s.Analysis == atProportionDifference; }},
        AcceptCase{"small_sample_off",
                   InputId::SmallSample,
                   "off",
                   [](auto& s) { return !s.SmallSample; }},
        AcceptCase{"small_population_off",
                   InputId::SmallPopulation,
                   "off",
                   [](auto& s) { return !s.SmallPopulation; }},
        AcceptCase{
            "non_response_on", InputId::NonResponse, "on", [](auto& s) { return s.NonResponse; }},
        AcceptCase{"extreme_off",
                   InputId::ExtremeProportions,
                   "off",
                   [](auto& s) { return !s.ExtremeProportions; }},
        AcceptCase{"one_tailed_on", InputId::OneTailed, "on", [](auto& s) { return s.OneTailed; }}),
    [](const auto& info) { return info.param.name; });

struct RejectCase {
    const char* name;
    InputId id;
    const char* text;
    // The whole message, compared for equality. It quotes the text but does not name the input;
    // the outputs in survey_test.cpp show the name put in front, as "--icc" for an option and
    // "icc" for a batch cell.
    const char* message;
};

void PrintTo(const RejectCase& c, std::ostream* os) {
    *os << c.name;
}

class RejectTest : public ::testing::TestWithParam<RejectCase> {};

// A refusal must come before any store, so the fields are marked first and compared after the
// call.
TEST_P(RejectTest, NamesTextAndRangeAndStoresNothing) {
    Scenario s;
    // No text in the table converts to 0.123 or 42, and neither is an end of a range, so a value
    // stored in spite of the refusal, even one clamped into its range, would differ from the mark.
    s.Alpha = s.Beta = s.Tolerance = s.Mean = s.StdDev = s.Proportion = 0.123;
    s.Population = s.ResponsePercent = 42;
    const auto problem = ConvertInput(GetParam().id, GetParam().text, s);
    // Must stop the test here, since the next line dereferences problem.
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(*problem, GetParam().message);
    // Looks at all six real fields and not only the one the case names, so a value that went to
    // the wrong field shows too.
    for (double v : {s.Alpha, s.Beta, s.Tolerance, s.Mean, s.StdDev, s.Proportion})
        EXPECT_EQ(v, 0.123);
    EXPECT_EQ(s.Population, 42);
    EXPECT_EQ(s.ResponsePercent, 42);
    // The analysis and the switches have no spare value to serve as a mark, so they are compared
    // with their defaults. The switch texts are chosen to show a lenient reading: "yes" or "ON"
    // taken as on would turn on a switch that starts off, and an empty text taken as off would
    // turn off SmallSample, which starts on.
    EXPECT_EQ(s.Analysis, atSingleMean);
    EXPECT_TRUE(s.SmallSample && s.SmallPopulation && !s.NonResponse && s.ExtremeProportions &&
                !s.OneTailed);
}

// Two kinds of message are told apart: a number outside the range, and a text that is no number of
// the wanted kind. Overflow falls differently in the two number types. The real 1e5000 is beyond
// the 80-bit format, whose largest value is near 1.19e4932, and counts as not a real number, while
// the 23-digit population, too large for 64 bits, still counts as out of range. For whole numbers
// the spelling decides: "1e3" is refused although 1000 would be in range.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    RejectTest,
    ::testing::Values(
        RejectCase{
            "alpha_below", InputId::Alpha, "0.0009", "'0.0009' is out of range (0.001 to 1)"},
        RejectCase{"alpha_zero", InputId::Alpha, "0", "'0' is out of range (0.001 to 1)"},
        // Above 1 only in the 80-bit real; the window would clamp it, so it is refused.
        RejectCase{"alpha_above_in_extended",
                   InputId::Alpha,
                   "1.0000000000000000001",
                   "'1.0000000000000000001' is out of range (0.001 to 1)"},
        RejectCase{"alpha_empty", InputId::Alpha, "", "'' is not a real number (0.001 to 1)"},
        RejectCase{
            "alpha_comma", InputId::Alpha, "0,05", "'0,05' is not a real number (0.001 to 1)"},
        RejectCase{"alpha_word", InputId::Alpha, "abc", "'abc' is not a real number (0.001 to 1)"},
        RejectCase{"alpha_lone_sign", InputId::Alpha, "-", "'-' is not a real number (0.001 to 1)"},
        RejectCase{"beta_above", InputId::Beta, "1.5", "'1.5' is out of range (0.001 to 1)"},
        RejectCase{
            "beta_two_points", InputId::Beta, "0.1.2", "'0.1.2' is not a real number (0.001 to 1)"},
        RejectCase{"tolerance_below",
                   InputId::Tolerance,
                   "0.009",
                   "'0.009' is out of range (0.01 to 10000)"},
        RejectCase{"tolerance_above",
                   InputId::Tolerance,
                   "10000.001",
                   "'10000.001' is out of range (0.01 to 10000)"},
        RejectCase{"tolerance_beyond_extended",
                   InputId::Tolerance,
                   "1e5000",
                   "'1e5000' is not a real number (0.01 to 10000)"},
        RejectCase{"mean_below",
                   InputId::Mean,
                   "-2147483649",
                   "'-2147483649' is out of range (-2147483648 to 2147483647)"},
        RejectCase{"mean_above",
                   InputId::Mean,
                   "2147483648",
                   "'2147483648' is out of range (-2147483648 to 2147483647)"},
        RejectCase{"sd_zero", InputId::StdDev, "0", "'0' is out of range (0.001 to 2147483647)"},
        RejectCase{
            "sd_negative", InputId::StdDev, "-1.5", "'-1.5' is out of range (0.001 to 2147483647)"},
        RejectCase{"sd_above",
                   InputId::StdDev,
                   "2147483648",
                   "'2147483648' is out of range (0.001 to 2147483647)"},
        RejectCase{"proportion_below",
                   InputId::Proportion,
                   "0.009",
                   "'0.009' is out of range (0.01 to 0.99)"},
        RejectCase{
            "proportion_one", InputId::Proportion, "1", "'1' is out of range (0.01 to 0.99)"},
        RejectCase{"proportion_percent",
                   InputId::Proportion,
                   "50%",
                   "'50%' is not a real number (0.01 to 0.99)"},
        RejectCase{
            "population_zero", InputId::Population, "0", "'0' is out of range (1 to 1000000)"},
        RejectCase{"population_above",
                   InputId::Population,
                   "1000001",
                   "'1000001' is out of range (1 to 1000000)"},
        RejectCase{"population_huge",
                   InputId::Population,
                   "99999999999999999999999",
                   "'99999999999999999999999' is out of range (1 to 1000000)"},
        RejectCase{"population_negative",
                   InputId::Population,
                   "-5",
                   "'-5' is out of range (1 to 1000000)"},
        RejectCase{"population_fraction",
                   InputId::Population,
                   "2.5",
                   "'2.5' is not a whole number (1 to 1000000)"},
        RejectCase{"population_exponent",
                   InputId::Population,
                   "1e3",
                   "'1e3' is not a whole number (1 to 1000000)"},
        RejectCase{
            "population_empty", InputId::Population, "", "'' is not a whole number (1 to 1000000)"},
        RejectCase{"population_lone_sign",
                   InputId::Population,
                   "+",
                   "'+' is not a whole number (1 to 1000000)"},
        RejectCase{"response_zero", InputId::Response, "0", "'0' is out of range (1 to 100)"},
        RejectCase{"response_above", InputId::Response, "101", "'101' is out of range (1 to 100)"},
        RejectCase{"response_percent_sign",
                   InputId::Response,
                   "70%",
                   "'70%' is not a whole number (1 to 100)"},
        RejectCase{"analysis_unknown",
                   InputId::Analysis,
                   "mean",
                   "'mean' is not a type of analysis (single-mean, mean-difference, "
                   "single-proportion or proportion-difference)"},
        RejectCase{"switch_yes", InputId::OneTailed, "yes", "'yes' is not on or off"},
        RejectCase{"switch_capitals", InputId::NonResponse, "ON", "'ON' is not on or off"},
        RejectCase{"switch_empty", InputId::SmallSample, "", "'' is not on or off"}),
    [](const auto& info) { return info.param.name; });

TEST(InputTable, NamesFindTheirInputs) {
    // An empty result never equals an id, so a name that is not found fails here, and so does a
    // name shared by two inputs, as it can lead back to only one of them.
    for (const InputId id : AllInputs())
        EXPECT_EQ(FindInput(InputName(id)), id) << InputName(id);
    // The lookup minds capitals and does not strip dashes; a caller holding an option as typed has
    // to remove them first.
    EXPECT_FALSE(FindInput("Alpha").has_value());
    EXPECT_FALSE(FindInput("--alpha").has_value());
}

// The defaults the help announces are the values a run without options uses.
TEST(InputTable, DefaultTextsGiveTheDefaultScenario) {
    // Starts away from the defaults, so that an input the loop fails to store shows up below. Zero
    // is under the lowest accepted value of alpha, beta, tolerance, standard deviation,
    // proportion, population and response, so no conversion can have put it there.
    Scenario converted;
    converted.Analysis = atProportionDifference;
    converted.Alpha = converted.Beta = converted.Tolerance = converted.Mean = 0;
    converted.StdDev = converted.Proportion = 0;
    converted.Population = converted.ResponsePercent = 0;
    // Each switch gets the opposite of its default.
    converted.SmallSample = converted.SmallPopulation = converted.ExtremeProportions = false;
    converted.NonResponse = converted.OneTailed = true;
    // The six real inputs are held a second time in Fields. Left alone, that copy would already
    // equal the defaults, and its comparisons at the end would pass without any conversion having
    // written it.
    converted.Fields = FieldValues{0, 0, 0, 0, 0, 0};
    // All texts go into the same Scenario, so a conversion that disturbed a field stored by an
    // earlier one would show as well.
    for (const InputId id : AllInputs())
        ASSERT_FALSE(ConvertInput(id, InputDefaultText(id), converted)) << InputName(id);
    const Scenario defaults;
    EXPECT_EQ(converted.Analysis, defaults.Analysis);
    EXPECT_EQ(converted.Alpha, defaults.Alpha);
    EXPECT_EQ(converted.Beta, defaults.Beta);
    EXPECT_EQ(converted.Tolerance, defaults.Tolerance);
    EXPECT_EQ(converted.Mean, defaults.Mean);
    EXPECT_EQ(converted.StdDev, defaults.StdDev);
    EXPECT_EQ(converted.Proportion, defaults.Proportion);
    EXPECT_EQ(converted.Population, defaults.Population);
    EXPECT_EQ(converted.ResponsePercent, defaults.ResponsePercent);
    EXPECT_EQ(converted.SmallSample, defaults.SmallSample);
    EXPECT_EQ(converted.SmallPopulation, defaults.SmallPopulation);
    EXPECT_EQ(converted.NonResponse, defaults.NonResponse);
    EXPECT_EQ(converted.ExtremeProportions, defaults.ExtremeProportions);
    EXPECT_EQ(converted.OneTailed, defaults.OneTailed);
    // The fields' own values, which the report shows unrounded.
    EXPECT_EQ(converted.Fields.Alpha, defaults.Fields.Alpha);
    EXPECT_EQ(converted.Fields.Beta, defaults.Fields.Beta);
    EXPECT_EQ(converted.Fields.Tolerance, defaults.Fields.Tolerance);
    EXPECT_EQ(converted.Fields.Mean, defaults.Fields.Mean);
    EXPECT_EQ(converted.Fields.StdDev, defaults.Fields.StdDev);
    EXPECT_EQ(converted.Fields.Proportion, defaults.Fields.Proportion);
}

struct SmallSampleCase {
    const char* name;
    TAnalysisType analysis;
    // What the engine's switch must be while the Scenario's own switch is on.
    bool applies;
};

void PrintTo(const SmallSampleCase& c, std::ostream* os) {
    *os << c.name;
}

class SmallSampleSwitchTest : public ::testing::TestWithParam<SmallSampleCase> {};

// The window disables the small-sample box for comparisons; checked, it still does nothing.
TEST_P(SmallSampleSwitchTest, AppliesOnlyToSingleValues) {
    // SmallSample is left at its default, on, which the first expectation depends on.
    Scenario s;
    s.Analysis = GetParam().analysis;
    EXPECT_EQ(ToEngineCall(s).Switches.SmallSample, GetParam().applies);
    // Off must reach the engine as off whatever the analysis, so the result is the Scenario's
    // switch and a single-value analysis together.
    s.SmallSample = false;
    EXPECT_FALSE(ToEngineCall(s).Switches.SmallSample);
}

// Holds the four analyses that the message for an unknown one lists; a new analysis needs a row
// here.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    SmallSampleSwitchTest,
    ::testing::Values(SmallSampleCase{"single_mean", atSingleMean, true},
                      SmallSampleCase{"mean_difference", atMeanDifference, false},
                      SmallSampleCase{"single_proportion", atSingleProportion, true},
                      SmallSampleCase{"proportion_difference", atProportionDifference, false}),
    [](const auto& info) { return info.param.name; });

// The window divides the whole percentage by 100 in extended precision and stores a double;
// 70 must give the double just below 0.7 that makes 7 respondents need 11.
TEST(EngineCall, ResponseRateIsTheWindowsQuotient) {
    Scenario s;
    for (int percent = 1; percent <= 100; ++percent) {
        s.ResponsePercent = percent;
        // The cast has to come before the division: in whole numbers, percent / 100 would be 0 for
        // every percentage below 100.
        const Extended quotient = static_cast<Extended>(percent) / 100;
        EXPECT_EQ(ToEngineCall(s).Inputs.ResponseRate, static_cast<double>(quotient)) << percent;
    }
    s.ResponsePercent = 70;
    // The L matters. A plain 0.7 is rounded to the same double as the rate, and the two would be
    // equal; 0.7L keeps the extended digits, and the rate is widened without change, so the
    // comparison sees that it lies below.
    EXPECT_LT(ToEngineCall(s).Inputs.ResponseRate, 0.7L);
}

} // namespace
