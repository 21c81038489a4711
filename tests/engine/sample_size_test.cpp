// The whole recomputation: corrections in order, the cap, the shown text and failures.
#include "engine/sample_size.h"

#include "engine/engine_error.h"
#include "recording_listener.h"
#include "startup_inputs.h"

#include "case_name.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tallymere;

namespace {

using tallymere::test::PrintTo; // found with the rows, by argument lookup

using tallymere::test::kStartUpSwitches;
using tallymere::test::StartUpInputs;

// Runs the recomputation from the start-up inputs and checks its two results: the returned text
// and the size written through the reference. Each parameter row edits a fresh copy of the inputs
// and switches, then a shared test body calls DetermineSampleSize and compares. Separate tests
// read the trace of correction steps, the not-ready path that returns no text, and the messages a
// RecordingListener collects. The failure rows expect an EngineError and also check the size left
// by the steps before it. The expected figures depend on the order small sample, population,
// non-response, cap.
struct DetermineCase {
    const char* name;
    std::function<void(SampleSizeInputs&, CorrectionSwitches&)> change;
    const char* shown;
    double stored; // the corrected, capped value before its ceiling
};

class DetermineTest : public ::testing::TestWithParam<DetermineCase> {};

// The stored size is compared exactly and the text holds its ceiling: without corrections 96.04 is
// stored while "97" is shown.
TEST_P(DetermineTest, ShowsAndStores) {
    SampleSizeInputs in = StartUpInputs();
    CorrectionSwitches sw = kStartUpSwitches;
    GetParam().change(in, sw);
    // No row expects -1, so a call that never writes the size fails the comparison below.
    double size = -1;
    const auto shown = DetermineSampleSize(in, sw, size);
    // An assertion rather than an expectation, because the next check dereferences the optional.
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(*shown, GetParam().shown);
    EXPECT_EQ(size, GetParam().stored);
}

// Defaults worked through: (1.96 * 1.5 / 0.3)^2 is 96.04, the small-sample step makes it 117, and
// 117 / (1 + 117 / 10000) = 115.65 rounds up to 116. Non-response then divides by 0.7, giving
// 165.7 and so 166. A population of 100 gives 53.9, so 54; one of 50 gives 35.03, so 36.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    DetermineTest,
    ::testing::Values(
        DetermineCase{"defaults", [](auto&, auto&) {}, "116", 116},
        DetermineCase{
            "with_non_response", [](auto&, auto& s) { s.NonResponse = true; }, "166", 166},
        DetermineCase{
            "small_sample_only", [](auto&, auto& s) { s.SmallPopulation = false; }, "117", 117},
        DetermineCase{"no_corrections", [](auto&, auto& s) { s = {}; }, "97", 96.04},
        DetermineCase{"one_tailed", [](auto& i, auto&) { i.OneTailed = true; }, "84", 84},
        DetermineCase{"mean_difference",
                      [](auto& i, auto& s) {
                          i.AnalysisType = atMeanDifference;
                          s.SmallSample = false; // its box is disabled for comparisons
                      },
                      "193",
                      193},
        DetermineCase{"single_proportion",
                      [](auto& i, auto&) { i.AnalysisType = atSingleProportion; },
                      "20",
                      20},
        DetermineCase{"proportion_difference",
                      [](auto& i, auto& s) {
                          i.AnalysisType = atProportionDifference;
                          s.SmallSample = false;
                      },
                      "4",
                      4},
        DetermineCase{"population100", [](auto& i, auto&) { i.PopulationSize = 100; }, "54", 54},
        DetermineCase{"population50", [](auto& i, auto&) { i.PopulationSize = 50; }, "36", 36},
        DetermineCase{"capped_without_correction",
                      [](auto& i, auto& s) {
                          // The small-sample step still yields 117; with the population correction
                          // off, the cap alone brings it down to 100.
                          i.PopulationSize = 100;
                          s.SmallPopulation = false;
                      },
                      "100",
                      100},
        // 2852881920 does not fit 32 bits; the cap still works on the double.
        DetermineCase{"beyond_32_bits",
                      [](auto& i, auto& s) {
                          // The base, about (1.96 * 2280 / 0.1)^2 = 1997017344, still fits a
                          // signed 32-bit integer. Dividing it by the response rate 0.7 is what
                          // passes 2147483647.
                          i.StdDev = 2280;
                          i.Tolerance = 0.1;
                          s.SmallPopulation = false;
                          s.NonResponse = true;
                      },
                      "10000",
                      10000},
        DetermineCase{"alpha_one", [](auto& i, auto&) { i.Alpha = 1; }, "0", 0},
        DetermineCase{"tolerance_exceeds",
                      [](auto& i, auto& s) {
                          // The tolerance now equals the start-up proportion of 0.5, and the base
                          // size becomes 1. The population step gives 0.9999, which rounds back up
                          // to 1.
                          i.AnalysisType = atProportionDifference;
                          i.Tolerance = 0.5;
                          s.SmallSample = false;
                      },
                      "1",
                      1},
        DetermineCase{"tolerance_exceeds_non_response",
                      [](auto& i, auto& s) {
                          i.AnalysisType = atProportionDifference;
                          i.Tolerance = 0.5;
                          // The flags are small sample, small population, non-response. Size 1
                          // becomes 1 / 0.7 = 1.43, so 2.
                          s = {false, true, true};
                      },
                      "2",
                      2},
        // While typing, the population field can pass a negative number.
        DetermineCase{"negative_population",
                      [](auto& i, auto& s) {
                          // The cap takes the lower of 117 and -5, so the sign reaches both the
                          // stored size and the text.
                          i.PopulationSize = -5;
                          s.SmallPopulation = false;
                      },
                      "-5",
                      -5}),
    [](const auto& info) { return std::string(info.param.name); });

