// Batches as JSON Lines: each row the single run's object, failed rows, warnings, the run's ends.
#include "cli/batch.h"
#include "cli_runs.h"

#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace tallymere;
using namespace tallymere::cli;

namespace {

// The list is taken by value, so the caller's args stay as they were and can be passed again for
// another run. The options of more go after those already there. Just the pointers are copied, so
// the texts must outlive the result, which string literals do.
std::vector<const char*> Plus(std::vector<const char*> args, const std::vector<const char*>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// A batch file whose header names the options of args (pairs of "--name", "value") and whose
// one record holds their values.
QByteArray OneRecord(const std::vector<const char*>& args) {
    QByteArray header, record;
    // Testing i + 1 keeps args[i + 1] within the list: an empty list runs no turn, and a name left
    // without a value at the end is passed over.
    for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
        // Adding 2 steps past the "--", since the header names its columns without it. The
        // separator is wrapped in a QByteArray because two plain C strings cannot be joined with
        // +.
        header += QByteArray(i > 0 ? "," : "") + (args[i] + 2);
        record += QByteArray(i > 0 ? "," : "") + args[i + 1];
    }
    return header + '\n' + record + '\n';
}

// The batch of one record run in process with --format json, and extra options.
Invocation JsonBatch(const QByteArray& records, const std::vector<const char*>& extra = {}) {
    // The directory and the batch file in it are removed when dir goes out of scope. The return
    // value is computed before that, so the file is there for the whole run.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("batch.csv"));
    WriteBytes(path, records);
    // The extra options come after the batch's own, and act as defaults for cells that the record
    // leaves empty.
    return Invoke(Plus({"--batch", "@", "--format", "json"}, extra), path);
}

// The single run's object with "warnings" added at its end.
std::string WithWarnings(const std::string& object, const std::string& warnings) {
    // The last two characters must be the closing brace and the line feed; they are cut off and
    // put back after the new member. {"a":1}\n with the list ["w"] becomes
    // {"a":1,"warnings":["w"]}\n. The object needs at least one member already, because a comma
    // goes before the new one, and warnings must be JSON text, as it is inserted unescaped.
    return object.substr(0, object.size() - 2) + ",\"warnings\":" + warnings + "}\n";
}

// Checks that each line parses by itself as a JSON object, so an array, a bare value or a blank
// line fails. The checks are EXPECTs, so one bad line does not hide the ones after it. Empty text
// passes: a batch without records writes no lines.
void ExpectJsonLines(const std::string& lines) {
    std::size_t begin = 0;
    // The condition both finds the end of the line and stores it for the body. The loop stops once
    // no line feed is left, with begin just past the last one found.
    for (std::size_t end; (end = lines.find('\n', begin)) != std::string::npos; begin = end + 1) {
        QJsonParseError error{};
        const QByteArray line = QByteArray::fromStdString(lines.substr(begin, end - begin));
        EXPECT_TRUE(QJsonDocument::fromJson(line, &error).isObject())
            << line.toStdString() << ": " << error.errorString().toStdString();
    }
    // For "{}\n" begin ends at 3, the size of the text. For "{}\n{}" it also stops at 3 while the
    // size is 5, so the unterminated rest is caught here although the loop did not parse it.
    EXPECT_EQ(begin, lines.size()) << "the last line is not ended";
}

struct SingleCase {
    // Becomes the end of the test's name, so it may hold letters, digits and underscores, and must
    // be unique within its instantiation.
    const char* name;
    // OneRecord turns these same pairs into cells, so a switch without a value does not fit here:
    // it is written out as "on" or "off".
    std::vector<const char*> args; // pairs of an option and its value
};

// GoogleTest finds this overload through the type's namespace and shows the case's name in its
// reports; without it the report would be a dump of the struct's bytes.
void PrintTo(const SingleCase& c, std::ostream* os) {
    *os << c.name;
}

// Holds no state of its own. The instantiations below run the same test over different groups of
// options.
class JsonRowTest : public ::testing::TestWithParam<SingleCase> {};

// The row is the single run's output, whether the options come from the record's cells or
// from the command line as the cells' defaults.
TEST_P(JsonRowTest, IsTheSingleRunsObject) {
    const std::vector<const char*>& args = GetParam().args;
    const Invocation single = Invoke(Plus(args, {"--format", "json"}));
    // The single run is the yardstick for both batches, so its failure ends the test at once
    // instead of adding misleading differences.
    ASSERT_EQ(single.status, 0) << single.err;
    // A case must also run without a message, because the row is expected to equal the object
    // exactly, with no "warnings" member. Cases that warn belong to JsonWarnedRowTest.
    ASSERT_EQ(single.err, "");

    // First way: each option is a column, and the command line gives none of them.
    const Invocation cells = JsonBatch(OneRecord(args));
    EXPECT_EQ(cells.status, 0);
    EXPECT_EQ(cells.out, single.out);
    EXPECT_EQ(cells.err, "");
    ExpectJsonLines(cells.out);

    // Second way: the options are on the command line and the one cell is empty, so it takes its
    // default. The cell is written as "" because a wholly blank line would be skipped and the
    // batch would have no record.
    const Invocation defaults = JsonBatch("alpha\n\"\"\n", args);
    EXPECT_EQ(defaults.status, 0);
    EXPECT_EQ(defaults.out, single.out);
    EXPECT_EQ(defaults.err, "");
}

// "defaults" names alpha because OneRecord needs at least one column; an empty list would give a
// blank header line. The lambda makes the case's name the test's name in place of a running
// number.
INSTANTIATE_TEST_SUITE_P(
    Program,
    JsonRowTest,
    ::testing::Values(
        SingleCase{"defaults", {"--alpha", "0.05"}},
        SingleCase{"every_input", {"--analysis",   "single-mean", "--alpha",        "0.01",
                                   "--beta",       "0.1",         "--tolerance",    "0.2",
                                   "--sd",         "2.5",         "--population",   "5000",
                                   "--response",   "70",          "--non-response", "on",
                                   "--one-tailed", "on",          "--small-sample", "off"}},
        SingleCase{"mean_difference", {"--analysis", "mean-difference", "--population", "300"}},
        SingleCase{"single_proportion",
                   {"--analysis", "single-proportion", "--extreme-proportions", "on"}},
        SingleCase{
            "proportion_difference",
            {"--analysis", "proportion-difference", "--proportion", "0.3", "--tolerance", "0.1"}},
        SingleCase{"beyond_32_bits",
                   {"--sd", "2280", "--tolerance", "0.1", "--small-population", "off"}},
        SingleCase{"solve_tolerance", {"--solve", "tolerance", "--sample-size", "300"}},
        SingleCase{"method_program", {"--method", "program", "--population", "100"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The prefix is part of the full test name, so "single_proportion" and "solve_tolerance" can be
// used here as well as under Program. The solving cases give a sample size and ask for the
// tolerance or the power, so they cover objects whose answer is not a size.
INSTANTIATE_TEST_SUITE_P(
    Standard,
    JsonRowTest,
    ::testing::Values(
        SingleCase{"single_mean", {"--method", "standard", "--small-population", "off"}},
        SingleCase{"mean_difference_ratio",
                   {"--method", "standard", "--analysis", "mean-difference", "--ratio", "2"}},
        SingleCase{"proportions_with_correction",
                   {"--method",
                    "standard",
                    "--analysis",
                    "proportion-difference",
                    "--tolerance",
                    "0.1",
                    "--continuity-correction",
                    "on"}},
        SingleCase{"single_proportion",
                   {"--method", "standard", "--analysis", "single-proportion"}},
        SingleCase{"solve_tolerance",
                   {"--method",
                    "standard",
                    "--analysis",
                    "proportion-difference",
                    "--solve",
                    "tolerance",
                    "--sample-size",
                    "388"}},
        SingleCase{"solve_power",
                   {"--method",
                    "standard",
                    "--analysis",
                    "proportion-difference",
                    "--tolerance",
                    "0.1",
                    "--solve",
                    "power",
                    "--sample-size",
                    "388"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The 1.45 of "design_effect" is what the usual 1 + (size - 1) × icc gives for the clusters of 10
// with icc 0.05 used above it: 1 + 9 × 0.05. In "relative_mean" the value -10 begins with a dash,
// so it also checks that such a value is taken as a value and not as an option.
INSTANTIATE_TEST_SUITE_P(
    Survey,
    JsonRowTest,
    ::testing::Values(
        SingleCase{"clusters",
                   {"--method",
                    "standard",
                    "--analysis",
                    "single-proportion",
                    "--tolerance",
                    "0.05",
                    "--cluster-size",
                    "10",
                    "--icc",
                    "0.05",
                    "--cluster-size-cv",
                    "0.4"}},
        SingleCase{"clusters_in_population",
                   {"--method",
                    "standard",
                    "--analysis",
                    "single-proportion",
                    "--tolerance",
                    "0.05",
                    "--cluster-size",
                    "10",
                    "--icc",
                    "0.05",
                    "--clusters-in-population",
                    "100",
                    "--small-population",
                    "off"}},
        SingleCase{
            "design_effect",
            {"--method", "standard", "--analysis", "single-proportion", "--design-effect", "1.45"}},
        SingleCase{"t_means_one_tailed",
                   {"--method",
                    "standard",
                    "--analysis",
                    "mean-difference",
                    "--sd",
                    "1",
                    "--tolerance",
                    "0.5",
                    "--test",
                    "t",
                    "--one-tailed",
                    "on"}},
        SingleCase{"t_power",
                   {"--method",
                    "standard",
                    "--analysis",
                    "mean-difference",
                    "--sd",
                    "1",
                    "--tolerance",
                    "0.5",
                    "--test",
                    "t",
                    "--solve",
                    "power",
                    "--sample-size",
                    "64"}},
        SingleCase{"relative_mean",
                   {"--method",
                    "standard",
                    "--sd",
                    "1.5",
                    "--mean",
                    "-10",
                    "--relative-tolerance",
                    "0.03"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows with warnings: the single run's object and "warnings", the CSV's warning column as a
// list. The standard method's object keeps its own "notes" as well.
struct WarnedCase {
    const char* name;
    std::vector<const char*> args;
    // The whole JSON array as text, brackets and quotes included, since WithWarnings inserts it as
    // it stands.
    std::string warnings;
    // What the batch writes to its error stream. It names lines of the batch, so it is not
    // compared with the single run's messages.
    std::string err;
};

void PrintTo(const WarnedCase& c, std::ostream* os) {
    *os << c.name;
}

// Kept apart from JsonRowTest, which demands an empty error stream and a row equal to the single
// run's object.
class JsonWarnedRowTest : public ::testing::TestWithParam<WarnedCase> {};

TEST_P(JsonWarnedRowTest, AddsWarnings) {
    const WarnedCase& c = GetParam();
    // Only the status and the object of this run are used; the warnings expected in the batch row
    // come from the case.
    const Invocation single = Invoke(Plus(c.args, {"--format", "json"}));
    ASSERT_EQ(single.status, 0) << single.err;
    const Invocation batch = JsonBatch(OneRecord(c.args));
    // A warning does not count as a failure: the row has its result and the status stays 0.
    EXPECT_EQ(batch.status, 0);
    EXPECT_EQ(batch.out, WithWarnings(single.out, c.warnings));
    EXPECT_EQ(batch.err, c.err);
    ExpectJsonLines(batch.out);
}

// The two cases show both ways a warning is reported. The tolerance warning is tied to its row and
// starts with the line number. An ignored switch is reported with the line where it first occurs
// and a note that every row is marked. Two ignored switches give two entries in one list, in the
// same order as their messages.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    JsonWarnedRowTest,
    ::testing::Values(
        WarnedCase{"tolerance_reaches_proportion",
                   {"--analysis", "proportion-difference", "--tolerance", "0.5"},
                   "[\"Tolerance value exceeds proportion value.\"]",
                   "tallymere-cli: line 2: Tolerance value exceeds proportion value.\n"},
        WarnedCase{"switches_the_method_ignores",
                   {"--analysis",
                    "single-proportion",
                    "--method",
                    "standard",
                    "--small-sample",
                    "on",
                    "--extreme-proportions",
                    "on"},
                   "[\"--method standard ignores --small-sample on\",\"--method standard "
                   "ignores --extreme-proportions on\"]",
                   "tallymere-cli: --method standard ignores --small-sample on (first at line 2; "
                   "the warning column marks every row)\n"
                   "tallymere-cli: --method standard ignores --extreme-proportions on (first at "
                   "line 2; the warning column marks every row)\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Whole batches given exactly: failed rows, their line numbers and texts, and the run's ends.
struct JsonBatchCase {
    const char* name;
    std::string input;
    // 0 when no record failed, which includes a batch with no records at all; 2 when at least one
    // failed, even if others succeeded, and when the header is absent or has an unknown column.
    int status;
    std::string out;
    std::string err;
};

void PrintTo(const JsonBatchCase& c, std::ostream* os) {
    *os << c.name;
}

// Calls RunBatch directly on text in memory, so the input bytes reach it exactly as written in the
// case, without a file or command line in between.
class JsonBatchTest : public ::testing::TestWithParam<JsonBatchCase> {};

// The status and the messages are those of the same batch written as CSV.
TEST_P(JsonBatchTest, WritesLinesAndStatus) {
    const JsonBatchCase& c = GetParam();
    // Each run has its own source and sinks, so nothing read or written by the JSON run can affect
    // the CSV run it is compared with.
    StringSource json(c.input), csv(c.input);
    StringSink jsonOut, jsonErr, csvOut, csvErr;
    const int status = RunBatch(json, jsonOut, jsonErr, {}, {}, OutputFormat::Json);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(jsonOut.Text(), c.out);
    EXPECT_EQ(jsonErr.Text(), c.err);
    ExpectJsonLines(jsonOut.Text());
    // The rows differ between the formats and are not compared. The messages must be the same,
    // which is why the expected texts mention an error column and a warning column although JSON
    // rows have members instead.
    EXPECT_EQ(RunBatch(csv, csvOut, csvErr, {}, {}, OutputFormat::Csv), status);
    EXPECT_EQ(csvErr.Text(), jsonErr.Text());
}

// The row for alpha 0.05 and beta 0.2 with everything else left at its default. The base size is
// (1.96 × 1.5 / 0.3)² = 96.04; the steps then give 117 and 116, and the last of them is the sample
// size. Numbers are compared as text, with up to 17 significant digits, so 0.3 appears as
// 0.29999999999999999.
const std::string kDefaultsObject =
    "{\"sample_size\":116,\"base_size\":96.040000000000006,\"critical_value\":1.96,\"spread\":1."
    "5,\"tolerance\":0.29999999999999999,\"steps\":[{\"name\":\"small-sample\",\"size\":117},{"
    "\"name\":\"small-population\",\"size\":116}]}\n";

INSTANTIATE_TEST_SUITE_P(
    Cases,
    JsonBatchTest,
    ::testing::Values(
        JsonBatchCase{"bad_cells_in_order_with_line_numbers",
                      "alpha,beta\n\n0.05,0.2\n5,2\n0.05\n\"0.05\",\"0.\n2\"\n0.05,0.2\n",
                      2,
                      kDefaultsObject +
                          "{\"line\":4,\"error\":\"alpha '5' is out of range (0.001 to 1); beta "
                          "'2' is out of range (0.001 to 1)\"}\n"
                          "{\"line\":5,\"error\":\"1 fields where the header has 2\"}\n"
                          "{\"line\":6,\"error\":\"beta '0.\\n2' is not a real number (0.001 to "
                          "1)\"}\n" +
                          kDefaultsObject,
                      "tallymere-cli: 3 of 5 records failed; the error column says why\n"},
        JsonBatchCase{"quotes_controls_and_bad_bytes_escaped",
                      "mean\n\"a\"\"\\\t\x1b\xff\xc3\xa9\"\n",
                      2,
                      "{\"line\":2,\"error\":\"mean 'a\\\"\\\\\\t\\u001b\\ufffd\xc3\xa9' is not a "
                      "real number (-2147483648 to 2147483647)\"}\n",
                      "tallymere-cli: 1 of 1 records failed; the error column says why\n"},
        JsonBatchCase{"malformed_record",
                      "alpha\n\"0.05\"x\n",
                      2,
                      "{\"line\":2,\"error\":\"a quote inside a quoted field is not doubled\"}\n",
                      "tallymere-cli: 1 of 1 records failed; the error column says why\n"},
        JsonBatchCase{"choice_that_does_not_fit",
                      "analysis,ratio\nsingle-mean,2\n",
                      2,
                      "{\"line\":2,\"error\":\"--ratio applies only to mean-difference and "
                      "proportion-difference with --method standard\"}\n",
                      "tallymere-cli: 1 of 1 records failed; the error column says why\n"},
        JsonBatchCase{"standard_inputs_refused",
                      "analysis,method,tolerance\nproportion-difference,standard,0.6\n",
                      2,
                      "{\"line\":2,\"error\":\"The second proportion (the proportion minus the "
                      "tolerance above 0.5, plus it otherwise) must lie between 0 and 1: "
                      "choose a smaller tolerance.\"}\n",
                      "tallymere-cli: 1 of 1 records failed; the error column says why\n"},
        JsonBatchCase{"solve_without_answer",
                      "analysis,method,solve,sample-size\n"
                      "proportion-difference,standard,tolerance,5\n",
                      2,
                      "{\"line\":2,\"error\":\"no tolerance gives 5 or fewer per group\"}\n",
                      "tallymere-cli: 1 of 1 records failed; the error column says why\n"},
        JsonBatchCase{"failed_row_keeps_its_warnings",
                      "analysis,method,small-sample,ratio\nsingle-proportion,standard,on,2\n",
                      2,
                      "{\"line\":2,\"error\":\"--ratio applies only to mean-difference and "
                      "proportion-difference with --method standard\",\"warnings\":[\"--method "
                      "standard ignores --small-sample on\"]}\n",
                      "tallymere-cli: --method standard ignores --small-sample on (first at "
                      "line 2; the warning column marks every row)\n"
                      "tallymere-cli: 1 of 1 records failed; the error column says why\n"},
        JsonBatchCase{"header_only", "alpha,beta\n", 0, "", ""},
        JsonBatchCase{"header_and_blank_lines", "\nalpha\n\n\r\n", 0, "", ""},
        JsonBatchCase{
            "empty_input", "", 2, "", "tallymere-cli: the batch input has no header line\n"},
        JsonBatchCase{"unknown_column",
                      "alpha,colour\n0.05,red\n",
                      2,
                      "",
                      "tallymere-cli: unknown column 'colour' in the batch header (known: "
                      "analysis, alpha, beta, tolerance, mean, sd, proportion, population, "
                      "response, small-sample, small-population, non-response, "
                      "extreme-proportions, one-tailed, method, ratio, continuity-correction, "
                      "solve, sample-size, test, design-effect, cluster-size, icc, "
                      "cluster-size-cv, clusters-in-population, relative-tolerance)\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Without --format, and with --format csv, a batch writes the same CSV.
TEST(BatchFormat, CsvIsTheDefault) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("batch.csv"));
    // The second record leaves method and tolerance empty, so the batch mixes given cells with
    // defaults.
    WriteBytes(path, "analysis,method,tolerance\nmean-difference,standard,0.5\nsingle-mean,,\n");
    const Invocation plain = Invoke({"--batch", "@"}, path);
    const Invocation csv = Invoke({"--batch", "@", "--format", "csv"}, path);
    EXPECT_EQ(plain.status, 0);
    // The input's columns come first and the results follow. Only this beginning is spelled out;
    // the comparison below covers the rest of the text.
    EXPECT_TRUE(plain.out.starts_with("analysis,method,tolerance,sample_size,")) << plain.out;
    EXPECT_EQ(csv.status, plain.status);
    EXPECT_EQ(csv.out, plain.out);
}

// The built program reads the records from its standard input and writes a line for each,
// in order, the command line's options the defaults of every row.
TEST(BatchFormat, JsonLinesFromTheProgram) {
    // Shared by the two single runs; the program below is given the same options as the defaults
    // of its rows.
    const std::vector<const char*> standard = {
        "--method", "standard", "--analysis", "proportion-difference", "--small-population", "off"};
    // Stands for the first record, whose ratio cell is empty; the next run stands for the third,
    // whose tolerance cell is empty.
    const Invocation first = Invoke(Plus(standard, {"--tolerance", "0.1", "--format", "json"}));
    const Invocation third = Invoke(Plus(standard, {"--ratio", "2", "--format", "json"}));
    // The "-" makes the batch come from standard input, the text in the last argument. Its lines
    // end in CR LF, and the CR must not become part of the last cell, which is empty in the first
    // two records.
    const Invocation run = RunProgram({"--batch",
                                       "-",
                                       "--format",
                                       "json",
                                       "--method",
                                       "standard",
                                       "--analysis",
                                       "proportion-difference",
                                       "--small-population",
                                       "off"},
                                      "tolerance,ratio\r\n0.1,\r\n0.7,\r\n,2\r\n");
    // One failed record is enough for status 2, yet the rows before and after it are still
    // written.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out,
              first.out +
                  "{\"line\":3,\"error\":\"The second proportion (the proportion minus the "
                  "tolerance above 0.5, plus it otherwise) must lie between 0 and 1: choose a "
                  "smaller tolerance.\"}\n" +
                  third.out);
    // The failure's reason stands in its row; the error stream gets just the count, and 3 is the
    // number of records without the header.
    EXPECT_EQ(run.err, "tallymere-cli: 1 of 3 records failed; the error column says why\n");
}

} // namespace
