// The survey options through the built program: reference figures, what the outputs carry,
// refusals.
#include "cli_runs.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Runs the built program once for each case and compares its exit status, output and error texts
// exactly. Three tables share one test body: computed figures, the other output formats and
// batches, and refused options. Each run begins with the standard method and no small-population
// correction, followed by the case's own arguments, many of them built from the shared lists
// below. A refused command line leaves the output empty, while a batch with a failed record still
// writes its table; both end with status 2.
struct SurveyCase {
    const char* name;
    QStringList arguments; // after --method standard --small-population off
    // 0 when the program answers, 2 when it refuses the options or a batch record fails.
    int status;
    std::string out;
    std::string err;
    // The batch cases put their table here, to be read through "--batch -". The default lets the
    // other rows end after err.
    QByteArray input = {};
};

// Keeps a failure report to the case's name in place of the struct's raw bytes.
void PrintTo(const SurveyCase& c, std::ostream* os) {
    *os << c.name;
}

class SurveyProgramTest : public ::testing::TestWithParam<SurveyCase> {};

TEST_P(SurveyProgramTest, StatusAndStreams) {
    const SurveyCase& c = GetParam();
    // These come first so that a case can override them: a repeated option takes its later value.
    // clusters_and_population turns the correction on again and program_method changes the method,
    // and the messages they expect depend on that.
    const QStringList standard = {"--method", "standard", "--small-population", "off"};
    const Invocation r = RunProgram(standard + c.arguments, c.input);
    // None of the three checks stops the test, so a failed run shows its status, output and errors
    // together.
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
}

// The lists are built at start-up, from top to bottom within this file, so each must stay below
// the one it extends. With the proportion left at its default of 0.5, this one gives the base size
// in the json case: 1.96² × 0.5 × 0.5 / 0.05², about 384.15.
const QStringList kPrevalence = {"--analysis", "single-proportion", "--tolerance", "0.05"};
// The design effect is 1 + (10 - 1) × 0.05 = 1.45. The base size of 384.15 becomes 557.01, which
// is 558 people when rounded up, or 55.7 clusters, rounded up to 56 and so 560 people.
const QStringList kClusters = kPrevalence + QStringList{"--cluster-size", "10", "--icc", "0.05"};
// Chosen so that the two tests differ: z needs 63 in a group and t needs 64, as the last two rows
// of the batch case show, so a t case cannot pass with the z result.
const QStringList kMeans = {"--analysis", "mean-difference", "--sd", "1", "--tolerance", "0.5"};
const QStringList kTMeans = kMeans + QStringList{"--test", "t"};