// The trace lists the steps that ran, in order; the population correction is switched off and
// leaves no entry. The small-sample step is recorded although it leaves a size this large
// unchanged.
TEST(DetermineSampleSizeTest, BeyondThirtyTwoBitsTrace) {
    SampleSizeInputs in = StartUpInputs();
    in.StdDev = 2280;
    in.Tolerance = 0.1;
    SampleSizeTrace trace;
    double size = 0;
    DetermineSampleSize(in, {true, false, true}, size, nullptr, &trace);
    EXPECT_EQ(trace.BaseSize, 1997017343.9999998);
    // Asserted first, so that the entries read below are known to be filled.
    ASSERT_EQ(trace.StepCount, 3);
    EXPECT_EQ(trace.Steps[0].Kind, SizeStep::SmallSample);
    EXPECT_EQ(trace.Steps[0].Size, 1997017343.9999998);
    EXPECT_EQ(trace.Steps[1].Kind, SizeStep::NonResponse);
    EXPECT_EQ(trace.Steps[1].Size, 2852881920.0);
    EXPECT_EQ(trace.Steps[2].Kind, SizeStep::PopulationCap);
    EXPECT_EQ(trace.Steps[2].Size, 10000.0);
}

// Without Ready the call still computes the base and publishes diagnostics once, but it stops
// before the corrections: 96.04 stays instead of 116, and no text is returned.
TEST(DetermineSampleSizeTest, NotReadyStoresBaseSizeOnly) {
    SampleSizeInputs in = StartUpInputs();
    in.Ready = false;
    RecordingListener listener;
    double size = 0;
    EXPECT_FALSE(DetermineSampleSize(in, kStartUpSwitches, size, &listener).has_value());
    EXPECT_EQ(size, 96.04);
    EXPECT_EQ(listener.diagnostics.size(), 1u);
}

TEST(DetermineSampleSizeTest, ZeroFilledStateGivesOneWithoutMessage) {
    // Start-up recomputes before the defaults are set: tolerance 0.
    SampleSizeInputs in;
    RecordingListener listener;
    double size = 0;
    EXPECT_FALSE(DetermineSampleSize(in, {}, size, &listener).has_value());
    // A tolerance of 0 cannot serve as a divisor, so the size falls back to 1, here without the
    // tolerance message.
    EXPECT_EQ(size, 1.0);
    EXPECT_TRUE(listener.messages.empty());
}

TEST(DetermineSampleSizeTest, ToleranceMessageReachesListener) {
    SampleSizeInputs in = StartUpInputs();
    in.AnalysisType = atProportionDifference;
    in.Tolerance = 0.5;
    RecordingListener listener;
    double size = 0;
    DetermineSampleSize(in, kStartUpSwitches, size, &listener);
    // Exactly one message must arrive, so a repeated one fails as well; the assertion also guards
    // the index below.
    ASSERT_EQ(listener.messages.size(), 1u);
    EXPECT_EQ(listener.messages[0], "Tolerance value exceeds proportion value.");
}

struct FailureCase {
    const char* name;
    std::function<void(SampleSizeInputs&, CorrectionSwitches&)> change;
    const char* message;
    double kept; // what the steps before the failing one stored
};

class DetermineFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(DetermineFailureTest, StopsAtFailingCorrection) {
    SampleSizeInputs in = StartUpInputs();
    CorrectionSwitches sw = kStartUpSwitches;
    GetParam().change(in, sw);
    double size = -1;
    try {
        DetermineSampleSize(in, sw, size);
        // FAIL returns from the test, so the size check after the handler is skipped when nothing
        // was thrown.
        FAIL() << "no error";
    } catch (const EngineError& e) {
        EXPECT_STREQ(e.what(), GetParam().message);
    }
    EXPECT_EQ(size, GetParam().kept);
}

// The kept sizes show where each run stopped. A population of 0 fails after the small-sample step,
// leaving 117; a response rate of 0 fails one step later, leaving 116. With size 0 the last
// division is 0 / 0, which is an invalid operation and not a division by zero, hence the other
// message.
INSTANTIATE_TEST_SUITE_P(Failures,
                         DetermineFailureTest,
                         ::testing::Values(FailureCase{"population0",
                                                       [](auto& i, auto&) { i.PopulationSize = 0; },
                                                       "Floating point division by zero",
                                                       117},
                                           FailureCase{"response0",
                                                       [](auto& i, auto& s) {
                                                           i.ResponseRate = 0;
                                                           s.NonResponse = true;
                                                       },
                                                       "Floating point division by zero",
                                                       116},
                                           FailureCase{"response0_size0",
                                                       [](auto& i, auto& s) {
                                                           i.Alpha = 1; // z 0, base size 0
                                                           i.ResponseRate = 0;
                                                           s = {false, false, true};
                                                       },
                                                       "Invalid floating point operation",
                                                       0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
