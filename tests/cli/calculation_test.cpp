// Results for inputs given as texts: the window's label for each analysis and switch.
#include "cli/calculation.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <utility>
#include <vector>

using namespace tallymere;
using namespace tallymere::cli;

namespace {

using Settings = std::vector<std::pair<InputId, const char*>>;

// Turns pairs of input and text into a Scenario, runs Calculate on it and checks the shown size,
// the trace, the figures and the messages. Make starts from the default Scenario, so a case lists
// only what differs from it. The table holds inputs that calculate without a message; the single
// tests compare two runs, follow the default steps and provoke a message.
Scenario Make(const Settings& settings) {
    Scenario s;
    for (const auto& [id, text] : settings) {
        // ConvertInput gives back a problem only when it refuses the text. The streamed *problem
        // is evaluated only if the expectation fails, so an empty optional is not read.
        // ASSERT_FALSE could not stand here, because it needs a function returning void.
        const auto problem = ConvertInput(id, text, s);
        EXPECT_FALSE(problem.has_value()) << *problem;
    }
    return s;
}

struct ResultCase {
    const char* name;
    // Holds pointers to the texts, not copies, so they must outlive the table, as string literals
    // do.
    Settings settings;
    const char* shown;
};

void PrintTo(const ResultCase& c, std::ostream* os) {
    *os << c.name;
}

class ResultTest : public ::testing::TestWithParam<ResultCase> {};

TEST_P(ResultTest, ShowsWhatTheWindowShows) {
    std::vector<std::string> messages;
    const Calculation c =
        Calculate(Make(GetParam().settings), [&](std::string_view m) { messages.emplace_back(m); });
    EXPECT_EQ(c.Shown, GetParam().shown);
    // A case that sends a message or yields no figures does not belong in this table.
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(c.Figures.has_value());
}

// The default base size is 96.04: 97 with both corrections off, 117 with small-sample alone, 116
// with both. With the population correction off, the population is still a ceiling, so 117 becomes
// 100 for a population of 100. In beyond_32_bits_capped the base is (1.96 * 2280 / 0.1) squared,
// about 1,997,000,000; the non-response increase would carry it past 2,147,483,647, yet the
// default population of 10000 must be shown.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    ResultTest,
    ::testing::Values(
        ResultCase{"defaults", {}, "116"},
        ResultCase{"non_response", {{InputId::NonResponse, "on"}}, "166"},
        ResultCase{"small_sample_only", {{InputId::SmallPopulation, "off"}}, "117"},
        ResultCase{"all_corrections_off",
                   {{InputId::SmallSample, "off"}, {InputId::SmallPopulation, "off"}},
                   "97"},
        ResultCase{"one_tailed", {{InputId::OneTailed, "on"}}, "84"},
        ResultCase{"mean_difference", {{InputId::Analysis, "mean-difference"}}, "193"},
        // The small-sample box is disabled for comparisons: off changes nothing.
        ResultCase{"mean_difference_small_sample_off",
                   {{InputId::Analysis, "mean-difference"}, {InputId::SmallSample, "off"}},
                   "193"},
        ResultCase{"single_proportion", {{InputId::Analysis, "single-proportion"}}, "20"},
        ResultCase{"proportion_difference", {{InputId::Analysis, "proportion-difference"}}, "4"},
        ResultCase{"population_100", {{InputId::Population, "100"}}, "54"},
        ResultCase{"population_50", {{InputId::Population, "50"}}, "36"},
        ResultCase{"population_100_capped",
                   {{InputId::Population, "100"}, {InputId::SmallPopulation, "off"}},
                   "100"},
        ResultCase{"beyond_32_bits_capped",
                   {{InputId::StdDev, "2280"},
                    {InputId::Tolerance, "0.1"},
                    {InputId::SmallPopulation, "off"},
                    {InputId::NonResponse, "on"}},
                   "10000"},
        ResultCase{"alpha_one", {{InputId::Alpha, "1"}}, "0"},
        ResultCase{"mean_takes_no_part", {{InputId::Mean, "-2147483648"}}, "116"}),
    [](const auto& info) { return info.param.name; });

TEST(Calculate, ExtremeProportionCorrectionRaisesASmallProportion) {
    const Settings base = {{InputId::Analysis, "single-proportion"},
                           {InputId::Proportion, "0.1"},
                           {InputId::Tolerance, "0.05"}};
    // A copy of base with one switch added, so that switch alone can explain a difference.
    Settings off = base;
    off.emplace_back(InputId::ExtremeProportions, "off");
    // Compared as numbers, since as text "100" would sort before "97".
    const int with = std::stoi(Calculate(Make(base), {}).Shown);
    const int without = std::stoi(Calculate(Make(off), {}).Shown);
    EXPECT_LT(without, with);
}

TEST(Calculate, DefaultsTraceAndFigures) {
    const Calculation c = Calculate(Scenario{}, {});
    // (1.96 * 1.5 / 0.3) squared is 9.8 squared, or 96.04, from the figures checked below.
    EXPECT_EQ(c.Trace.BaseSize, 96.04);
    // Must stop the test on failure, because the next lines index both steps. They run in order:
    // 96.04 becomes 117, then 117 becomes 116.
    ASSERT_EQ(c.Trace.StepCount, 2);
    EXPECT_EQ(c.Trace.Steps[0].Kind, SizeStep::SmallSample);
    EXPECT_EQ(c.Trace.Steps[0].Size, 117);
    EXPECT_EQ(c.Trace.Steps[1].Kind, SizeStep::SmallPopulation);
    EXPECT_EQ(c.Trace.Steps[1].Size, 116);
    ASSERT_TRUE(c.Figures.has_value());
    EXPECT_EQ(c.Figures->Spread, 1.5);
    EXPECT_EQ(c.Figures->CriticalValue, 1.96);
    EXPECT_EQ(c.Figures->Tolerance, 0.3);
}

// As in the window: the message, then a base size of 1 and no published figures.
TEST(Calculate, ToleranceAboveProportionTellsAndGoesOn) {
    std::vector<std::string> messages;
    const Calculation c =
        Calculate(Make({{InputId::Analysis, "proportion-difference"}, {InputId::Tolerance, "0.5"}}),
                  [&](std::string_view m) { messages.emplace_back(m); });
    EXPECT_EQ(c.Shown, "1");
    EXPECT_EQ(c.Trace.BaseSize, 1);
    // Figures can be absent although a size is shown, so code using them has to check first.
    EXPECT_FALSE(c.Figures.has_value());
    // Comparing the whole vector also proves that the message is sent exactly once.
    EXPECT_EQ(messages, std::vector<std::string>{"Tolerance value exceeds proportion value."});
}

} // namespace
