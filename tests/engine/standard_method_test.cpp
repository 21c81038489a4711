// The standard per-group sizes: the published figures, the corrections, the refused inputs.
#include "engine/standard_method.h"

#include "engine/engine_error.h"

#include "case_name.h"
#include "recording_listener.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace tallymere;

namespace {

using tallymere::test::PrintTo; // found with the rows, by argument lookup

// alpha 0.05 two-tailed, power 0.8, no correction: the figures other planning tools give.
SampleSizeInputs Figures(TAnalysisType type, double tolerance) {
    SampleSizeInputs in;
    in.AnalysisType = type;
    in.Alpha = 0.05;
    in.Beta = 0.2;
    in.Tolerance = tolerance;
    in.StdDev = 1;
    in.Proportion = 0.5;
    // The population and response rate are filled in although the plain rows leave their
    // corrections off, so a row can turn one on through its switches alone.
    in.PopulationSize = 10000;
    in.ResponseRate = 0.7;
    return in;
}

// One expected result of StandardSampleSize. The base sizes are the unrounded formula values and
// the final sizes are whole numbers after corrections; a single-group row keeps 0 for the second
// group.
struct SizeCase {
    const char* name;
    SampleSizeInputs inputs;
    CorrectionSwitches switches;
    StandardOptions options;
    double base1, base2; // the formula's sizes, to 1e-9 relative
    double size1, size2;
};

// Builds a row with no corrections and default options. The second group's figures default to 0,
// which is what the one-group analyses must return.
SizeCase Row(const char* name,
             SampleSizeInputs in,
             double base1,
             double size1,
             double base2 = 0,
             double size2 = 0) {
    // The parameters pair base and size per group, while the struct stores both bases before both
    // sizes, so the order changes here.
    return {name, in, {}, {}, base1, base2, size1, size2};
}
// Works on a copy, so calls can be nested around a Row to add switches and options. A bare list of
// three flags selects this overload.
SizeCase With(SizeCase c, CorrectionSwitches switches) {
    c.switches = switches;
    return c;
}
// The rows name StandardOptions in the call, which selects this overload over the one for
// switches.
SizeCase With(SizeCase c, StandardOptions options) {
    c.options = options;
    return c;
}
// Changes one field of a copy through a pointer to member, and nests to change several. It accepts
// double fields only, so the bool and the integer field have their own helpers below.
SampleSizeInputs Set(SampleSizeInputs in, double SampleSizeInputs::*field, double value) {
    in.*field = value;
    return in;
}
SampleSizeInputs OneTailed(SampleSizeInputs in) {
    in.OneTailed = true;
    return in;
}
SampleSizeInputs Population(SampleSizeInputs in, std::int32_t n) {
    in.PopulationSize = n;
    return in;
}

class StandardSizeTest : public ::testing::TestWithParam<SizeCase> {};

// Compares the unrounded bases within a relative margin but the final sizes exactly, since these
// are whole numbers after rounding up.
TEST_P(StandardSizeTest, Sizes) {
    const SizeCase& c = GetParam();
    const GroupSizes g = StandardSampleSize(c.inputs, c.switches, c.options);
    const TAnalysisType type = c.inputs.AnalysisType;
    // The two comparison analyses must report two groups and the single-value ones one.
    EXPECT_EQ(g.Groups, type == atMeanDifference || type == atProportionDifference ? 2 : 1);
    // The margin scales with the expected value, about 3.8e-7 for 384.1. For an expected 0 it is 0
    // too, so the unused second group must be exactly 0.
    EXPECT_NEAR(g.Base[0], c.base1, c.base1 * 1e-9);
    EXPECT_NEAR(g.Base[1], c.base2, c.base2 * 1e-9);
    EXPECT_EQ(g.Size[0], c.size1);
    EXPECT_EQ(g.Size[1], c.size2);
    EXPECT_EQ(g.Total(), c.size1 + c.size2);
}

// At the two-tailed 0.05 level this gives 1.959964^2 * 0.25 / 0.05^2 = 384.146 people.
const SampleSizeInputs kProportion = Figures(atSingleProportion, 0.05);
// Per group this gives 2 * (1.959964 + 0.841621)^2 / 0.5^2 = 62.79, so 63 in each.
const SampleSizeInputs kMeans = Figures(atMeanDifference, 0.5);
// Compares 0.5 with 0.6, as the second proportion is p + d while p is not above 0.5.
const SampleSizeInputs kProportions = Figures(atProportionDifference, 0.1);

// The population rows fit n / (1 + (n - 1) / N): for N 101, 384.146 / 4.7935 = 80.1, so 81, where
// dividing by 1 + n / N would give 80. The ratio is the second group over the first, 94.19 against
// 47.09 for 2. In means_ratio2_population the first group goes 47.09, 32.24, then 46.05 after the
// response rate, so 47; rounding up between the steps would give 33 / 0.7 = 47.1 and so 48.
INSTANTIATE_TEST_SUITE_P(
    Figures,
    StandardSizeTest,
    ::testing::Values(
        Row("proportion", kProportion, 384.14588206941244, 385),
        With(Row("proportion_N10000", kProportion, 384.14588206941244, 370), {false, true, false}),
        With(Row("proportion_N101", Population(kProportion, 101), 384.14588206941244, 81),
             {false, true, false}),
        With(Row("proportion_response", kProportion, 384.14588206941244, 549),
             {false, false, true}),
        // The small-sample switch is the program's alone.
        With(Row("small_sample_ignored", kProportion, 384.14588206941244, 385),
             {true, false, false}),
        Row("proportion_extreme_unclamped",
            Set(Set(kProportion, &SampleSizeInputs::Proportion, 0.1),
                &SampleSizeInputs::Tolerance,
                0.1),
            34.57312938624711,
            35),
        Row("mean", Figures(atSingleMean, 0.3), 42.68287578549026, 43),
        Row("mean_sd",
            Set(Figures(atSingleMean, 0.3), &SampleSizeInputs::StdDev, 1.5),
            96.03647051735311,
            97),
        Row("mean_one_tailed", OneTailed(Figures(atSingleMean, 0.2)), 67.638586352, 68),
        Row("means", kMeans, 62.791037874792686, 63, 62.791037874792686, 63),
        With(Row("means_ratio2", kMeans, 47.09327840609451, 48, 94.18655681218902, 95),
             StandardOptions{2, false}),
        Row("proportions", kProportions, 387.33851669903555, 388, 387.33851669903555, 388),
        With(Row("proportions_cc", kProportions, 407.0928725063865, 408, 407.0928725063865, 408),
             StandardOptions{1, true}),
        // Above 0.5 the second proportion is p - d: 0.7 against 0.6.
        Row("proportions_above_half",
            Set(kProportions, &SampleSizeInputs::Proportion, 0.7),
            355.94281271162527,
            356,
            355.94281271162527,
            356),
        With(Row("proportions_ratio_half_cc",
                 kProportions,
                 611.7365766889787,
                 612,
                 305.86828834448935,
                 306),
             StandardOptions{0.5, true}),
        // Each group is corrected and rounded up on its own.
        With(With(Row("means_ratio2_population",
                      Population(kMeans, 100),
                      47.09327840609451,
                      47,
                      94.18655681218902,
                      70),
                  {false, true, true}),
             StandardOptions{2, false}),
        // A power below the level leaves nothing to sample; the continuity correction's
        // limit at 0 is (1 + k) / (2 k d), 4 for d 0.25.
        Row("power_below_alpha",
            Set(Set(kMeans, &SampleSizeInputs::Alpha, 1), &SampleSizeInputs::Beta, 0.9),
            0,
            0,
            0,
            0),
        With(Row("power_below_alpha_cc",
                 Set(Set(Set(kProportions, &SampleSizeInputs::Alpha, 1),
                         &SampleSizeInputs::Beta,
                         0.9),
                     &SampleSizeInputs::Tolerance,
                     0.25),
                 4,
                 4,
                 4,
                 4),
             StandardOptions{1, true}),
        Row("alpha_one_single", Set(kProportion, &SampleSizeInputs::Alpha, 1), 0, 0)),
    [](const auto& info) { return std::string(info.param.name); });

// An input set that must be refused, with the switches and options that make the faulty value
// count.
struct ProblemCase {
    const char* name;
    SampleSizeInputs inputs;
    CorrectionSwitches switches;
    StandardOptions options;
    const char* message; // the start of the sentence
};

// The message comes before the switches and options, so that those two can be left at their
// defaults; most rows need neither.
ProblemCase Problem(const char* name,
                    SampleSizeInputs in,
                    const char* message,
                    CorrectionSwitches switches = {},
                    StandardOptions options = {}) {
    return {name, in, switches, options, message};
}

class StandardProblemTest : public ::testing::TestWithParam<ProblemCase> {};

// Checks that the question and the calculation agree: StandardInputsProblem returns the sentence,
// and StandardSampleSize throws an EngineError carrying the same text.
TEST_P(StandardProblemTest, RefusedWithItsSentence) {
    const ProblemCase& c = GetParam();
    const char* problem = StandardInputsProblem(c.inputs, c.switches, c.options);
    // A null result means the inputs are accepted, and a std::string must not be built from null,
    // so the test stops here.
    ASSERT_NE(problem, nullptr);
    // Searching backwards from position 0 can match at the start only, so this tests for a prefix;
    // the whole sentence is printed on failure.
    EXPECT_EQ(std::string(problem).rfind(c.message, 0), 0u) << problem;
    try {
        StandardSampleSize(c.inputs, c.switches, c.options);
        // Records the failure without returning, unlike FAIL.
        ADD_FAILURE() << "no error";
    } catch (const EngineError& e) {
        EXPECT_STREQ(e.what(), problem);
    }
}

// Lets a row pass an analysis type by number, as the 7 that must be answered with "Unknown type".
SampleSizeInputs Analysis(SampleSizeInputs in, int type) {
    in.AnalysisType = static_cast<TAnalysisType>(type);
    return in;
}

// Both ends of the second proportion are covered: 0.4 + 0.6 reaches 1, and 0.7 - 0.75 falls below
// 0 because a proportion above 0.5 has the difference subtracted. The population and response rows
// turn on the switch that reads the bad value; without it the value would be accepted. Alpha 1 is
// missing here because it is valid and appears among the sizes above.
INSTANTIATE_TEST_SUITE_P(
    Inputs,
    StandardProblemTest,
    ::testing::Values(
        Problem("alpha_zero", Set(kMeans, &SampleSizeInputs::Alpha, 0), "Alpha must"),
        Problem("alpha_above_one", Set(kMeans, &SampleSizeInputs::Alpha, 1.5), "Alpha must"),
        Problem("alpha_nan", Set(kMeans, &SampleSizeInputs::Alpha, NAN), "Alpha must"),
        Problem("beta_zero", Set(kMeans, &SampleSizeInputs::Beta, 0), "Beta must"),
        Problem("tolerance_zero", Set(kMeans, &SampleSizeInputs::Tolerance, 0), "The tolerance"),
        Problem("tolerance_inf",
                Set(kProportion, &SampleSizeInputs::Tolerance, INFINITY),
                "The tolerance"),
        Problem("sd_negative", Set(kMeans, &SampleSizeInputs::StdDev, -1), "The standard dev"),
        Problem("proportion_zero",
                Set(kProportion, &SampleSizeInputs::Proportion, 0),
                "The proportion"),
        Problem("proportion_one",
                Set(kProportions, &SampleSizeInputs::Proportion, 1),
                "The proportion"),
        Problem("second_at_one",
                Set(Set(kProportions, &SampleSizeInputs::Proportion, 0.4),
                    &SampleSizeInputs::Tolerance,
                    0.6),
                "The second proportion"),
        Problem("second_below_zero",
                Set(Set(kProportions, &SampleSizeInputs::Proportion, 0.7),
                    &SampleSizeInputs::Tolerance,
                    0.75),
                "The second proportion"),
        Problem("ratio_zero", kMeans, "The allocation ratio", {}, {0, false}),
        Problem(
            "population_zero", Population(kMeans, 0), "The population size", {false, true, false}),
        Problem("response_zero",
                Set(kMeans, &SampleSizeInputs::ResponseRate, 0),
                "The response rate",
                {false, false, true}),
        Problem("response_above_one",
                Set(kMeans, &SampleSizeInputs::ResponseRate, 1.2),
                "The response rate",
                {false, false, true}),
        Problem("unknown_analysis", Analysis(kMeans, 7), "Unknown type")),
    [](const auto& info) { return std::string(info.param.name); });

// What only one analysis or one switch reads is not checked elsewhere.
TEST(StandardProblemTest, UnreadInputsAreNotChecked) {
    SampleSizeInputs in = Set(kProportion, &SampleSizeInputs::Beta, 0); // single value: no beta
    in.PopulationSize = 0;                                              // switch off
    in.ResponseRate = 0;                                                // switch off
    // The ratio of 0 passes as well, although the means row above is refused for it: a single
    // proportion has no second group to allocate.
    EXPECT_EQ(StandardInputsProblem(in, {}, {0, true}), nullptr);
}

// Holds the function as a plain pointer, so one table serves the two quantiles and the
// distribution function.
struct QuantileCase {
    const char* name;
    double (*function)(double);
    double argument, expected;
};

class NormalTest : public ::testing::TestWithParam<QuantileCase> {};

TEST_P(NormalTest, Values) {
    const QuantileCase& c = GetParam();
    const double v = c.function(c.argument);
    // NaN equals nothing, itself included, so it needs its own test and comes first. Infinity and
    // 0 are compared exactly, since a relative margin is useless for them. The other values may
    // differ by 4e-16 of their size, which near 1.96 is about three neighbouring doubles.
    if (std::isnan(c.expected))
        EXPECT_TRUE(std::isnan(v)) << v;
    else if (std::isinf(c.expected) || c.expected == 0)
        EXPECT_EQ(v, c.expected);
    else
        EXPECT_NEAR(v, c.expected, std::fabs(c.expected) * 4e-16);
}

// The upper quantile takes the tail area, so 0.025 there and 0.975 in the ordinary quantile give
// the same 1.96. The ends follow suit: a tail of 0 is plus infinity, while a probability of 0 is
// minus infinity. An argument outside 0 to 1 gives NaN.
INSTANTIATE_TEST_SUITE_P(
    Boost,
    NormalTest,
    ::testing::Values(QuantileCase{"upper_0025", NormalUpperQuantile, 0.025, 1.959963984540054},
                      QuantileCase{"upper_02", NormalUpperQuantile, 0.2, 0.8416212335729143},
                      // From q itself: 1 - 1e-20 is 1 in doubles.
                      QuantileCase{"upper_tiny", NormalUpperQuantile, 1e-20, 9.262340089798408},
                      QuantileCase{"upper_zero", NormalUpperQuantile, 0, INFINITY},
                      QuantileCase{"upper_one", NormalUpperQuantile, 1, -INFINITY},
                      QuantileCase{"upper_outside", NormalUpperQuantile, 1.5, NAN},
                      QuantileCase{"quantile_half", NormalQuantile, 0.5, 0},
                      QuantileCase{"quantile_0975", NormalQuantile, 0.975, 1.959963984540054},
                      QuantileCase{"quantile_zero", NormalQuantile, 0, -INFINITY},
                      QuantileCase{"quantile_nan", NormalQuantile, NAN, NAN},
                      QuantileCase{"cdf_196", NormalCdf, 1.959963984540054, 0.975},
                      QuantileCase{"cdf_minus", NormalCdf, -0.98018, 0.16349863753774724},
                      QuantileCase{"cdf_inf", NormalCdf, INFINITY, 1},
                      QuantileCase{"cdf_minus_inf", NormalCdf, -INFINITY, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The program's method in the same shape, through DetermineSampleSize itself.
// The population correction never asks for more than the population, and a base far below
// one person stays a number: a population of 1 once turned it into 0 / 0.
TEST(StandardPopulationTest, BetweenOneAndThePopulation) {
    // Covers each population from 1 to 20000 and a few large ones, because a rounding error in the
    // correction may show at some sizes and not at others.
    std::vector<std::int32_t> populations;
    for (std::int32_t n = 1; n <= 20000; ++n)
        populations.push_back(n);
    populations.insert(populations.end(), {99991, 524288, 999983, 1000000});
    for (const TAnalysisType type : {atSingleMean, atMeanDifference}) {
        // The standard deviation over the tolerance is 1e-7 and z about 0.00125, so the base is
        // near 1.6e-20. Subtracting 1 from that gives exactly -1 in doubles, which is what makes a
        // population of 1 delicate.
        SampleSizeInputs tiny = Set(Set(Figures(type, 10000), &SampleSizeInputs::StdDev, 0.001),
                                    &SampleSizeInputs::Alpha,
                                    0.999);
        tiny.Beta = 0.5; // zB 0: the comparison keeps the tiny zA
        // The opposite extreme, a base of about 1.8e23 for the single mean, pushes the corrected
        // size against the population itself.
        const SampleSizeInputs huge =
            Set(Figures(type, 0.01), &SampleSizeInputs::StdDev, 2147483647.0);
        for (const std::int32_t n : populations) {
            const GroupSizes small =
                StandardSampleSize(Population(tiny, n), {false, true, false}, {});
            const GroupSizes large =
                StandardSampleSize(Population(huge, n), {false, true, false}, {});
            for (int i = 0; i < small.Groups; ++i) {
                // Rounding up turns a positive base, however small, into one person.
                ASSERT_EQ(small.Size[i], 1) << "population " << n;
                // An excess of a single rounding step over n would be rounded up to n + 1, so
                // equality is required. The assertion stops at the first bad population and does
                // not report thousands.
                ASSERT_EQ(large.Size[i], n) << "population " << n;
            }
        }
    }
}

// The program's path with the same inputs as the window: 96.04 is raised to 117 by the
// small-sample step and cut to 116 for the population of 10000. Base keeps the value before the
// corrections.
TEST(ProgramSampleSizeTest, DefaultsAsTheLabel) {
    SampleSizeInputs in = Figures(atSingleMean, 0.3);
    in.StdDev = 1.5;
    const GroupSizes g = ProgramSampleSize(in, {true, true, false});
    EXPECT_EQ(g.Groups, 1);
    EXPECT_EQ(g.Base[0], 96.04);
    EXPECT_EQ(g.Corrected[0], 116);
    EXPECT_EQ(g.Size[0], 116);
    EXPECT_EQ(g.Total(), 116);
    // With the switches off nothing but the rounding up remains, 96.04 to 97; the ratio and
    // continuity options do not change the program's figure.
    EXPECT_EQ(SampleSizeByMethod(SizeMethod::Program, in, {}, {2, true}).Size[0], 97);
}

// Checks that ProgramSampleSize hands its listener on, and that the size is still 1 when the
// message is sent.
TEST(ProgramSampleSizeTest, MessageReachesTheListener) {
    RecordingListener listener;
    const GroupSizes g = ProgramSampleSize(Figures(atProportionDifference, 0.5), {}, &listener);
    EXPECT_EQ(g.Size[0], 1);
    ASSERT_EQ(listener.messages.size(), 1u);
    EXPECT_EQ(listener.messages[0], "Tolerance value exceeds proportion value.");
}

// Compares the text and not the pointers; the names are lower case.
TEST(SizeMethodTest, Names) {
    EXPECT_STREQ(SizeMethodName(SizeMethod::Program), "program");
    EXPECT_STREQ(SizeMethodName(SizeMethod::Standard), "standard");
}

} // namespace
