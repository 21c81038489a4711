// The standard method's survey designs, relative tolerance and t test: figures, properties,
// refusals.
#include "engine/engine_error.h"
#include "engine/inverse.h"
#include "engine/standard_method.h"
#include "engine/survey_design.h"

#include "case_name.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace tallymere;

namespace {

using tallymere::test::PrintTo;

// Checks the standard method with survey designs, relative tolerances and the t test. Small
// builders make the inputs and options, and the tables feed them to StandardSampleSize for fixed
// figures or to StandardInputsProblem for refusals. Property tests compare whole results with each
// other, such as a design effect of 1 against the plain sizes. The last part turns the question
// round: SolvePower and SolveTolerance start from a given size, and the tolerance found is put
// back into StandardSampleSize.
SampleSizeInputs Inputs(TAnalysisType type, double tolerance, double sd = 1, double p = 0.5) {
    SampleSizeInputs in;
    in.AnalysisType = type;
    in.Alpha = 0.05;
    in.Beta = 0.2;
    in.Tolerance = tolerance;
    in.StdDev = sd;
    in.Proportion = p;
    in.PopulationSize = 10000;
    in.ResponseRate = 0.7;
    return in;
}

// Sets the cluster size and the design effect derived from it together, so that the two agree.
// Left at 0, cv adds no variation in cluster size and M leaves out the correction for a finite
// number of clusters.
StandardOptions Clusters(double m, double rho, double cv = 0, double M = 0) {
    StandardOptions o;
    o.Design.DesignEffect = ClusterDesignEffect(m, rho, cv);
    o.Design.ClusterSize = m;
    o.Design.ClustersInPopulation = M;
    return o;
}

// The ratio is the second group over the first and has no effect on a single mean.
StandardOptions TTest(double ratio = 1) {
    StandardOptions o;
    o.Ratio = ratio;
    o.Test = MeanTest::T;
    return o;
}

// The tolerance becomes a fraction of the value estimated. A proportion is already in the inputs,
// so the mean may stay 0 there; for a single mean 0 is refused.
StandardOptions Relative(double mean = 0) {
    StandardOptions o;
    o.RelativeTolerance = true;
    o.Mean = mean;
    return o;
}

SampleSizeInputs OneTailed(SampleSizeInputs in) {
    in.OneTailed = true;
    return in;
}

// The second size is 0 for one group, and the cluster count is 0 when the options set no cluster
// size.
struct FigureCase {
    const char* name;
    SampleSizeInputs inputs;
    StandardOptions options;
    CorrectionSwitches switches;
    double size1, size2, clusters1;
};

class SurveyFigureTest : public ::testing::TestWithParam<FigureCase> {};

TEST_P(SurveyFigureTest, Sizes) {
    const FigureCase& c = GetParam();
    const GroupSizes g = StandardSampleSize(c.inputs, c.switches, c.options);
    EXPECT_EQ(g.Size[0], c.size1);
    EXPECT_EQ(g.Size[1], c.size2);
    EXPECT_EQ(g.Clusters[0], c.clusters1);
    // Whole clusters are sampled, so the size must be the cluster count times the cluster size,
    // not the smaller number of people the formula asked for.
    if (c.options.Design.Clustered()) {
        EXPECT_EQ(g.Size[0], g.Clusters[0] * c.options.Design.ClusterSize);
    }
}

const SampleSizeInputs kPrevalence = Inputs(atSingleProportion, 0.05);
const SampleSizeInputs kMeans = Inputs(atMeanDifference, 0.5);

// The base for the prevalence is 384.146. With cv 0.4 the design effect is 1.53, so 587.7 people
// and 59 clusters. With 100 clusters in the population, 55.70 / (1 + 54.70 / 100) = 36.006, so 37.
// A relative tolerance of 0.2 on 0.15 is 0.03 absolute, giving 544.2 and so 545; for the mean of
// -10 its magnitude counts, 0.03 * 10 = 0.3. The t test needs 64 per group where the normal
// formula gives 63.
INSTANTIATE_TEST_SUITE_P(
    Figures,
    SurveyFigureTest,
    ::testing::Values(
        // Clusters of 10, rho 0.05: D 1.45, 557.01 people, so 56 clusters and the 560 they hold.
        FigureCase{"clusters", kPrevalence, Clusters(10, 0.05), {}, 560, 0, 56},
        FigureCase{"clusters_cv", kPrevalence, Clusters(10, 0.05, 0.4), {}, 590, 0, 59},
        FigureCase{"clusters_of_100", kPrevalence, Clusters(10, 0.05, 0, 100), {}, 370, 0, 37},
        // Non-response: the clusters to approach, 557.01 / 0.7 / 10 = 79.6.
        FigureCase{
            "clusters_response", kPrevalence, Clusters(10, 0.05), {false, false, true}, 800, 0, 80},
        FigureCase{"design_effect_only",
                   kPrevalence,
                   [] {
                       StandardOptions o;
                       o.Design.DesignEffect = 2;
                       return o;
                   }(),
                   {},
                   769,
                   0,
                   0},
        FigureCase{"relative_proportion",
                   Inputs(atSingleProportion, 0.2, 1, 0.15),
                   Relative(),
                   {},
                   545,
                   0,
                   0},
        FigureCase{"relative_mean", Inputs(atSingleMean, 0.03, 1.5), Relative(-10), {}, 97, 0, 0},
        FigureCase{"t_single_mean",
                   Inputs(atSingleMean, 0.3, 1.5),
                   [] { return TTest(); }(),
                   {},
                   99,
                   0,
                   0},
        FigureCase{"t_means", kMeans, TTest(), {}, 64, 64, 0},
        FigureCase{"t_means_ratio2", kMeans, TTest(2), {}, 48, 96, 0},
        FigureCase{"t_means_one_tailed", OneTailed(kMeans), TTest(), {}, 51, 51, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The figures follow 1 + ((cv^2 + 1) * m - 1) * rho: for 10, 0.05 and 0.4 that is 1 + (11.6 - 1) *
// 0.05 = 1.53. One person per cluster, or no correlation, gives exactly 1.
TEST(SurveyDesignTest, DesignEffects) {
    EXPECT_DOUBLE_EQ(ClusterDesignEffect(10, 0.05), 1.45);
    EXPECT_DOUBLE_EQ(ClusterDesignEffect(10, 0.05, 0.4), 1.53);
    EXPECT_EQ(ClusterDesignEffect(1, 0.7), 1);
    EXPECT_EQ(ClusterDesignEffect(25, 0), 1);
}

// ---- properties ----

const SampleSizeInputs kAllTypes[] = {Inputs(atSingleMean, 0.3, 1.5),
                                      Inputs(atMeanDifference, 0.5),
                                      Inputs(atSingleProportion, 0.05),
                                      Inputs(atProportionDifference, 0.1)};

// An effect of 1 must change nothing, with the corrections off and with population and
// non-response on, and for the unrounded sizes as well as the final ones.
TEST(SurveyPropertyTest, DesignEffectOneGivesTheSimpleSizes) {
    for (const SampleSizeInputs& in : kAllTypes) {
        for (const CorrectionSwitches switches :
             {CorrectionSwitches{}, CorrectionSwitches{false, true, true}}) {
            const GroupSizes simple = StandardSampleSize(in, switches, {});
            StandardOptions one;
            // A correlation of 0 gives 1 whatever the cluster size. The cluster size itself stays
            // unset, so nothing is rounded to clusters of 20.
            one.Design.DesignEffect = ClusterDesignEffect(20, 0);
            const GroupSizes design = StandardSampleSize(in, switches, one);
            EXPECT_EQ(design.Corrected, simple.Corrected) << in.AnalysisType;
            EXPECT_EQ(design.Size, simple.Size) << in.AnalysisType;
            // Clusters of one are the individuals themselves.
            const GroupSizes ones = StandardSampleSize(in, switches, Clusters(1, 0.3));
            EXPECT_EQ(ones.Size, simple.Size) << in.AnalysisType;
            EXPECT_EQ(ones.Clusters, simple.Size) << in.AnalysisType;
        }
    }
}

// Allows equal neighbours, because rounding up can hide a small increase. The cluster size stays
// fixed while rho grows, so the steps of 8 cannot reverse the order.
TEST(SurveyPropertyTest, SizesGrowWithRhoAndClusterSize) {
    for (const SampleSizeInputs& in : kAllTypes) {
        double last = 0;
        for (const double rho : {0.0, 0.01, 0.05, 0.2, 0.5, 1.0}) {
            const double size = StandardSampleSize(in, {}, Clusters(8, rho)).Total();
            EXPECT_GE(size, last) << in.AnalysisType << " rho " << rho;
            last = size;
        }
        // The second series starts afresh; the last total for rho 1 would be too high a bar for m
        // 1.
        last = 0;
        for (const double m : {1.0, 2.0, 5.0, 10.0, 50.0}) {
            // Sets the design effect alone. With the cluster size set too, each m would round to
            // its own multiples, and 11 in fives is 15 while 12 in sixes is 12.
            StandardOptions o;
            o.Design.DesignEffect = ClusterDesignEffect(m, 0.05);
            const double size = StandardSampleSize(in, {}, o).Total();
            EXPECT_GE(size, last) << in.AnalysisType << " m " << m;
            last = size;
        }
    }
}

// Estimating the standard deviation costs precision, so the t test may never ask for fewer people
// than the normal formula.
TEST(SurveyPropertyTest, TAtLeastZForMeans) {
    for (const double tolerance : {2.0, 1.0, 0.5, 0.3, 0.1, 0.02}) {
        for (const TAnalysisType type : {atSingleMean, atMeanDifference}) {
            const SampleSizeInputs in = Inputs(type, tolerance, 1.5);
            const GroupSizes z = StandardSampleSize(in, {}, {});
            const GroupSizes t = StandardSampleSize(in, {}, TTest());
            EXPECT_GE(t.Size[0], z.Size[0]) << type << " d " << tolerance;
            // The unrounded sizes are compared too, since rounding up could make a slightly
            // smaller t result look equal.
            EXPECT_GE(t.Base[0], z.Base[0]) << type << " d " << tolerance;
        }
    }
}

// ---- refusals ----

struct RefusalCase {
    const char* name;
    SampleSizeInputs inputs;
    StandardOptions options;
    CorrectionSwitches switches;
    // The whole sentence, unlike the prefixes used for the basic inputs.
    const char* message;
};

class SurveyRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// The same arguments go to the question and to the calculation, so neither can accept what the
// other refuses.
TEST_P(SurveyRefusalTest, Refused) {
    const RefusalCase& c = GetParam();
    const char* problem = StandardInputsProblem(c.inputs, c.switches, c.options);
    ASSERT_NE(problem, nullptr);
    EXPECT_STREQ(problem, c.message);
    EXPECT_THROW(StandardSampleSize(c.inputs, c.switches, c.options), EngineError);
}

// Sets the three design values directly, which allows combinations Clusters would not build, such
// as an effect below 1 or a cluster count without a cluster size.
StandardOptions Design(double D, double m = 0, double M = 0) {
    StandardOptions o;
    o.Design = {D, m, M};
    return o;
}

// Each row keeps its other values valid, so that its own sentence is the one returned. The row
// with both finite corrections has a cluster size of 10, and the relative comparison has a mean of
// 1, so neither can be refused for a missing value.
INSTANTIATE_TEST_SUITE_P(
    Refusals,
    SurveyRefusalTest,
    ::testing::Values(
        RefusalCase{
            "D_below_1", kPrevalence, Design(0.9), {}, "The design effect must be at least 1."},
        RefusalCase{"D_nan", kPrevalence, Design(NAN), {}, "The design effect must be at least 1."},
        RefusalCase{"m_fraction",
                    kPrevalence,
                    Design(1.2, 2.5),
                    {},
                    "The cluster size must be a whole number of at least 1."},
        RefusalCase{"M_without_m",
                    kPrevalence,
                    Design(1.2, 0, 50),
                    {},
                    "The number of clusters in the population needs the cluster size."},
        RefusalCase{"M_and_N",
                    kPrevalence,
                    Design(1.2, 10, 50),
                    {false, true, false},
                    "The number of clusters in the population and the small-population "
                    "correction both correct for a finite population: use one of them."},
        RefusalCase{"t_proportion", kPrevalence, TTest(), {}, "The t test applies to means only."},
        RefusalCase{"relative_comparison",
                    kMeans,
                    Relative(1),
                    {},
                    "A relative tolerance applies to the single mean and the single proportion "
                    "only."},
        RefusalCase{"relative_mean_0",
                    Inputs(atSingleMean, 0.1),
                    Relative(0),
                    {},
                    "A relative tolerance needs a mean other than 0."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SurveyDesignTest, ClusterProblems) {
    EXPECT_EQ(ClusterDesignProblem(10, 0.05, 0.4), nullptr);
    EXPECT_STREQ(ClusterDesignProblem(0, 0.05),
                 "The cluster size must be a whole number of at least 1.");
    EXPECT_STREQ(ClusterDesignProblem(10, -0.01),
                 "The intra-cluster correlation must lie between 0 and 1.");
    EXPECT_STREQ(ClusterDesignProblem(10, 1.01),
                 "The intra-cluster correlation must lie between 0 and 1.");
    EXPECT_STREQ(ClusterDesignProblem(10, 0.1, -1),
                 "The coefficient of variation of the cluster sizes must be 0 or more.");
}

// ---- the inverse questions ----

TEST(SurveyInverseTest, PowerOfTheTTest) {
    // 64 per group is what the t test asks for at a power of 0.8; being rounded up to a whole
    // person, it reaches slightly more.
    EXPECT_NEAR(SolvePower(SizeMethod::Standard, kMeans, {}, TTest(), 64), 0.8015, 1e-4);
    // One person in each group leaves 1 + 1 - 2 = 0 degrees of freedom, so there is no t test to
    // compute.
    EXPECT_THROW(SolvePower(SizeMethod::Standard, kMeans, {}, TTest(), 1), EngineError);
    // A design effect of 2 halves the information: 128 clustered ones are worth 64.
    StandardOptions t2 = TTest();
    t2.Design.DesignEffect = 2;
    EXPECT_NEAR(SolvePower(SizeMethod::Standard, kMeans, {}, t2, 128),
                SolvePower(SizeMethod::Standard, kMeans, {}, TTest(), 64),
                1e-12);
}

// The sample size is the one available for the larger group. The tolerance in the inputs is not
// the expected answer; the test overwrites it with the solved one.
struct RoundTripCase {
    const char* name;
    SampleSizeInputs inputs;
    StandardOptions options;
    CorrectionSwitches switches;
    double sampleSize;
};

class SurveyToleranceTest : public ::testing::TestWithParam<RoundTripCase> {};

// A larger tolerance needs fewer people, so the answer is the smallest tolerance whose size still
// fits. The test checks both sides of that edge and needs no expected tolerance in the table.
TEST_P(SurveyToleranceTest, SmallestToleranceThatFits) {
    const RoundTripCase& c = GetParam();
    const std::optional<double> d =
        SolveTolerance(SizeMethod::Standard, c.inputs, c.switches, c.options, c.sampleSize);
    ASSERT_TRUE(d.has_value());
    SampleSizeInputs in = c.inputs;
    in.Tolerance = *d;
    // At most and not equal, because whole clusters or whole people may not reach the given size
    // exactly.
    EXPECT_LE(StandardSampleSize(in, c.switches, c.options).Largest(), c.sampleSize);
    // The next double towards 0 must already need too many, which pins the answer to the last bit.
    in.Tolerance = std::nextafter(*d, 0.0);
    EXPECT_GT(StandardSampleSize(in, c.switches, c.options).Largest(), c.sampleSize);
}

// With clusters of 10 the sizes move in tens, so 565 is filled by 560 at most, as 570 would not
// fit. For the ratio of 2 the 96 is the second group, the larger one. The t_means row also has the
// population and non-response corrections on, so the solver must work through them.
INSTANTIATE_TEST_SUITE_P(
    RoundTrips,
    SurveyToleranceTest,
    ::testing::Values(
        RoundTripCase{"clusters", kPrevalence, Clusters(10, 0.05), {}, 560},
        RoundTripCase{"clusters_between", kPrevalence, Clusters(10, 0.05), {}, 565},
        RoundTripCase{"clusters_of_100", kPrevalence, Clusters(10, 0.05, 0, 100), {}, 370},
        RoundTripCase{"relative", Inputs(atSingleProportion, 0.2, 1, 0.15), Relative(), {}, 545},
        RoundTripCase{"t_single_mean", Inputs(atSingleMean, 0.3, 1.5), TTest(), {}, 99},
        RoundTripCase{"t_means", kMeans, TTest(), {false, true, true}, 64},
        RoundTripCase{"t_means_ratio2", kMeans, TTest(2), {}, 96}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