// Several figures can be checked against each other. In relative, 0.2 of 0.15 is a tolerance of
// 0.03, and 3.8415 × 0.15 × 0.85 / 0.03² = 544.2 gives 545. In relative_mean, 0.03 of -10 counts
// by its size, 0.3, so the result is the 97 of z_single_mean. The sample size given to --solve is
// that of one group: the 64 found by t_means yields a power just above 0.8 and a tolerance just
// below 0.5, because it was rounded up. The middle row of the sweep repeats t_means.
INSTANTIATE_TEST_SUITE_P(
    Figures,
    SurveyProgramTest,
    ::testing::Values(
        // Peers: D 1.45, 56 clusters, 558 people; the 56 clusters of 10 hold 560.
        SurveyCase{"clusters", kClusters, 0, "560 (56 clusters of 10)\n", ""},
        SurveyCase{"clusters_cv",
                   kClusters + QStringList{"--cluster-size-cv", "0.4"},
                   0,
                   "590 (59 clusters of 10)\n",
                   ""},
        SurveyCase{"clusters_of_100",
                   kClusters + QStringList{"--clusters-in-population", "100"},
                   0,
                   "370 (37 clusters of 10)\n",
                   ""},
        SurveyCase{
            "design_effect", kPrevalence + QStringList{"--design-effect", "1.45"}, 0, "558\n", ""},
        SurveyCase{"design_effect_in_clusters",
                   kPrevalence + QStringList{"--design-effect", "1.45", "--cluster-size", "10"},
                   0,
                   "560 (56 clusters of 10)\n",
                   ""},
        SurveyCase{"relative",
                   {"--analysis",
                    "single-proportion",
                    "--proportion",
                    "0.15",
                    "--relative-tolerance",
                    "0.2"},
                   0,
                   "545\n",
                   ""},
        SurveyCase{"relative_mean",
                   {"--sd", "1.5", "--mean", "-10", "--relative-tolerance", "0.03"},
                   0,
                   "97\n",
                   ""},
        SurveyCase{
            "t_single_mean", {"--sd", "1.5", "--tolerance", "0.3", "--test", "t"}, 0, "99\n", ""},
        SurveyCase{
            "z_single_mean", {"--sd", "1.5", "--tolerance", "0.3", "--test", "z"}, 0, "97\n", ""},
        SurveyCase{"t_means", kTMeans, 0, "64 + 64 = 128\n", ""},
        SurveyCase{
            "t_means_ratio2", kTMeans + QStringList{"--ratio", "2"}, 0, "48 + 96 = 144\n", ""},
        SurveyCase{"t_means_one_tailed",
                   kTMeans + QStringList{"--one-tailed", "on"},
                   0,
                   "51 + 51 = 102\n",
                   ""},
        SurveyCase{"t_power_64",
                   kTMeans + QStringList{"--solve", "power", "--sample-size", "64"},
                   0,
                   "0.8014595579\n",
                   ""},
        SurveyCase{"t_tolerance_64",
                   kTMeans + QStringList{"--solve", "tolerance", "--sample-size", "64"},
                   0,
                   "0.499069178\n",
                   ""},
        SurveyCase{"t_sweep",
                   kTMeans + QStringList{"--sweep", "tolerance=0.4:0.6:0.1"},
                   0,
                   "tolerance,sample_size,group1_size,group2_size,note\n0.4,200,100,100,\n"
                   "0.5,128,64,64,\n0.6,90,45,45,\n",
                   ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Where a single group leaves values out, JSON shortens its arrays and CSV keeps the columns and
// leaves them empty. JSON also writes more digits than the plain text of t_power_64. A batch
// repeats its input columns before the results, so "test" can stand twice in the header: first the
// cell as given, then the test used. The result columns from test to group2_clusters appear when
// the input has survey columns; batch_bad_ratio has none and goes without them. A failed record
// leaves its result cells empty but keeps their commas.
INSTANTIATE_TEST_SUITE_P(
    Outputs,
    SurveyProgramTest,
    ::testing::Values(
        SurveyCase{"json",
                   kClusters + QStringList{"--format", "json"},
                   0,
                   "{\"method\":\"standard\",\"sample_size\":560,\"group_sizes\":[560],"
                   "\"base_sizes\":[384.14588206941266],\"test\":\"z\",\"design_effect\":1.45,"
                   "\"clusters\":[56]}\n",
                   ""},
        SurveyCase{"csv",
                   kClusters + QStringList{"--format", "csv"},
                   0,
                   "method,sample_size,group1_size,group2_size,group1_base,group2_base,test,"
                   "design_effect,group1_clusters,group2_clusters\n"
                   "standard,560,560,,384.14588206941266,,z,1.45,56,\n",
                   ""},
        SurveyCase{"json_power",
                   kTMeans +
                       QStringList{"--solve", "power", "--sample-size", "64", "--format", "json"},
                   0,
                   "{\"method\":\"standard\",\"solve\":\"power\",\"sample_size\":64,"
                   "\"power\":0.80145955792225421,\"test\":\"t\",\"design_effect\":1,"
                   "\"clusters\":null}\n",
                   ""},
        // The batch reads the survey columns; the command line's test is a default that
        // proportions go without.
        SurveyCase{"batch",
                   {"--batch", "-", "--test", "t", "--sd", "1"},
                   0,
                   "analysis,tolerance,cluster-size,icc,test,sample_size,group1_size,group2_size,"
                   "solved_tolerance,power,test,design_effect,group1_clusters,group2_clusters,"
                   "base_size,error,warning\n"
                   "single-proportion,0.05,10,0.05,,560,560,,,,z,1.45,56,,,,\n"
                   "mean-difference,0.5,,,,128,64,64,,,t,1,,,,,\n"
                   "mean-difference,0.5,,,z,126,63,63,,,z,1,,,,,\n",
                   "",
                   "analysis,tolerance,cluster-size,icc,test\n"
                   "single-proportion,0.05,10,0.05,\n"
                   "mean-difference,0.5,,,\n"
                   "mean-difference,0.5,,,z\n"},
        SurveyCase{"batch_bad_icc",
                   {"--batch", "-"},
                   2,
                   "analysis,cluster-size,icc,sample_size,group1_size,group2_size,"
                   "solved_tolerance,power,test,design_effect,group1_clusters,group2_clusters,"
                   "base_size,error,warning\n"
                   "single-proportion,10,2,,,,,,,,,,,icc '2' is out of range (0 to 1),\n",
                   "tallymere-cli: 1 of 1 records failed; the error column says why\n",
                   "analysis,cluster-size,icc\nsingle-proportion,10,2\n"},
        // A bad cell keeps the row's columns in place, as a failed computation does.
        SurveyCase{"batch_bad_ratio",
                   {"--batch", "-"},
                   2,
                   "analysis,ratio,sample_size,group1_size,group2_size,solved_tolerance,power,"
                   "base_size,error,warning\n"
                   "mean-difference,500,,,,,,,ratio '500' is out of range (0.01 to 100),\n",
                   "tallymere-cli: 1 of 1 records failed; the error column says why\n",
                   "analysis,ratio\nmean-difference,500\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Range messages are the converter's text behind the option's name; the others concern options
// that do not fit together. Problems are gathered and not cut off at the first:
// relative_comparison breaks two rules, as kMeans already holds a tolerance and compares two
// groups, and expects two lines. In t_group_of_1, two groups of 1 leave 1 + 1 - 2 = 0 degrees of
// freedom. t_proportion is refused here, although a batch accepts the same option as a default for
// its rows.
INSTANTIATE_TEST_SUITE_P(
    Refusals,
    SurveyProgramTest,
    ::testing::Values(
        SurveyCase{"icc_above_1",
                   kPrevalence + QStringList{"--cluster-size", "10", "--icc", "1.5"},
                   2,
                   "",
                   "tallymere-cli: --icc '1.5' is out of range (0 to 1)\n"},
        SurveyCase{"icc_below_0",
                   kPrevalence + QStringList{"--cluster-size", "10", "--icc", "-0.1"},
                   2,
                   "",
                   "tallymere-cli: --icc '-0.1' is out of range (0 to 1)\n"},
        SurveyCase{"cluster_size_0",
                   kPrevalence + QStringList{"--cluster-size", "0", "--icc", "0.1"},
                   2,
                   "",
                   "tallymere-cli: --cluster-size '0' is out of range (1 to 1000000)\n"},
        SurveyCase{"design_effect_below_1",
                   kPrevalence + QStringList{"--design-effect", "0.5"},
                   2,
                   "",
                   "tallymere-cli: --design-effect '0.5' is out of range (1 to 1000)\n"},
        SurveyCase{"relative_mean_0",
                   {"--mean", "0", "--relative-tolerance", "0.1"},
                   2,
                   "",
                   "tallymere-cli: --relative-tolerance of a mean needs a --mean other than 0\n"},
        SurveyCase{"relative_and_tolerance",
                   kPrevalence + QStringList{"--relative-tolerance", "0.1"},
                   2,
                   "",
                   "tallymere-cli: --relative-tolerance takes the place of --tolerance; give one "
                   "of them\n"},
        SurveyCase{"relative_comparison",
                   kMeans + QStringList{"--relative-tolerance", "0.1"},
                   2,
                   "",
                   "tallymere-cli: --relative-tolerance takes the place of --tolerance; give one "
                   "of them\ntallymere-cli: --relative-tolerance applies only to single-mean and "
                   "single-proportion\n"},
        SurveyCase{"t_group_of_1",
                   kTMeans + QStringList{"--solve", "power", "--sample-size", "1"},
                   2,
                   "",
                   "tallymere-cli: --test t needs at least 2 in a group: --sample-size 1 leaves "
                   "no degrees of freedom\n"},
        SurveyCase{"t_proportion",
                   kPrevalence + QStringList{"--test", "t"},
                   2,
                   "",
                   "tallymere-cli: --test applies only to single-mean and mean-difference\n"},
        SurveyCase{"test_word",
                   kMeans + QStringList{"--test", "f"},
                   2,
                   "",
                   "tallymere-cli: --test 'f' is not a test (z or t)\n"},
        SurveyCase{"icc_and_design_effect",
                   kClusters + QStringList{"--design-effect", "2"},
                   2,
                   "",
                   "tallymere-cli: --design-effect and --icc both give the design effect; give "
                   "one of them\n"},
        SurveyCase{"icc_without_cluster_size",
                   kPrevalence + QStringList{"--icc", "0.1"},
                   2,
                   "",
                   "tallymere-cli: --icc needs --cluster-size\n"},
        SurveyCase{"cluster_size_alone",
                   kPrevalence + QStringList{"--cluster-size", "10"},
                   2,
                   "",
                   "tallymere-cli: --cluster-size needs --icc (or --design-effect)\n"},
        SurveyCase{"cv_without_icc",
                   kPrevalence + QStringList{"--design-effect", "2", "--cluster-size-cv", "0.2"},
                   2,
                   "",
                   "tallymere-cli: --cluster-size-cv needs --icc\n"},
        SurveyCase{"clusters_and_population",
                   kClusters +
                       QStringList{"--clusters-in-population", "100", "--small-population", "on"},
                   2,
                   "",
                   "tallymere-cli: --clusters-in-population takes the place of the "
                   "small-population correction: add --small-population off\n"},
        SurveyCase{"program_method",
                   kTMeans + QStringList{"--method", "program"},
                   2,
                   "",
                   "tallymere-cli: --test, --design-effect, --cluster-size, --icc, "
                   "--cluster-size-cv, --clusters-in-population and --relative-tolerance apply "
                   "only with --method standard\n"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
