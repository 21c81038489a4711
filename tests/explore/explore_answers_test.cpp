// Explore's texts without Qt: group sizes, answers, headings, survey rows and the chart's labels.
#include "explore/explore_answers.h"
#include "explore/explore_chart_text.h"
#include "explore/explore_survey.h"

#include "../engine/case_name.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace tallymere;

namespace {

using tallymere::test::PrintTo; // found with the rows, by argument lookup

// alpha 0.05 two-tailed, power 0.8, no correction switched on.
ExploreInputs Inputs(TAnalysisType type, double tolerance, double spread) {
    ExploreInputs in;
    in.Inputs.AnalysisType = type;
    // Every case starts from these two-tailed figures, so the rows differ only in their analysis
    // type, tolerance, spread and survey choices.
    in.Inputs.Alpha = 0.05;
    in.Inputs.Beta = 0.2;
    in.Inputs.Tolerance = tolerance;
    in.Inputs.StdDev = spread;
    // The one spread argument goes into both fields, and the analysis type decides which of them
    // counts: 0.5 is a proportion of one half for atSingleProportion, 1.5 a standard deviation for
    // atSingleMean.
    in.Inputs.Proportion = spread;
    in.Inputs.PopulationSize = 10000;
    in.Inputs.ResponseRate = 0.7;
    in.Inputs.Ready = true;
    // A relative tolerance is a share of the mean, so the mean must not be 0 unless a test wants
    // the refusal.
    in.Mean = 1;
    return in;
}

// The cluster size is left at its default, and the expected figures rest on that default being 10.
// A cv of 0 stands for equal clusters; 0 clusters in the population leaves the finite correction
// out.
SurveyChoices Clusters(double cv, double clustersInPopulation = 0) {
    SurveyChoices c;
    c.Design = DesignChoice::Clusters;
    c.ClusterCv = cv;
    c.ClustersInPopulation = clustersInPopulation;
    return c;
}

SurveyChoices TTest() {
    SurveyChoices c;
    c.Test = MeanTest::T;
    return c;
}

SurveyChoices Relative() {
    SurveyChoices c;
    c.RelativeTolerance = true;
    return c;
}

// Takes the choices through AddSurveyOptions, so a test sees them filtered by the analysis type.
// The mean is read from the inputs at this moment: change it before the call, not after.
StandardOptions OptionsOf(const SurveyChoices& choices, const ExploreInputs& in, double ratio = 1) {
    StandardOptions options(ratio);
    AddSurveyOptions(choices, in.Inputs.AnalysisType, in.Mean, options);
    return options;
}

// The group sizes as the window shows them, for the survey designs' reference figures (whole
// clusters and the people they hold: 56 clusters of 10 are 560).
struct SizesCase {
    // Becomes part of the GoogleTest name through the lambda at the end of the suite, so it must
    // be unique within the suite and hold only letters, digits and underscores. The other case
    // tables here do the same.
    const char* name;
    ExploreInputs inputs;
    SurveyChoices survey;
    double ratio;
    // Sizes are rounded up to whole people, or to whole clusters. The relative row has a tolerance
    // of 0.2 x 0.15 = 0.03, so 1.96^2 x 0.15 x 0.85 / 0.03^2 = 544.2 gives 545.
    const char* text;
};

class SizesTextTest : public ::testing::TestWithParam<SizesCase> {};

TEST_P(SizesTextTest, AsShown) {
    const SizesCase& c = GetParam();
    const ExploreAnswer a = StandardSizesAnswer(c.inputs, OptionsOf(c.survey, c.inputs, c.ratio));
    EXPECT_EQ(a.Text, c.text);
    // An empty reason marks a real answer; a refused design fills it and shows a dash instead.
    EXPECT_EQ(a.Why, "");
}

INSTANTIATE_TEST_SUITE_P(
    Explore,
    SizesTextTest,
    ::testing::Values(
        SizesCase{"clusters",
                  Inputs(atSingleProportion, 0.05, 0.5),
                  Clusters(0),
                  1,
                  "560 (56 clusters of 10)"},
        SizesCase{"unequal_clusters",
                  Inputs(atSingleProportion, 0.05, 0.5),
                  Clusters(0.4),
                  1,
                  "590 (59 clusters of 10)"},
        SizesCase{"clusters_in_population",
                  Inputs(atSingleProportion, 0.05, 0.5),
                  Clusters(0, 100),
                  1,
                  "370 (37 clusters of 10)"},
        SizesCase{"relative", Inputs(atSingleProportion, 0.2, 0.15), Relative(), 1, "545"},
        SizesCase{"t_single_mean", Inputs(atSingleMean, 0.3, 1.5), TTest(), 1, "99"},
        SizesCase{"z_difference", Inputs(atMeanDifference, 0.5, 1), {}, 1, "63 + 63 = 126"},
        SizesCase{"t_difference", Inputs(atMeanDifference, 0.5, 1), TTest(), 1, "64 + 64 = 128"},
        SizesCase{"t_ratio", Inputs(atMeanDifference, 0.5, 1), TTest(), 2, "48 + 96 = 144"},
        SizesCase{"clustered_groups",
                  Inputs(atMeanDifference, 0.5, 1),
                  Clusters(0),
                  1,
                  "100 + 100 = 200 (10 + 10 = 20 clusters of 10)"}),
    [](const auto& info) { return std::string(info.param.name); });

// A design that cannot be worked out must be refused by both the sizes and the tolerance, with the
// same reason.
TEST(ExploreAnswersTest, RefusedDesignShowsDashAndWhy) {
    ExploreInputs in = Inputs(atSingleMean, 0.3, 1.5);
    // Twenty or thirty percent of a mean of 0 is 0, and no sample size reaches a tolerance of 0.
    // This comes before OptionsOf, which hands the mean on.
    in.Mean = 0;
    const StandardOptions options = OptionsOf(Relative(), in);
    const ExploreAnswer sizes = StandardSizesAnswer(in, options);
    EXPECT_EQ(sizes.Text, "–");
    EXPECT_EQ(sizes.Why, "A relative tolerance needs a mean other than 0.");
    const ExploreAnswer tolerance = ToleranceAnswer(SizeMethod::Standard, in, options, 100);
    EXPECT_EQ(tolerance.Text, "–");
    EXPECT_EQ(tolerance.Why, sizes.Why);
    // NaN tells a refused answer apart from a true 0, which stands for every tolerance. It equals
    // nothing, not even itself, hence isnan.
    EXPECT_TRUE(std::isnan(tolerance.Value));
}

// The inverse answers, as tallymere-cli --solve gives them rounded up to 6 digits, and the
// words for every tolerance and no power.
struct AnswerCase {
    const char* name;
    ExploreInputs inputs;
    SurveyChoices survey;
    // For a comparison this is the size of group 1, not the total: 64 with a t test gives the
    // power 0.8015 of 64 + 64.
    int respondents;
    // Rounding up matters in the last digit: for 97 respondents the standard method has 1.959964 x
    // 1.5 / sqrt(97) = 0.2985063, shown as 0.298507. The program's method works with 1.96 and gets
    // 0.2985118, shown as 0.298512.
    const char* programTolerance;
    const char* standardTolerance;
    // In the t_power row the program's figures stay with the normal distribution although the
    // options ask for t: the tolerance is (1.96 + 0.84) / sqrt(64) = 0.35, and the power is that
    // of z = 0.5 x 8 - 1.96 = 2.04, or 0.9793.
    const char* programPower;
    const char* standardPower;
};

class AnswersTextTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(AnswersTextTest, AsShown) {
    const AnswerCase& c = GetParam();
    const StandardOptions options = OptionsOf(c.survey, c.inputs);
    const int n = c.respondents;
    EXPECT_EQ(ToleranceAnswer(SizeMethod::Program, c.inputs, options, n).Text, c.programTolerance);
    EXPECT_EQ(ToleranceAnswer(SizeMethod::Standard, c.inputs, options, n).Text,
              c.standardTolerance);
    EXPECT_EQ(PowerAnswer(SizeMethod::Program, c.inputs, options, n).Text, c.programPower);
    EXPECT_EQ(PowerAnswer(SizeMethod::Standard, c.inputs, options, n).Text, c.standardPower);
}

// The inputs come by value, so the row's own are left alone. Both the size and the switch are set,
// since Inputs() fills in a population but leaves the correction off.
ExploreInputs SmallPopulation(ExploreInputs in) {
    in.Inputs.PopulationSize = 100;
    in.Switches.SmallPopulation = true;
    return in;
}

INSTANTIATE_TEST_SUITE_P(Explore,
                         AnswersTextTest,
                         ::testing::Values(AnswerCase{"t_power",
                                                      Inputs(atMeanDifference, 0.5, 1),
                                                      TTest(),
                                                      64,
                                                      "0.35",
                                                      "0.49907",
                                                      "0.9793",
                                                      "0.8015"},
                                           AnswerCase{"single_has_no_power",
                                                      Inputs(atSingleMean, 0.3, 1.5),
                                                      {},
                                                      97,
                                                      "0.298512",
                                                      "0.298507",
                                                      "–",
                                                      "–"},
                                           AnswerCase{
                                               "population_reached",
                                               SmallPopulation(Inputs(atSingleMean, 0.3, 1.5)),
                                               {},
                                               100,
                                               "any",
                                               "any",
                                               "–",
                                               "–"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExploreAnswersTest, EveryToleranceSaysWhy) {
    const ExploreInputs in = SmallPopulation(Inputs(atSingleMean, 0.3, 1.5));
    // With 100 respondents from a population of 100 everyone has been asked, so no sampling error
    // is left to limit the tolerance.
    const ExploreAnswer a = ToleranceAnswer(SizeMethod::Program, in, {}, 100);
    EXPECT_EQ(a.Why, "The population is reached at every tolerance.");
    // The value is 0, not NaN: "any" is an answer, unlike the dash of a refused design.
    EXPECT_EQ(a.Value, 0);
}

struct HeadingsCase {
    const char* name;
    TAnalysisType type;
    const char* standardTitle;
    const char* groupSizesTitle;
    // The ratio belongs to the two comparisons and the continuity correction to the difference of
    // proportions alone. A relative tolerance needs a single estimate, and the choice of z or t
    // needs a mean.
    bool ratio;
    bool continuity;
    bool relative;
    bool test;
};

class HeadingsTest : public ::testing::TestWithParam<HeadingsCase> {};

TEST_P(HeadingsTest, FollowTheAnalysis) {
    const HeadingsCase& c = GetParam();
    const ExploreHeadings h = HeadingsFor(c.type);
    EXPECT_EQ(h.StandardTitle, c.standardTitle);
    EXPECT_EQ(h.GroupSizesTitle, c.groupSizesTitle);
    EXPECT_EQ(h.ShowRatio, c.ratio);
    EXPECT_EQ(h.ShowContinuityCorrection, c.continuity);
    // The design is fixed at clusters, so the cluster rows must show and the field for a given
    // design effect must hide, whatever the analysis.
    const SurveyRows rows = SurveyRowsFor(DesignChoice::Clusters, c.type);
    EXPECT_EQ(rows.RelativeTolerance, c.relative);
    EXPECT_EQ(rows.Test, c.test);
    EXPECT_TRUE(rows.Clusters);
    EXPECT_FALSE(rows.DesignEffect);
}

INSTANTIATE_TEST_SUITE_P(Explore,
                         HeadingsTest,
                         ::testing::Values(HeadingsCase{"single_mean",
                                                        atSingleMean,
                                                        "Standard method (normal approximation)",
                                                        "Sample size:",
                                                        false,
                                                        false,
                                                        true,
                                                        true},
                                           HeadingsCase{"mean_difference",
                                                        atMeanDifference,
                                                        "Standard method (two independent groups)",
                                                        "Group sizes:",
                                                        true,
                                                        false,
                                                        false,
                                                        true},
                                           HeadingsCase{"single_proportion",
                                                        atSingleProportion,
                                                        "Standard method (normal approximation)",
                                                        "Sample size:",
                                                        false,
                                                        false,
                                                        true,
                                                        false},
                                           HeadingsCase{"proportion_difference",
                                                        atProportionDifference,
                                                        "Standard method (two independent groups)",
                                                        "Group sizes:",
                                                        true,
                                                        true,
                                                        false,
                                                        false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExploreAnswersTest, SurveyChoicesOnlyWhereTheyApply) {
    const ExploreInputs in = Inputs(atMeanDifference, 0.5, 1);
    SurveyChoices c = Clusters(0.4);
    // Set on purpose for an analysis that has no such choice: a setting left over from another
    // analysis must not reach the calculation.
    c.RelativeTolerance = true;
    const StandardOptions o = OptionsOf(c, in);
    EXPECT_FALSE(o.RelativeTolerance); // a comparison has no relative tolerance
    // The figure fits the usual formula for unequal clusters, 1 + ((1 + 0.4^2) x 10 - 1) x r, with
    // r = 0.05: 1 + 10.6 x 0.05 = 1.53. It is computed in floating point, hence the comparison
    // with a few units of slack.
    EXPECT_DOUBLE_EQ(o.Design.DesignEffect, 1.53);
    EXPECT_EQ(DesignEffectText(o.Design.DesignEffect), "Design effect 1.53");
    EXPECT_EQ(o.Design.ClusterSize, 10);
    // The cluster fields keep their values here, but under this design they must have no effect:
    // the cv of 0.4 is ignored, and a cluster size of 0 keeps sizes from being rounded to whole
    // clusters.
    c.Design = DesignChoice::DesignEffectGiven;
    EXPECT_EQ(OptionsOf(c, in).Design.DesignEffect, 1.5);
    EXPECT_EQ(OptionsOf(c, in).Design.ClusterSize, 0);
}

TEST(ExploreChartTextTest, TitlesAndPoints) {
    EXPECT_EQ(ChartTitle(ExploreAxis::Power), "Sample size against power (1 - beta)");
    EXPECT_EQ(ChartTitle(ExploreAxis::ResponseRate), "Sample size against response %");
    ExploreInputs in = Inputs(atMeanDifference, 0.5, 1);
    const ExploreSeries s = ComputeSeries(in, StandardOptions(2), ExploreAxis::Tolerance);
    // The test must stop here if there is no current point, because it is dereferenced below.
    ASSERT_TRUE(s.Current);
    EXPECT_TRUE(GroupsUnequal(s));
    // With a ratio of 2 group 1 needs 47.09, so 48. Group 2 is rounded from the unrounded size, 2
    // x 47.09 = 94.18, and so is 95 below rather than 2 x 48 = 96.
    EXPECT_EQ(StandardPointLabel(s), "48 in group 1");
    // Only the part from " at " on is compared, which leaves the program's own size out of this
    // check.
    EXPECT_EQ(ProgramPointLabel(s).substr(ProgramPointLabel(s).find(" at ")), " at 0.5");
    EXPECT_EQ(PointText(s, *s.Current),
              "Tolerance 0.5: program's method " +
                  ProgramPointLabel(s).substr(0, ProgramPointLabel(s).find(' ')) +
                  ", standard method group 1 48, group 2 95");
    // One past the last point gives an empty text instead of reading outside the series.
    EXPECT_EQ(PointText(s, s.X.size()), "");
    // The axis title is lowered and each run of other characters becomes one dash, with none left
    // at the end: "response %" ends as "response".
    EXPECT_EQ(ExportFileName(ExploreAxis::Power, "csv"), "sample-size-by-power-1-beta.csv");
    EXPECT_EQ(ExportFileName(ExploreAxis::ResponseRate, "svg"), "sample-size-by-response.svg");
    // Six significant digits, yet without an exponent: the plain %g format would print 1e+06.
    EXPECT_EQ(ChartNumber(1000000), "1000000");
    EXPECT_EQ(ChartNumber(0.123456789), "0.123457");
}

} // namespace
