// Tolerance and power given a sample size: the published figures, round trips through both methods.
#include "engine/inverse.h"

#include "engine/engine_error.h"

#include "case_name.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace tallymere;

namespace {

using tallymere::test::PrintTo; // found with the rows, by argument lookup

SampleSizeInputs Inputs(TAnalysisType type, double sdOrProportion, double tolerance = 0.1) {
    SampleSizeInputs in;
    in.AnalysisType = type;
    in.Alpha = 0.05;
    in.Beta = 0.2;
    in.Tolerance = tolerance;
    in.StdDev = sdOrProportion;
    in.Proportion = sdOrProportion;
    in.CorrectExtremeProportions = true;
    in.PopulationSize = 10000;
    in.ResponseRate = 0.7;
    return in;
}

// The size that SolveTolerance holds to the sample size.
double SizeAt(SizeMethod method,
              SampleSizeInputs in,
              const CorrectionSwitches& switches,
              const StandardOptions& options,
              double tolerance) {
    in.Tolerance = tolerance;
    return SampleSizeByMethod(method, in, switches, options).Largest();
}

TEST(InverseFiguresTest, ToleranceOfFourHundred) {
    const std::optional<double> d =
        SolveTolerance(SizeMethod::Standard, Inputs(atSingleProportion, 0.5), {}, {}, 400);
    ASSERT_TRUE(d);
    EXPECT_NEAR(*d, 0.04899909961350134, 1e-15);
}

struct PowerCase {
    const char* name;
    SizeMethod method;
    SampleSizeInputs inputs;
    CorrectionSwitches switches;
    StandardOptions options;
    double sampleSize;
    double power, within;
};

class PowerFiguresTest : public ::testing::TestWithParam<PowerCase> {};

TEST_P(PowerFiguresTest, Power) {
    const PowerCase& c = GetParam();
    EXPECT_NEAR(
        SolvePower(c.method, c.inputs, c.switches, c.options, c.sampleSize), c.power, c.within);
}

SampleSizeInputs OneTailed(SampleSizeInputs in) {
    in.OneTailed = true;
    return in;
}

constexpr SizeMethod kStandard = SizeMethod::Standard;
constexpr SizeMethod kProgram = SizeMethod::Program;
const SampleSizeInputs kProportions = Inputs(atProportionDifference, 0.5);
const SampleSizeInputs kMeans = Inputs(atMeanDifference, 1, 0.5);

INSTANTIATE_TEST_SUITE_P(
    Figures,
    PowerFiguresTest,
    ::testing::Values(
        PowerCase{"standard_388", kStandard, kProportions, {}, {}, 388, 0.8007, 5e-5},
        PowerCase{"standard_48", kStandard, kProportions, {}, {}, 48, 0.1635, 5e-5},
        PowerCase{"standard_one_tailed_100",
                  kStandard,
                  OneTailed(kProportions),
                  {},
                  {},
                  100,
                  0.4111,
                  5e-5},
        // A fraction counts as its whole part.
        PowerCase{"standard_fraction", kStandard, kProportions, {}, {}, 388.9, 0.8007, 5e-5},
        PowerCase{"standard_means_63", kStandard, kMeans, {}, {}, 63, 0.8013, 5e-5},
        // 408 with the continuity correction stands for (408 - 10)^2 / 408 = 388.2 without.
        PowerCase{"standard_cc_408", kStandard, kProportions, {}, {1, true}, 408, 0.80092, 5e-5},
        // The program's own: 48 is its label for 0.5 against 0.6.
        PowerCase{"program_48", kProgram, kProportions, {}, {}, 48, 0.8074197244805748, 1e-14},
        // The population caps every label: any difference is detected.
        PowerCase{"program_capped", kProgram, kMeans, {false, true, false}, {}, 10000, 1, 0},
        PowerCase{
            "standard_whole_population", kStandard, kMeans, {false, true, false}, {}, 10000, 1, 0},
        PowerCase{
            "standard_no_spread", kStandard, Inputs(atMeanDifference, 0, 0.5), {}, {}, 0, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusalCase {
    const char* name;
    SizeMethod method;
    SampleSizeInputs inputs;
    CorrectionSwitches switches;
    double sampleSize;
    const char* message;
};

class PowerRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(PowerRefusalTest, Refused) {
    const RefusalCase& c = GetParam();
    try {
        SolvePower(c.method, c.inputs, c.switches, {}, c.sampleSize);
        ADD_FAILURE() << "no error";
    } catch (const EngineError& e) {
        EXPECT_STREQ(e.what(), c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs,
    PowerRefusalTest,
    ::testing::Values(
        RefusalCase{"single_value",
                    kStandard,
                    Inputs(atSingleMean, 1),
                    {},
                    100,
                    "Power applies to the comparison of two groups only."},
        RefusalCase{"single_value_program",
                    kProgram,
                    Inputs(atSingleProportion, 0.5),
                    {},
                    100,
                    "Power applies to the comparison of two groups only."},
        RefusalCase{"negative", kStandard, kMeans, {}, -1, "The sample size must be 0 or more."},
        RefusalCase{"nan", kProgram, kMeans, {}, NAN, "The sample size must be a number."},
        RefusalCase{"tolerance_at_proportion",
                    kProgram,
                    Inputs(atProportionDifference, 0.3, 0.3),
                    {},
                    100,
                    "Tolerance value exceeds proportion value."},
        RefusalCase{"second_proportion",
                    kStandard,
                    Inputs(atProportionDifference, 0.3, 0.7),
                    {},
                    100,
                    "The second proportion (the proportion minus the tolerance above 0.5, plus "
                    "it otherwise) must lie between 0 and 1: choose a smaller tolerance."},
        RefusalCase{"population_zero",
                    kProgram,
                    [] {
                        SampleSizeInputs in = kMeans;
                        in.PopulationSize = 0;
                        return in;
                    }(),
                    {false, true, false},
                    100,
                    "Floating point division by zero"}),
    [](const auto& info) { return std::string(info.param.name); });

// One set of inputs with its switches, solved for many sample sizes by both methods.
struct Scenario {
    const char* name;
    SampleSizeInputs inputs;
    CorrectionSwitches switches;
    StandardOptions options;
};

SampleSizeInputs Population(SampleSizeInputs in, std::int32_t n) {
    in.PopulationSize = n;
    return in;
}

StandardOptions TTest() {
    StandardOptions o;
    o.Test = MeanTest::T;
    return o;
}

const Scenario kScenarios[] = {
    {"mean_defaults", Inputs(atSingleMean, 1.5, 0.3), {true, true, false}, {}},
    {"mean_one_tailed_response", OneTailed(Inputs(atSingleMean, 2)), {true, false, true}, {}},
    {"proportion_extreme", Inputs(atSingleProportion, 0.1), {true, true, true}, {}},
    {"proportion_plain", Inputs(atSingleProportion, 0.5), {}, {}},
    {"means_ratio", Population(kMeans, 500), {false, true, false}, {2, false}},
    {"means_all", kMeans, {false, true, true}, {0.25, false}},
    {"proportions_cc", kProportions, {false, false, true}, {0.5, true}},
    {"proportions_above_half", Inputs(atProportionDifference, 0.7), {false, true, false}, {}},
    {"proportions_small", Inputs(atProportionDifference, 0.05), {}, {3, true}},
    // The engine takes the small-sample switch as given, comparisons too.
    {"means_small_sample", Inputs(atMeanDifference, 3, 0.1), {true, true, true}, {}},
    // The t test's search passes noncentralities too large for its series.
    {"means_t_population", kMeans, {false, true, false}, TTest()},
};

struct RoundTrip {
    const char* name;
    SizeMethod method;
    Scenario scenario;
};

class ToleranceRoundTripTest : public ::testing::TestWithParam<RoundTrip> {};

// The answer gives at most n, and the double just below it more than n; 0 means even the
// smallest tolerance does; nothing means even the largest in reach does not.
TEST_P(ToleranceRoundTripTest, SmallestToleranceThatFits) {
    const RoundTrip& t = GetParam();
    const Scenario& s = t.scenario;
    for (double n : {0.0, 1.0, 2.0, 7.0, 30.0, 97.0, 400.0, 1000.0, 1001.0, 2860.0, 9999.0, 1e6}) {
        SCOPED_TRACE(n);
        const std::optional<double> d =
            SolveTolerance(t.method, s.inputs, s.switches, s.options, n);
        if (!d) {
            // The t test's groups of one or two leave (next to) no degrees of freedom.
            const bool tooFewForT = s.options.Test == MeanTest::T && n <= 2;
            EXPECT_TRUE(s.inputs.AnalysisType == atProportionDifference || n == 0 || tooFewForT);
            continue;
        }
        const double low = std::numeric_limits<double>::denorm_min();
        EXPECT_LE(SizeAt(t.method, s.inputs, s.switches, s.options, *d == 0 ? low : *d), n);
        if (*d != 0) {
            const double below = std::nextafter(*d, 0.0);
            EXPECT_GT(SizeAt(t.method, s.inputs, s.switches, s.options, below), n) << *d;
        }
    }
}

std::vector<RoundTrip> RoundTrips() {
    std::vector<RoundTrip> rows;
    for (const Scenario& s : kScenarios) {
        rows.push_back({s.name, kStandard, s});
        rows.push_back({s.name, kProgram, s});
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(
    BothMethods, ToleranceRoundTripTest, ::testing::ValuesIn(RoundTrips()), [](const auto& info) {
        return std::string(SizeMethodName(info.param.method)) + "_" + info.param.name;
    });

class PowerRoundTripTest : public ::testing::TestWithParam<RoundTrip> {};

// The size for power 0.8 has at least that power, one less has less. The program's own size
// rests on its table's 0.84 for beta 0.2, so its power is measured against Phi(0.84).
TEST_P(PowerRoundTripTest, SizeForAPowerHasIt) {
    const RoundTrip& t = GetParam();
    const Scenario& s = t.scenario;
    const double wanted = t.method == kStandard ? 0.8 : NormalCdf(0.84);
    for (double tolerance : {0.02, 0.1, 0.3}) {
        SCOPED_TRACE(tolerance);
        if (s.inputs.AnalysisType == atProportionDifference && tolerance >= s.inputs.Proportion)
            continue; // the program's message, not a size
        SampleSizeInputs in = s.inputs;
        in.Tolerance = tolerance;
        const double n = SampleSizeByMethod(t.method, in, s.switches, s.options).Largest();
        EXPECT_GE(SolvePower(t.method, in, s.switches, s.options, n), wanted - 1e-12);
        EXPECT_LT(SolvePower(t.method, in, s.switches, s.options, n - 1), wanted);
    }
}

// Groups too small for the continuity-corrected formula still have a power, and it falls
// with them down to 0; it used to stay at its value for the smallest plannable group.
TEST(PowerContinuityTest, FallsBelowTheSmallestPlannableGroup) {
    const SampleSizeInputs in = Inputs(atProportionDifference, 0.5);
    const CorrectionSwitches none{false, false, false};
    const StandardOptions corrected{1, true};
    const double floor = 10; // (1 + k) / (2 k d): the corrected size of a base of 0
    EXPECT_EQ(SolvePower(kStandard, in, none, corrected, 0), 0);
    double previous = 0;
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE(n);
        const double power = SolvePower(kStandard, in, none, corrected, n);
        EXPECT_GT(power, previous);
        previous = power;
    }
    // At and above the floor it is the inverse of the size formula, as before.
    const double atFloor = SolvePower(kStandard, in, none, corrected, floor);
    EXPECT_NEAR(atFloor, SolvePower(kStandard, in, none, {1, false}, 0), 1e-15);
}

std::vector<RoundTrip> ComparisonRoundTrips() {
    std::vector<RoundTrip> rows = RoundTrips();
    std::erase_if(rows, [](const RoundTrip& t) {
        const TAnalysisType type = t.scenario.inputs.AnalysisType;
        return type != atMeanDifference && type != atProportionDifference;
    });
    return rows;
}

INSTANTIATE_TEST_SUITE_P(BothMethods,
                         PowerRoundTripTest,
                         ::testing::ValuesIn(ComparisonRoundTrips()),
                         [](const auto& info) {
                             return std::string(SizeMethodName(info.param.method)) + "_" +
                                    info.param.name;
                         });

struct EdgeCase {
    const char* name;
    SizeMethod method;
    SampleSizeInputs inputs;
    CorrectionSwitches switches;
    double sampleSize;
    std::optional<double> tolerance;
};

class ToleranceEdgeTest : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(ToleranceEdgeTest, Answer) {
    const EdgeCase& c = GetParam();
    EXPECT_EQ(SolveTolerance(c.method, c.inputs, c.switches, {}, c.sampleSize), c.tolerance);
}

SampleSizeInputs AlphaOne(SampleSizeInputs in) {
    in.Alpha = 1;
    return in;
}

INSTANTIATE_TEST_SUITE_P(
    Ends,
    ToleranceEdgeTest,
    ::testing::Values(
        // The population bounds every size.
        EdgeCase{"program_population", kProgram, kMeans, {false, true, false}, 10000, 0.0},
        EdgeCase{"program_cap", kProgram, kMeans, {}, 10000, 0.0},
        EdgeCase{"standard_population", kStandard, kMeans, {false, true, false}, 10000, 0.0},
        // With non-response on top: 100 / 0.7 rounded up.
        EdgeCase{
            "standard_response", kStandard, Population(kMeans, 100), {false, true, true}, 143, 0.0},
        // A critical value of 0 needs nobody at any tolerance.
        EdgeCase{"program_alpha_one", kProgram, AlphaOne(Inputs(atSingleMean, 1)), {}, 0, 0.0},
        EdgeCase{"standard_alpha_one", kStandard, AlphaOne(Inputs(atSingleMean, 1)), {}, 0, 0.0},
        EdgeCase{"negative", kStandard, kMeans, {}, -1, std::nullopt},
        // A population of 1 reached by everybody asked needs 1 / 0.7, 2 people, at every
        // tolerance: none gives 1, however large (the base once vanished near 1e162).
        EdgeCase{"standard_mean_no_size_of_one",
                 kStandard,
                 Population(Inputs(atSingleMean, 1), 1),
                 {false, true, true},
                 1,
                 std::nullopt},
        EdgeCase{"standard_means_no_size_of_one",
                 kStandard,
                 Population(kMeans, 1),
                 {false, true, true},
                 1,
                 std::nullopt},
        EdgeCase{"standard_proportion_no_size_of_one",
                 kStandard,
                 Population(Inputs(atSingleProportion, 0.5), 1),
                 {false, true, true},
                 1,
                 std::nullopt},
        // Two proportions: at the farthest second proportion 0.5 against 1 still needs 11 per
        // group; the program's 0.3 against almost 0.6 still 5.
        EdgeCase{"standard_out_of_reach", kStandard, kProportions, {}, 5, std::nullopt},
        EdgeCase{"program_out_of_reach",
                 kProgram,
                 Inputs(atProportionDifference, 0.3),
                 {},
                 3,
                 std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ToleranceRefusalTest, InputsTheMethodCannotCompute) {
    SampleSizeInputs in = kMeans;
    in.Alpha = 0;
    EXPECT_THROW(SolveTolerance(kStandard, in, {}, {}, 100), EngineError);
    EXPECT_THROW(SolveTolerance(kProgram, kMeans, {}, {}, NAN), EngineError);
    in = kMeans;
    in.ResponseRate = 0;
    EXPECT_THROW(SolveTolerance(kProgram, in, {false, false, true}, {}, 100), EngineError);
}

// The small-sample correction rounds 1000.5 up to 1001 but passes 1000.6 as it is; at a
// response of 35 % that makes 2861 and 2859. For 2859 and 2860 the smallest tolerance that
// fits has a base size just above 1000.5 (for 2859 within 1000.65), although a larger
// tolerance (base 1000.4) gives 2861.
TEST(ToleranceSmallSampleTest, NonMonotoneSpot) {
    SampleSizeInputs in = Inputs(atSingleMean, 1);
    in.ResponseRate = 0.35;
    const CorrectionSwitches switches{true, false, true};
    in.Tolerance = 1.96 / std::sqrt(1000.4);
    ASSERT_EQ(ProgramSampleSize(in, switches).Size[0], 2861);
    for (double n : {2859.0, 2860.0}) {
        SCOPED_TRACE(n);
        const std::optional<double> d = SolveTolerance(kProgram, in, switches, {}, n);
        ASSERT_TRUE(d);
        EXPECT_LT(*d, in.Tolerance);
        SampleSizeInputs at = in;
        at.Tolerance = *d;
        const GroupSizes found = ProgramSampleSize(at, switches);
        EXPECT_GT(found.Base[0], 1000.5);
        EXPECT_LT(found.Base[0], 1001);
        EXPECT_LE(found.Size[0], n);
    }
}

} // namespace
