// The two methods, the inverse questions and the sweep through whole invocations: figures,
// refusals, rows.
#include "cli/batch.h"
#include "cli/run.h"
#include "cli_runs.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <ostream>
#include <string>
#include <vector>

using namespace tallymere::cli;

namespace {

using MethodCase = RunCase;

// Appends the arguments of the figures other planning tools give: standard method, alpha
// 0.05 two-tailed, power 0.8, no correction.
std::vector<const char*> Standard(std::vector<const char*> args) {
    // The list comes in by value, so this appends to a copy and the shared lists below stay as
    // they are for the next case. Turning the population correction off matters to the figures:
    // the inputs of kProportion give 385 here, but 370 with the correction left on and 81 with a
    // population of 101. The cases that test the correction therefore add --method standard
    // themselves instead of calling this.
    args.insert(args.end(), {"--method", "standard", "--small-population", "off"});
    return args;
}

const std::vector<const char*> kProportion = {
    "--analysis", "single-proportion", "--proportion", "0.5", "--tolerance", "0.05"};
// The quantiles for alpha 0.05 and power 0.8 add up to about 2.801585, whose square is 7.84888.
// Equal groups need 2 x 7.84888 / 0.25 = 62.79 each, hence 63 + 63. With a ratio of 2 the first
// group needs 1.5 x 7.84888 / 0.25 = 47.09 and the second twice that, 94.19. Each base is rounded
// up on its own, which gives 48 + 95; doubling the rounded 48 would give 96.
const std::vector<const char*> kMeans = {
    "--analysis", "mean-difference", "--sd", "1", "--tolerance", "0.5"};
// Group 2 has 0.5 + 0.1 = 0.6, since only a proportion above 0.5 has the tolerance taken away. The
// base size is 387.34 per group, so 388 each. Asked the other way, 388 per group has a power of
// 0.80067, slightly above the 0.8 planned for, because the size was rounded up. The continuity
// correction raises 388 to 408.
const std::vector<const char*> kProportions = {
    "--analysis", "proportion-difference", "--proportion", "0.5", "--tolerance", "0.1"};

// Joins two argument lists. Both are copies, so calls can be nested, as in Standard(Plus(...)),
// without touching the shared lists. The elements are bare pointers that own nothing: string
// literals last for the whole run, but text built at run time, such as the tolerance in
// ToleranceRoundTrip, has to stay alive until the invocation is over.
std::vector<const char*> Plus(std::vector<const char*> a, std::vector<const char*> b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A case holds its name, the arguments, the exit status and the exact text of standard output and
// standard error. Text answers have up to 10 digits, JSON and CSV up to 17, so one tolerance is
// 0.04899909962 in text and 0.048999099613501365 in JSON. An inverse question without an answer
// prints nothing on standard output and ends with status 1, whereas refused arguments end with 2.
// Names need to be unique only within one prefix, so Figures and the later groups can all
// instantiate RunTest.
INSTANTIATE_TEST_SUITE_P(
    Figures,
    RunTest,
    ::testing::Values(
        MethodCase{"proportion", Standard(kProportion), 0, "385\n", ""},
        MethodCase{
            "proportion_N10000", Plus(kProportion, {"--method", "standard"}), 0, "370\n", ""},
        MethodCase{"proportion_N101",
                   Plus(kProportion, {"--method", "standard", "--population", "101"}),
                   0,
                   "81\n",
                   ""},
        MethodCase{"tolerance_400",
                   Standard(Plus(kProportion, {"--solve", "tolerance", "--sample-size", "400"})),
                   0,
                   "0.04899909962\n",
                   ""},
        MethodCase{"means", Standard(kMeans), 0, "63 + 63 = 126\n", ""},
        MethodCase{
            "means_ratio2", Standard(Plus(kMeans, {"--ratio", "2"})), 0, "48 + 95 = 143\n", ""},
        // The range's own end, read in 80 bits, is within it.
        MethodCase{"means_ratio_lowest",
                   Standard(Plus(kMeans, {"--ratio", "0.01"})),
                   0,
                   "3171 + 32 = 3203\n",
                   ""},
        MethodCase{"proportions",
                   Standard(kProportions),
                   0,
                   "388 + 388 = 776\ngroup 1: proportion 0.5, group 2: proportion 0.6\n",
                   ""},
        MethodCase{"proportions_cc",
                   Standard(Plus(kProportions, {"--continuity-correction", "on"})),
                   0,
                   "408 + 408 = 816\ngroup 1: proportion 0.5, group 2: proportion 0.6\n",
                   ""},
        // Above 0.5 group 2 has p - d, which decides the sizes once the ratio is not 1.
        MethodCase{"proportions_above_half",
                   Standard({"--analysis",
                             "proportion-difference",
                             "--proportion",
                             "0.7",
                             "--tolerance",
                             "0.1",
                             "--ratio",
                             "2"}),
                   0,
                   "270 + 539 = 809\ngroup 1: proportion 0.7, group 2: proportion 0.6\n",
                   ""},
        MethodCase{"power_388",
                   Standard(Plus(kProportions, {"--solve", "power", "--sample-size", "388"})),
                   0,
                   "0.800671151\n",
                   ""},
        MethodCase{"power_48",
                   Standard(Plus(kProportions, {"--solve", "power", "--sample-size", "48"})),
                   0,
                   "0.163494911\n",
                   ""},
        MethodCase{
            "power_one_tailed_100",
            Standard(Plus(kProportions,
                          {"--solve", "power", "--sample-size", "100", "--one-tailed", "on"})),
            0,
            "0.4111246118\n",
            ""},
        MethodCase{"json",
                   Standard(Plus(kProportions, {"--format", "json"})),
                   0,
                   "{\"method\":\"standard\",\"sample_size\":776,\"group_sizes\":[388,388],"
                   "\"base_sizes\":[387.33851669903572,387.33851669903572],"
                   "\"group_proportions\":[0.5,0.59999999999999998]}\n",
                   ""},
        MethodCase{"json_single",
                   Standard(Plus(kProportion, {"--format", "json"})),
                   0,
                   "{\"method\":\"standard\",\"sample_size\":385,\"group_sizes\":[385],"
                   "\"base_sizes\":[384.14588206941266]}\n",
                   ""},
        MethodCase{"csv",
                   Standard(Plus(kMeans, {"--format", "csv", "--ratio", "2"})),
                   0,
                   "method,sample_size,group1_size,group2_size,group1_base,group2_base\n"
                   "standard,143,48,95,47.093278406094548,94.186556812189096\n",
                   ""},
        // Above 0.5 the second group has p - d; with a ratio of 2 that decides the sizes.
        MethodCase{"csv_proportions",
                   Standard({"--analysis",
                             "proportion-difference",
                             "--proportion",
                             "0.7",
                             "--tolerance",
                             "0.1",
                             "--ratio",
                             "2",
                             "--format",
                             "csv"}),
                   0,
                   "method,sample_size,group1_size,group2_size,group1_base,group2_base,"
                   "group1_proportion,group2_proportion\n"
                   "standard,809,270,539,269.03900117122595,538.0780023424519,"
                   "0.69999999999999996,0.59999999999999998\n",
                   ""},
        MethodCase{"csv_single",
                   Standard(Plus(kProportion, {"--format", "csv"})),
                   0,
                   "method,sample_size,group1_size,group2_size,group1_base,group2_base\n"
                   "standard,385,385,,384.14588206941266,\n",
                   ""},
        MethodCase{
            "json_tolerance",
            Standard(Plus(kProportion,
                          {"--solve", "tolerance", "--sample-size", "400", "--format", "json"})),
            0,
            "{\"method\":\"standard\",\"solve\":\"tolerance\",\"sample_size\":400,"
            "\"tolerance\":0.048999099613501365}\n",
            ""},
        MethodCase{"csv_power",
                   Standard(Plus(kProportions,
                                 {"--solve", "power", "--sample-size", "388", "--format", "csv"})),
                   0,
                   "method,sample_size,power\nstandard,388,0.80067115103768649\n",
                   ""},
        // The program's own method: unchanged by default and when named.
        MethodCase{"program_named", {"--method", "program"}, 0, "116\n", ""},
        MethodCase{"program_json",
                   {"--method", "program", "--format", "json"},
                   0,
                   "{\"sample_size\":116,\"base_size\":96.040000000000006,\"critical_value\":1.96,"
                   "\"spread\":1.5,\"tolerance\":0.29999999999999999,\"steps\":[{\"name\":"
                   "\"small-sample\",\"size\":117},{\"name\":\"small-population\",\"size\":116}]}"
                   "\n",
                   ""},
        MethodCase{"program_tolerance_json",
                   {"--solve", "tolerance", "--sample-size", "116", "--format", "json"},
                   0,
                   "{\"method\":\"program\",\"solve\":\"tolerance\",\"sample_size\":116,"
                   "\"tolerance\":0.29893479691863101}\n",
                   ""},
        // The power the program's 48 implies, with its table's 1.96 and the exact Phi.
        MethodCase{"program_power_48",
                   Plus(kProportions,
                        {"--small-population", "off", "--solve", "power", "--sample-size", "48"}),
                   0,
                   "0.8074197245\n",
                   ""},
        // Every tolerance gives at most the population.
        MethodCase{"program_tolerance_whole_population",
                   {"--solve", "tolerance", "--sample-size", "10000"},
                   0,
                   "0\n",
                   ""},
        MethodCase{"no_tolerance",
                   {"--analysis",
                    "proportion-difference",
                    "--proportion",
                    "0.3",
                    "--small-population",
                    "off",
                    "--solve",
                    "tolerance",
                    "--sample-size",
                    "3"},
                   1,
                   "",
                   "tallymere-cli: no tolerance gives 3 or fewer\n"},
        MethodCase{"no_tolerance_standard",
                   Standard(Plus(kProportions, {"--solve", "tolerance", "--sample-size", "5"})),
                   1,
                   "",
                   "tallymere-cli: no tolerance gives 5 or fewer per group\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Inputs at the edges of the standard method, where rounding once gave plainly wrong figures.
INSTANTIATE_TEST_SUITE_P(
    Degenerate,
    RunTest,
    ::testing::Values(
        MethodCase{"alpha1_any_tolerance",
                   {"--analysis",
                    "single-proportion",
                    "--method",
                    "standard",
                    "--alpha",
                    "1",
                    "--solve",
                    "tolerance",
                    "--sample-size",
                    "10"},
                   0,
                   "0\n",
                   ""},
        MethodCase{"one_tailed_alpha_above_half",
                   {"--analysis",
                    "single-proportion",
                    "--method",
                    "standard",
                    "--alpha",
                    "0.6",
                    "--one-tailed",
                    "on",
                    "--solve",
                    "tolerance",
                    "--sample-size",
                    "10"},
                   0,
                   "0\n",
                   ""},
        MethodCase{"power_equal_to_tail",
                   Standard({"--analysis",
                             "mean-difference",
                             "--alpha",
                             "0.11",
                             "--beta",
                             "0.945",
                             "--tolerance",
                             "1830",
                             "--sd",
                             "1760",
                             "--ratio",
                             "3.4"}),
                   0,
                   "0 + 0 = 0\n",
                   ""},
        MethodCase{"continuity_power_at_alpha",
                   Standard({"--analysis",
                             "proportion-difference",
                             "--alpha",
                             "1",
                             "--beta",
                             "0.5",
                             "--tolerance",
                             "0.1",
                             "--continuity-correction",
                             "on"}),
                   0,
                   "10 + 10 = 20\ngroup 1: proportion 0.5, group 2: proportion 0.6\n",
                   ""},
        MethodCase{"total_above_2_53",
                   Standard({"--analysis",
                             "mean-difference",
                             "--sd",
                             "2147483647",
                             "--tolerance",
                             "0.01",
                             "--ratio",
                             "20"}),
                   0,
                   "380063973423803522875392 + 7601279468476070457507840 = "
                   "7981343441899873980383232\n",
                   ""},
        // Sizes fall, rise and fall again with the tolerance: 0.27 gives 6 + 1, 0.8 gives 12 + 1.
        MethodCase{"tolerance_power_below_half",
                   Standard({"--analysis",
                             "proportion-difference",
                             "--alpha",
                             "0.1623",
                             "--beta",
                             "0.8",
                             "--proportion",
                             "0.13",
                             "--ratio",
                             "0.01",
                             "--solve",
                             "tolerance",
                             "--sample-size",
                             "6"}),
                   0,
                   "0.262570762\n",
                   ""},
        MethodCase{"sweep_to_short_of_step",
                   {"--sweep", "tolerance=0.1:0.3999999999999:0.1"},
                   0,
                   "tolerance,sample_size,note\n0.1,800,\n0.2,236,\n0.3,116,\n",
                   ""},
        MethodCase{"sweep_to_on_a_step",
                   {"--sweep", "tolerance=0.1:0.4000000000000001:0.1"},
                   0,
                   "tolerance,sample_size,note\n0.1,800,\n0.2,236,\n0.3,116,\n0.4,69,\n",
                   ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Switches the standard method ignores, and swept inputs nothing uses, are noted once on
// stderr and in JSON and CSV; defaults and switches turned off are not.
INSTANTIATE_TEST_SUITE_P(
    Notes,
    RunTest,
    ::testing::Values(
        MethodCase{"small_sample_on",
                   Standard(Plus(kProportion, {"--small-sample", "on"})),
                   0,
                   "385\n",
                   "tallymere-cli: --method standard ignores --small-sample on\n"},
        MethodCase{
            "switches_off",
            Standard(Plus(kProportion, {"--small-sample", "off", "--extreme-proportions", "off"})),
            0,
            "385\n",
            ""},
        MethodCase{"comparison_switches_on",
                   Standard(Plus(kMeans, {"--small-sample", "on", "--extreme-proportions", "on"})),
                   0,
                   "63 + 63 = 126\n",
                   ""},
        MethodCase{"program_small_sample_on",
                   Plus(kProportion, {"--small-sample", "on", "--small-population", "off"}),
                   0,
                   "404\n",
                   ""},
        MethodCase{
            "json_both",
            Standard(
                Plus(kProportion,
                     {"--small-sample", "on", "--extreme-proportions", "on", "--format", "json"})),
            0,
            "{\"method\":\"standard\",\"sample_size\":385,\"group_sizes\":[385],"
            "\"base_sizes\":[384.14588206941266],\"notes\":[\"--method standard ignores "
            "--small-sample on\",\"--method standard ignores --extreme-proportions on\"]}\n",
            "tallymere-cli: --method standard ignores --small-sample on\n"
            "tallymere-cli: --method standard ignores --extreme-proportions on\n"},
        MethodCase{"csv_solve",
                   Standard(Plus(kProportion,
                                 {"--extreme-proportions",
                                  "on",
                                  "--solve",
                                  "tolerance",
                                  "--sample-size",
                                  "400",
                                  "--format",
                                  "csv"})),
                   0,
                   "method,sample_size,tolerance,note\n"
                   "standard,400,0.048999099613501365,--method standard ignores "
                   "--extreme-proportions on\n",
                   "tallymere-cli: --method standard ignores --extreme-proportions on\n"},
        MethodCase{"csv_sizes",
                   Standard(Plus(kProportion, {"--extreme-proportions", "on", "--format", "csv"})),
                   0,
                   "method,sample_size,group1_size,group2_size,group1_base,group2_base,note\n"
                   "standard,385,385,,384.14588206941266,,--method standard ignores "
                   "--extreme-proportions on\n",
                   "tallymere-cli: --method standard ignores --extreme-proportions on\n"},
        MethodCase{"sweep_sd_of_proportion",
                   Plus(kProportion, {"--sweep", "sd=1:3:1", "--small-population", "off"}),
                   0,
                   "sd,sample_size,note\n"
                   "1,404,\"--sweep steps sd, which single-proportion does not use\"\n"
                   "2,404,\n3,404,\n",
                   "tallymere-cli: --sweep steps sd, which single-proportion does not use\n"},
        MethodCase{"sweep_population_uncorrected",
                   Standard(Plus(kProportion,
                                 {"--sweep", "population=100:200:100", "--small-sample", "on"})),
                   0,
                   "population,sample_size,group1_size,group2_size,note\n"
                   "100,385,385,,\"--method standard ignores --small-sample on; --sweep steps "
                   "population, which --small-population off leaves unused\"\n"
                   "200,385,385,,\n",
                   "tallymere-cli: --method standard ignores --small-sample on\n"
                   "tallymere-cli: --sweep steps population, which --small-population off "
                   "leaves unused\n"},
        MethodCase{"sweep_beta_single",
                   {"--sweep", "beta=0.1:0.2:0.1"},
                   0,
                   "beta,sample_size,note\n"
                   "0.1,116,\"--sweep steps beta, which single-mean does not use\"\n"
                   "0.2,116,\n",
                   "tallymere-cli: --sweep steps beta, which single-mean does not use\n"},
        MethodCase{"sweep_response_off",
                   {"--sweep", "response=50:60:10"},
                   0,
                   "response,sample_size,note\n"
                   "50,116,\"--sweep steps response, which --non-response off leaves unused\"\n"
                   "60,116,\n",
                   "tallymere-cli: --sweep steps response, which --non-response off leaves "
                   "unused\n"},
        MethodCase{"sweep_used_input",
                   {"--sweep", "response=50:60:10", "--non-response", "on"},
                   0,
                   "response,sample_size,note\n50,232,\n60,194,\n",
                   ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Builds the case for arguments that are turned down: status 2, nothing on standard output and a
// single line on standard error. The program's name and the line end are added here, so message is
// what stands between them, including the value as the user typed it and the range allowed.
MethodCase Refused(const char* name, std::vector<const char*> args, const std::string& message) {
    // args is this function's own copy, so its contents can be moved into the case.
    return {name, std::move(args), 2, "", "tallymere-cli: " + message + "\n"};
}

// Several inputs lie close to something that would pass. 4294967596 is 2^32 + 300, so a size cut
// to 32 bits would be read as 300 and answered. The sweep 0.01:10000:0.0001 asks for about 100
// million steps, ten times the limit. FROM equal to TO is called empty and FROM above TO reversed,
// each with its own message. Where the continuity correction does not apply, even off is refused:
// giving the option is what counts. In second_proportion the default 0.5 plus 0.6 makes 1.1,
// outside the range.
INSTANTIATE_TEST_SUITE_P(
    Refusals,
    RunTest,
    ::testing::Values(
        Refused("method_unknown",
                {"--method", "exact"},
                "--method 'exact' is not a method (program or standard)"),
        Refused("ratio_program",
                Plus(kMeans, {"--ratio", "2"}),
                "--ratio applies only to mean-difference and proportion-difference with "
                "--method standard"),
        Refused("ratio_single",
                {"--method", "standard", "--ratio", "2"},
                "--ratio applies only to mean-difference and proportion-difference with "
                "--method standard"),
        Refused("ratio_range",
                Standard(Plus(kMeans, {"--ratio", "200"})),
                "--ratio '200' is out of range (0.01 to 100)"),
        Refused("cc_means",
                Standard(Plus(kMeans, {"--continuity-correction", "on"})),
                "--continuity-correction applies only to proportion-difference with "
                "--method standard"),
        Refused("cc_program",
                Plus(kProportions, {"--continuity-correction", "off"}),
                "--continuity-correction applies only to proportion-difference with "
                "--method standard"),
        Refused("cc_word",
                Standard(Plus(kProportions, {"--continuity-correction", "yes"})),
                "--continuity-correction 'yes' is not on or off"),
        Refused("solve_unknown",
                {"--solve", "alpha", "--sample-size", "10"},
                "--solve 'alpha' is not a question (tolerance or power)"),
        Refused("solve_without_size", {"--solve", "tolerance"}, "--solve needs --sample-size"),
        Refused("size_without_solve",
                {"--sample-size", "100"},
                "--sample-size applies only with --solve"),
        Refused("size_zero",
                {"--solve", "tolerance", "--sample-size", "0"},
                "--sample-size '0' is out of range (1 to 1000000000)"),
        // The grammar of --population: leading blanks and hexadecimal, nothing after the digits.
        Refused("size_with_blanks",
                {"--solve", "tolerance", "--sample-size", " 300 "},
                "--sample-size ' 300 ' is not a whole number (1 to 1000000000)"),
        Refused("size_beyond_32_bits",
                {"--solve", "tolerance", "--sample-size", "4294967596"},
                "--sample-size '4294967596' is out of range (1 to 1000000000)"),
        Refused("power_single",
                {"--solve", "power", "--sample-size", "100"},
                "--solve power applies only to mean-difference and proportion-difference"),
        Refused("second_proportion",
                Standard({"--analysis", "proportion-difference", "--tolerance", "0.6"}),
                "The second proportion (the proportion minus the tolerance above 0.5, plus it "
                "otherwise) must lie between 0 and 1: choose a smaller tolerance."),
        Refused("report_standard",
                {"--method", "standard", "--report", "page.html"},
                "--report writes the window's page with the program's own size; it does not "
                "apply to --method standard or --solve"),
        Refused("sweep_reversed",
                {"--sweep", "tolerance=0.5:0.1:0.1"},
                "--sweep tolerance runs from 0.5 down to 0.1; give FROM below TO"),
        Refused("sweep_empty",
                {"--sweep", "tolerance=0.1:0.1:0.1"},
                "--sweep tolerance from 0.1 to 0.1 is empty"),
        Refused("sweep_too_many",
                {"--sweep", "tolerance=0.01:10000:0.0001"},
                "--sweep tolerance 0.01:10000:0.0001 has more than 10000000 steps"),
        Refused("sweep_step_zero",
                {"--sweep", "alpha=0.01:1:0"},
                "--sweep alpha STEP '0' must be above 0"),
        Refused("sweep_step_fraction",
                {"--sweep", "population=100:200:0.5"},
                "--sweep population STEP '0.5' must be a whole number"),
        Refused("sweep_from_range",
                {"--sweep", "tolerance=0:1:0.1"},
                "--sweep tolerance FROM '0' is out of range (0.01 to 10000)"),
        Refused("sweep_shape",
                {"--sweep", "tolerance=0.1:0.5"},
                "--sweep 'tolerance=0.1:0.5' is not NAME=FROM:TO:STEP"),
        Refused("sweep_unknown",
                {"--sweep", "mean=1:2:1"},
                "--sweep 'mean' cannot be swept (tolerance, proportion, alpha, beta, sd, "
                "population, response, or sample-size with --solve)"),
        Refused("sweep_size_without_solve",
                {"--sweep", "sample-size=100:200:10"},
                "--sweep sample-size applies only with --solve"),
        Refused("sweep_solved_tolerance",
                {"--solve", "tolerance", "--sample-size", "100", "--sweep", "tolerance=0.1:1:0.1"},
                "--sweep tolerance is what --solve tolerance looks for; it cannot be swept as "
                "well"),
        Refused("sweep_solved_power_beta",
                {"--analysis",
                 "mean-difference",
                 "--solve",
                 "power",
                 "--sample-size",
                 "100",
                 "--sweep",
                 "beta=0.1:0.3:0.1"},
                "--sweep beta is what --solve power answers (the power is 1 - beta); it cannot "
                "be swept as well"),
        Refused("sweep_size_twice",
                {"--solve", "tolerance", "--sample-size", "100", "--sweep", "sample-size=1:9:1"},
                "--sample-size and --sweep sample-size=... both give the sample size"),
        Refused("sweep_format",
                {"--sweep", "alpha=0.01:0.1:0.01", "--format", "json"},
                "--sweep always writes CSV; --format json does not apply"),
        Refused("sweep_batch",
                {"--sweep", "alpha=0.01:0.1:0.01", "--batch", "-"},
                "--sweep writes rows of its own; it does not apply to --batch")),
    [](const auto& info) { return std::string(info.param.name); });

// A sweep prints a header and a row for each step, and a step without a result does not end it. At
// tolerance 0.5 the second proportion is 0.5 + 0.5 = 1, so the size cells stay empty, the note
// says why and the status is still 0. With --solve the swept size comes first and the answer
// second: 385 gives 0.04994, just under the 0.05 that needs 384.15. The population sweep to 350
// has rows for 100, 200 and 300, as the next step would be 400.
INSTANTIATE_TEST_SUITE_P(
    Sweeps,
    RunTest,
    ::testing::Values(
        // The last tolerance takes the second proportion to 1: no number, and why.
        MethodCase{
            "standard_tolerance",
            Standard({"--analysis", "proportion-difference", "--sweep", "tolerance=0.1:0.5:0.1"}),
            0,
            "tolerance,sample_size,group1_size,group2_size,note\n"
            "0.1,776,388,388,\n"
            "0.2,186,93,93,\n"
            "0.3,78,39,39,\n"
            "0.4,40,20,20,\n"
            "0.5,,,,\"The second proportion (the proportion minus the tolerance above "
            "0.5, plus it otherwise) must lie between 0 and 1: choose a smaller "
            "tolerance.\"\n",
            ""},
        // The program's size with its message, as the window shows it.
        MethodCase{"program_tolerance",
                   {"--analysis",
                    "proportion-difference",
                    "--small-population",
                    "off",
                    "--sweep",
                    "tolerance=0.3:0.6:0.1"},
                   0,
                   "tolerance,sample_size,note\n"
                   "0.3,4,\n"
                   "0.4,2,\n"
                   "0.5,1,Tolerance value exceeds proportion value.\n"
                   "0.6,1,Tolerance value exceeds proportion value.\n",
                   ""},
        MethodCase{"solve_tolerance_sizes",
                   Standard({"--analysis",
                             "single-proportion",
                             "--solve",
                             "tolerance",
                             "--sweep",
                             "sample-size=385:400:15"}),
                   0,
                   "sample-size,tolerance,note\n"
                   "385,0.049944507001986826,\n"
                   "400,0.048999099613501365,\n",
                   ""},
        // Whole steps; the last value is held to TO.
        MethodCase{"population",
                   {"--sweep", "population=100:350:100"},
                   0,
                   "population,sample_size,note\n100,54,\n200,74,\n300,85,\n",
                   ""}),
    [](const auto& info) { return std::string(info.param.name); });

// What the solve answers, fed back, gives at most the sample size asked about: the label's
// number for the program's method, the larger group for the standard one. The text's 10
// digits are rounded up for that, the CSV's 17 are exact.
TEST(MethodSolveTest, ToleranceRoundTrip) {
    // One question for the round trip: the inputs that both runs share, the size asked about in
    // the first run, and the full output expected of the second.
    struct Case {
        std::vector<const char*> inputs;
        // Kept as a C string so that it can go straight into the argument list.
        const char* size;
        std::string sized; // what the answer, typed back as --tolerance, gives
    };
    // In the case with a ratio of 2 the size asked about is that of the larger group, 300. The
    // smaller one is 153 and not 150 because the population correction is left on there, and it
    // shrinks the larger group by more. Only the case built with Standard turns that correction
    // off.
    const std::vector<Case> cases = {
        {{"--analysis", "mean-difference"}, "300", "300\n"},
        {{"--method", "standard", "--analysis", "mean-difference", "--ratio", "2"},
         "300",
         "153 + 300 = 453\n"},
        {Standard(kProportion), "400", "400\n"},
        {{"--analysis", "single-proportion", "--method", "standard"}, "250", "250\n"},
        {{"--analysis", "proportion-difference", "--proportion", "0.3"}, "77", "77\n"}};
    for (const Case& c : cases) {
        // The direction of rounding decides whether the text answer works. For 400 the exact
        // tolerance is 0.0489990996135 and the text gives 0.04899909962. Rounded to the nearest it
        // would be 0.04899909961, narrower than the exact value, so it would need slightly more
        // than 400 and come back as 401.
        for (const char* format : {"csv", "text"}) {
            SCOPED_TRACE(std::string(format) + " " + c.sized);
            // Both runs start from the same inputs. The first adds the question and the format,
            // the second only the tolerance found, so nothing but the answer can make the sizes
            // differ.
            const Invocation solved = Invoke(Plus(
                c.inputs, {"--solve", "tolerance", "--sample-size", c.size, "--format", format}));
            // Without an answer there is nothing to feed back, so a failure ends the test here and
            // shows the program's own message.
            ASSERT_EQ(solved.status, 0) << solved.err;
            // Takes the last field of the output. In CSV that is the text after the last comma,
            // which holds while the tolerance is the last column; these inputs bring no note
            // column after it. Text output has no comma: rfind returns npos, adding 1 wraps to 0,
            // and the whole output is taken.
            const std::string answer = solved.out.substr(solved.out.rfind(',') + 1);
            // Cuts off the line end, which would otherwise become part of the option's value. The
            // digits stay text throughout and are never turned into a double, so the second run
            // reads exactly what the first one printed.
            const std::string tolerance = answer.substr(0, answer.size() - 1);
            // tolerance is a named string because the pointer from c_str() has to remain valid
            // until Invoke returns.
            const Invocation sized = Invoke(Plus(c.inputs, {"--tolerance", tolerance.c_str()}));
            ASSERT_EQ(sized.status, 0) << sized.err;
            // The whole output must match, so an answer that is too wide and gives fewer than the
            // size asked about fails just as one that is too narrow and gives more. With two
            // groups the smaller size and the total are checked as well.
            EXPECT_EQ(sized.out, c.sized) << "--tolerance " << tolerance;
        }
    }
}

} // namespace

namespace {

// The methods' columns in a batch: per-row choices, a default from the command line that a
// row does not use, a row's own cell that does not fit, and a solve without an answer.
TEST(MethodBatchTest, ColumnsAndRows) {
    // The header is followed by seven records. An empty cell takes the default, so the single-mean
    // rows use a tolerance of 0.3 and a row without a method uses the program's. Three records
    // cannot be answered: the third gives a ratio without the standard method, the sixth takes the
    // second proportion to 0.5 + 0.6 = 1.1, and the seventh asks for a tolerance that does not
    // exist. The ones between them must still get their results.
    StringSource input("analysis,method,ratio,solve,sample-size,tolerance\n"
                       "mean-difference,standard,2,,,0.5\n"
                       "single-mean,standard,,,,\n"
                       "single-mean,,2,,,\n"
                       "proportion-difference,standard,,power,388,0.1\n"
                       "single-mean,,,,,\n"
                       "proportion-difference,standard,,,,0.6\n"
                       "proportion-difference,standard,,tolerance,5,0.1\n");
    Scenario defaults;
    // Without the population correction the first record can be worked out by hand: 1.5 x 7.84888
    // x 2.25 / 0.25 = 105.96 for group 1 and twice that, 211.93, for group 2, hence 106, 212 and a
    // total of 318. The small-sample correction keeps its default, which is how the program's
    // single mean gets 117 from a base of 96.04.
    defaults.SmallPopulation = false;
    StringSink out, err;
    // Defaults and cells are held to different rules. A default that does not fit a row is dropped
    // for that row, while a cell that does not fit, such as the ratio in the third record, fails
    // it. In a single run with the program's method the same setting is refused, as the cc_program
    // case shows.
    MethodChoice choice;
    choice.ContinuityCorrection = false; // a default the other rows go without
    // The 2 says that some records failed, not that the run stopped early: all seven have a row in
    // the output.
    EXPECT_EQ(RunBatch(input, out, err, defaults, choice), 2);
    // The input columns come back first and the result columns follow, so sample-size is the size
    // asked about and sample_size the one in the result. A row fills only the columns its question
    // uses: the power row repeats 388 and gives the power without group sizes, and base_size is
    // filled for the program's method alone. A failed row leaves its result cells empty and puts
    // the reason in the error column, in quotes when the reason contains a comma.
    EXPECT_EQ(out.Text(),
              "analysis,method,ratio,solve,sample-size,tolerance,sample_size,group1_size,"
              "group2_size,solved_tolerance,power,base_size,error,warning\n"
              "mean-difference,standard,2,,,0.5,318,106,212,,,,,\n"
              "single-mean,standard,,,,,97,97,,,,,,\n"
              "single-mean,,2,,,,,,,,,,--ratio applies only to mean-difference and "
              "proportion-difference with --method standard,\n"
              "proportion-difference,standard,,power,388,0.1,388,,,,0.80067115103768649,,,\n"
              "single-mean,,,,,,117,,,,,96.040000000000006,,\n"
              "proportion-difference,standard,,,,0.6,,,,,,,\"The second proportion (the "
              "proportion minus the tolerance above 0.5, plus it otherwise) must lie between 0 "
              "and 1: choose a smaller tolerance.\",\n"
              "proportion-difference,standard,,tolerance,5,0.1,,,,,,,no tolerance gives 5 or "
              "fewer per group,\n");
    // Counts the third, sixth and seventh records. Their reasons stand only in the rows, so the
    // terminal gets one line however many records fail.
    EXPECT_EQ(err.Text(), "tallymere-cli: 3 of 7 records failed; the error column says why\n");
}

// The window's message about a row that still has its size reaches the row, in either layout.
TEST(MethodBatchTest, ToleranceReachingTheProportionWarnsInItsRow) {
    // The first row's tolerance equals the default proportion of 0.5, which is enough for the
    // warning; the second row stays well below it. The method column brings in the wider layout,
    // whose group, tolerance and power cells stay empty for the program's method.
    StringSource input("analysis,method,tolerance\n"
                       "proportion-difference,program,0.5\n"
                       "proportion-difference,program,0.1\n");
    Scenario defaults;
    defaults.SmallPopulation = false;
    StringSink out, err;
    // A warning is not a failure: the row keeps its size and the status is 0, where a failed
    // record would make it 2.
    EXPECT_EQ(RunBatch(input, out, err, defaults), 0);
    // The warning stands in the last column, after an empty error cell, so the two cannot be
    // mistaken for each other. The second row shows that a warning does not carry over to the next
    // record: its base of 47.04 is rounded up to 48 and both cells are empty.
    EXPECT_EQ(out.Text(),
              "analysis,method,tolerance,sample_size,group1_size,group2_size,solved_tolerance,"
              "power,base_size,error,warning\n"
              "proportion-difference,program,0.5,1,,,,,1,,Tolerance value exceeds proportion "
              "value.\n"
              "proportion-difference,program,0.1,48,,,,,47.039999999999985,,\n");
    EXPECT_EQ(err.Text(), "tallymere-cli: line 2: Tolerance value exceeds proportion value.\n");
}

} // namespace

namespace {

// A row's own cell or the command line turning on a switch that the row's method ignores:
// each such row says so in its warning column, the terminal once for the run. A comparison
// uses neither switch by either method, so nothing is noted there.
TEST(MethodBatchTest, IgnoredSwitchesNotedInTheirRowsAndOnce) {
    // The two switches arrive by different routes: --extreme-proportions on holds for every row
    // from the command line, and small-sample is turned on by single cells. The second record
    // leaves its cell empty and so gets no note about small-sample, although that correction is on
    // by default: only a switch that was actually given is noted. The third record repeats the
    // first, which shows that a row is marked even after the terminal has had its message.
    const Invocation run = RunProgram({QStringLiteral("--batch"),
                                       QStringLiteral("-"),
                                       QStringLiteral("--small-population"),
                                       QStringLiteral("off"),
                                       QStringLiteral("--extreme-proportions"),
                                       QStringLiteral("on")},
                                      "analysis,method,small-sample\n"
                                      "single-proportion,standard,on\n"
                                      "single-proportion,standard,\n"
                                      "single-proportion,standard,on\n"
                                      "single-proportion,program,on\n"
                                      "single-mean,standard,on\n"
                                      "mean-difference,standard,on\n");
    // Notes about ignored switches leave the status at 0, because every record has its size.
    EXPECT_EQ(run.status, 0);
    // The first three records are single proportions by the standard method: 3.841459 x 0.25 /
    // 0.09 = 10.67, so 11, each with a note on extreme-proportions. The same inputs by the
    // program's method give 20 and no note. A single mean has no proportion to be extreme, so its
    // row mentions small-sample only, and the comparison mentions neither. Two notes in one row
    // are joined by a semicolon, with small-sample first.
    EXPECT_EQ(run.out,
              "analysis,method,small-sample,sample_size,group1_size,group2_size,"
              "solved_tolerance,power,base_size,error,warning\n"
              "single-proportion,standard,on,11,11,,,,,,--method standard ignores "
              "--small-sample on; --method standard ignores --extreme-proportions on\n"
              "single-proportion,standard,,11,11,,,,,,--method standard ignores "
              "--extreme-proportions on\n"
              "single-proportion,standard,on,11,11,,,,,,--method standard ignores "
              "--small-sample on; --method standard ignores --extreme-proportions on\n"
              "single-proportion,program,on,20,,,,,10.671111111111111,,\n"
              "single-mean,standard,on,97,97,,,,,,--method standard ignores "
              "--small-sample on\n"
              "mean-difference,standard,on,786,393,393,,,,,\n");
    EXPECT_EQ(run.err,
              "tallymere-cli: --method standard ignores --small-sample on (first at line 2; "
              "the warning column marks every row)\n"
              "tallymere-cli: --method standard ignores --extreme-proportions on (first at "
              "line 2; the warning column marks every row)\n");
}

} // namespace
