// Critical values: the table's rows, its segment ends and the rounding of the index.
#include "engine/critical_value.h"

#include "recording_listener.h"

#include "case_name.h"

#include <gtest/gtest.h>

using tallymere::CriticalValue;
using tallymere::InterpolateLine;

namespace {

using tallymere::test::PrintTo; // found with the rows, by argument lookup

// Checks the critical value lookup and the line interpolation it can be checked against by hand.
// The rows fit a table indexed by the two-tailed probability in thousandths, rounded to a whole
// index, with straight lines between the anchor points. Expected values are exact doubles, so they
// also fix the precision and order of the arithmetic. The listener matters only for the
// interpolation's error message, which no table row may trigger.
struct CriticalCase {
    const char* name;
    double probability;
    // One-tailed probabilities are doubled before the lookup: 0.025 one-tailed gives the same 1.96
    // as 0.05 two-tailed.
    bool oneTailed;
    double z; // compared bit for bit
};

class CriticalValueTest : public ::testing::TestWithParam<CriticalCase> {};

TEST_P(CriticalValueTest, MatchesTable) {
    const CriticalCase& c = GetParam();
    RecordingListener listener;
    EXPECT_EQ(CriticalValue(c.probability, c.oneTailed, &listener), c.z);
    EXPECT_TRUE(listener.messages.empty());
}

// Index 900 lies on the last segment, from 0.25 at 800 down to 0 at 999: 0.25 * 99 / 199 = 0.1244.
// A tiny positive probability rounds to index 0 and gives the largest value, 3.48, whereas a
// negative one gives 0, as do those whose index reaches 999 or more.
INSTANTIATE_TEST_SUITE_P(
    Table,
    CriticalValueTest,
    ::testing::Values(CriticalCase{"two_0_05", 0.05, false, 1.96},
                      CriticalCase{"one_0_025", 0.025, true, 1.96},
                      CriticalCase{"one_0_05", 0.05, true, 1.64},
                      CriticalCase{"one_beta_0_2", 0.2, true, 0.84},
                      // Rounding the product to double first would give index 2 and 3.1.
                      CriticalCase{"index3_from_0_0025", 0.0025, false, 3.0033333333333334},
                      // An exact half-thousandth: ties to the even index 62.
                      CriticalCase{"tie_0_0625", 0.0625, false, 1.8831999999999999851},
                      CriticalCase{"index1", 0.001, false, 3.33},
                      CriticalCase{"index2", 0.002, false, 3.1},
                      CriticalCase{"index0", 0.0001, false, 3.48},
                      CriticalCase{"index900", 0.9, false, 0.12437185929648241},
                      CriticalCase{"index998", 0.998, false, 0.001256281407035176},
                      CriticalCase{"index999", 0.999, false, 0.0},
                      // Exactly halfway between two doubles in extended; the even one is
                      // one unit below the double nearest 0.68.
                      CriticalCase{"index500_even", 0.5, false, 0.67999999999999993783},
                      CriticalCase{"two_1", 1.0, false, 0.0},
                      CriticalCase{"one_0_5", 0.5, true, 0.0},
                      CriticalCase{"one_1", 1.0, true, 0.0},
                      CriticalCase{"negative", -0.01, false, 0.0},
                      CriticalCase{"anchor400", 0.4, false, 0.84},
                      CriticalCase{"anchor5", 0.005, false, 2.81},
                      CriticalCase{"anchor10", 0.01, false, 2.58},
                      CriticalCase{"anchor20", 0.02, false, 2.33},
                      CriticalCase{"anchor25", 0.025, false, 2.24},
                      CriticalCase{"anchor100", 0.1, false, 1.64},
                      CriticalCase{"anchor150", 0.15, false, 1.44},
                      CriticalCase{"anchor200", 0.2, false, 1.28},
                      CriticalCase{"anchor300", 0.3, false, 1.04},
                      CriticalCase{"anchor600", 0.6, false, 0.52},
                      CriticalCase{"anchor800", 0.8, false, 0.25}),
    [](const auto& info) { return std::string(info.param.name); });

// Both points have abscissa 5, so the slope would divide by zero; the function reports this and
// returns 0 instead.
TEST(InterpolateLineTest, EqualAbscissaeShowMessageAndGiveZero) {
    RecordingListener listener;
    EXPECT_EQ(InterpolateLine(3, 5, 5, 1, 2, &listener), 0.0);
    ASSERT_EQ(listener.messages.size(), 1u);
    EXPECT_EQ(listener.messages[0], "Incorrect line definition");
}

// Leaving out the last argument must not turn the message into a null call.
TEST(InterpolateLineTest, WithoutListenerStillGivesZero) {
    EXPECT_EQ(InterpolateLine(3, 5, 5, 1, 2), 0.0);
}

TEST(InterpolateLineTest, EvaluatesLineThroughPoints) {
    // Index 3 between the anchors 2 and 5: 3.1 - 0.29 / 3 = 3.00333, the value the table expects
    // for 0.0025. The second call checks that the end point is hit without rounding error.
    EXPECT_EQ(InterpolateLine(3, 2, 5, 3.1, 2.81), 3.0033333333333334);
    EXPECT_EQ(InterpolateLine(5, 2, 5, 3.1, 2.81), 2.81);
}

} // namespace
