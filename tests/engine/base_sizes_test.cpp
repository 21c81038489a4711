// Base sizes of the four analyses with the start-up values and their edge cases.
#include "engine/base_sizes.h"

#include "recording_listener.h"

#include "case_name.h"

#include <gtest/gtest.h>

using namespace tallymere;

namespace {

using tallymere::test::PrintTo; // found with the rows, by argument lookup

// Checks the sample size functions against recorded doubles, compared exactly, so even a change in
// the last bit fails. A row's lambda passes on the listener it is given, which lets one test body
// run the same call with a recorder and then with null. For tolerances other than zero the numbers
// fit size = (z * spread / tolerance) squared, so the recorded diagnostics show which factor moved
// when a size is off. A second table covers tolerances that reach the proportion, where a message
// takes the place of the diagnostics.
constexpr double kAlpha = 0.05, kBeta = 0.2, kTolerance = 0.3, kStdDev = 1.5, kProportion = 0.5;

struct BaseCase {
    // Becomes part of the test's name, so it must be unique within the suite and hold only
    // letters, digits and underscores.
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture; they can still use the
    // constants above because those have namespace scope.
    double (*compute)(EngineListener*);
    double size; // bit for bit
    double spread, z, tolerance;
};

class BaseSizeTest : public ::testing::TestWithParam<BaseCase> {};

TEST_P(BaseSizeTest, SizeAndDiagnostics) {
    const BaseCase& c = GetParam();
    RecordingListener listener;
    EXPECT_EQ(c.compute(&listener), c.size);
    // Asserts rather than expects: the lines below index element 0, which must not happen when
    // nothing was recorded.
    ASSERT_EQ(listener.diagnostics.size(), 1u);
    EXPECT_EQ(listener.diagnostics[0].spread, c.spread);
    EXPECT_EQ(listener.diagnostics[0].z, c.z);
    EXPECT_EQ(listener.diagnostics[0].tolerance, c.tolerance);
    EXPECT_TRUE(listener.messages.empty());
    EXPECT_EQ(c.compute(nullptr), c.size) << "a listener must not change the result";
}

INSTANTIATE_TEST_SUITE_P(
    Formulas,
    BaseSizeTest,
    ::testing::Values(
        BaseCase{"single_mean",
                 [](EngineListener* l) {
                     // 1.96 * 1.5 / 0.3 is 9.8, and 9.8 squared is 96.04.
                     return SingleMeanSampleSize(false, kStdDev, kAlpha, kTolerance, l);
                 },
                 96.04,
                 1.5,
                 1.96,
                 0.3},
        BaseCase{"mean_difference",
                 [](EngineListener* l) {
                     // The one-tailed value for beta is added to the two-tailed one for alpha:
                     // 1.96 + 0.84 = 2.8, and (2.8 * 1.5 / 0.3) squared is 196.
                     return MeanDifferenceSampleSize(false, kStdDev, kAlpha, kBeta, kTolerance, l);
                 },
                 196.0,
                 1.5,
                 2.8,
                 0.3},
        BaseCase{"mean_difference_one_tailed",
                 [](EngineListener* l) {
                     // The tail choice changes only the alpha part: 1.64 + 0.84 = 2.48, which
                     // gives 12.4 squared.
                     return MeanDifferenceSampleSize(true, kStdDev, kAlpha, kBeta, kTolerance, l);
                 },
                 153.76000000000002,
                 1.5,
                 2.48,
                 0.3},
        BaseCase{"single_proportion",
                 [](EngineListener* l) {
                     return SingleProportionSampleSize(
                         false, true, kAlpha, kProportion, kTolerance, l);
                 },
                 10.671111111111111,
                 0.5,
                 1.96,
                 0.3},
        BaseCase{"proportion_0_1_clamped",
                 [](EngineListener* l) {
                     // With the second flag true, 0.1 counts as 0.2, so the spread is the root of
                     // 0.2 * 0.8, or 0.4; the next row passes false and keeps the root of 0.1 *
                     // 0.9, or 0.3.
                     return SingleProportionSampleSize(false, true, kAlpha, 0.1, kTolerance, l);
                 },
                 6.829511111111112,
                 0.4,
                 1.96,
                 0.3},
        BaseCase{"proportion_0_1_kept",
                 [](EngineListener* l) {
                     return SingleProportionSampleSize(false, false, kAlpha, 0.1, kTolerance, l);
                 },
                 3.8415999999999997,
                 0.3,
                 1.96,
                 0.3},
        // 1 - 0.8 is not 0.2 in doubles: two units below the result for 0.1.
        BaseCase{"proportion_0_9_clamped",
                 [](EngineListener* l) {
                     return SingleProportionSampleSize(false, true, kAlpha, 0.9, kTolerance, l);
                 },
                 6.829511111111111,
                 0.39999999999999997,
                 1.96,
                 0.3},
        BaseCase{"proportion_difference",
                 [](EngineListener* l) {
                     // The other proportion is 0.5 - 0.3 = 0.2, and the recorded spread is the
                     // root of 0.5 * 0.5 * 0.2 * 0.8, about 0.2.
                     return ProportionDifferenceSampleSize(
                         false, kAlpha, kBeta, kProportion, kTolerance, l);
                 },
                 3.484444444444444,
                 0.19999999999999998,
                 2.8,
                 0.3},
        BaseCase{"proportion_difference_above_half",
                 [](EngineListener* l) {
                     // Here the recorded spread is the root of 0.7 * 0.3 * 0.6 * 0.4 = 0.0504.
                     return ProportionDifferenceSampleSize(false, kAlpha, kBeta, 0.7, 0.1, l);
                 },
                 39.5136,
                 0.2244994432064365,
                 2.8,
                 0.1},
        BaseCase{"proportion_difference_at_half",
                 [](EngineListener* l) {
                     return ProportionDifferenceSampleSize(false, kAlpha, kBeta, 0.5, 0.1, l);
                 },
                 47.039999999999985,
                 0.2449489742783178,
                 2.8,
                 0.1},
        BaseCase{"proportion_difference_near_limit",
                 [](EngineListener* l) {
                     // Only 0.01 of the proportion is left, yet the formula still applies: the
                     // size comes out below 1 and is not raised to 1.
                     return ProportionDifferenceSampleSize(false, kAlpha, kBeta, 0.5, 0.49, l);
                 },
                 0.08081632653061231,
                 0.049749371855331022,
                 2.8,
                 0.49},
        BaseCase{"zero_tolerance_gives_one",
                 [](EngineListener* l) { return SpreadSampleSize(1.5, 1.96, 0.0, l); },
                 1.0,
                 1.5,
                 1.96,
                 0.0},
        BaseCase{"alpha_one_gives_zero",
                 [](EngineListener* l) {
                     // The critical value for alpha 1 is 0, which makes the whole product 0.
                     return SingleMeanSampleSize(false, kStdDev, 1.0, kTolerance, l);
                 },
                 0.0,
                 1.5,
                 0.0,
                 0.3}),
    [](const auto& info) { return std::string(info.param.name); });

struct ExceedCase {
    const char* name;
    double proportion, tolerance;
};

class ToleranceExceedsTest : public ::testing::TestWithParam<ExceedCase> {};

// The early exit returns size 1 and reports no diagnostics, since no spread was worked out.
TEST_P(ToleranceExceedsTest, MessageAndSizeOneWithoutDiagnostics) {
    RecordingListener listener;
    EXPECT_EQ(ProportionDifferenceSampleSize(
                  false, kAlpha, kBeta, GetParam().proportion, GetParam().tolerance, &listener),
              1.0);
    ASSERT_EQ(listener.messages.size(), 1u);
    EXPECT_EQ(listener.messages[0], "Tolerance value exceeds proportion value.");
    EXPECT_TRUE(listener.diagnostics.empty());
}

INSTANTIATE_TEST_SUITE_P(Borders,
                         ToleranceExceedsTest,
                         ::testing::Values(ExceedCase{"equal_half", 0.5, 0.5},
                                           ExceedCase{"equal_low", 0.3, 0.3},
                                           ExceedCase{"above", 0.3, 0.4}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
