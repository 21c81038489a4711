// Batches: the header, good, bad and quoted records, defaults, and failures of the whole run.
#include "cli/batch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include <string>

using namespace tallymere;
using namespace tallymere::cli;

namespace {

// Feeds batch text to RunBatch from memory and compares the exit status, the result rows and the
// error text exactly. RunInput joins a source, two sinks and the defaults, and hands back what was
// written as a BatchRun. Fixed inputs go through BatchTest's table, and BatchWarningsTest
// generates its input from a count. The single tests cover what those tables cannot hold, such as
// command-line defaults, a sink that refuses writes and very long input. A run shares nothing with
// another, since its source and sinks are made afresh.
struct BatchRun {
    int status;
    std::string out;
    std::string err;
};

// The sinks die on return, so the result holds its own strings. With no defaults given, a
// value-initialized Scenario fills the empty cells.
BatchRun
RunInput(const std::string& input, const Scenario& defaults = {}, std::size_t chunk = 65536) {
    StringSource source(input, chunk);
    StringSink out, err;
    const int status = RunBatch(source, out, err, defaults);
    // Aggregate initialization goes by position: swapping out and err would still compile, as both
    // are strings.
    return {status, out.Text(), err.Text()};
}

struct BatchCase {
    // Also becomes the test's name through the lambda at the end of the table, so it must be
    // unique and made only of letters, digits and underscores.
    const char* name;
    std::string input;
    int status;
    std::string out;
    std::string err; // empty: nothing may be said
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// BatchCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const BatchCase& c, std::ostream* os) {
    *os << c.name;
}

class BatchTest : public ::testing::TestWithParam<BatchCase> {};

TEST_P(BatchTest, WritesRowsAndStatus) {
    // The result must not depend on how the input is cut up. A chunk of 1 separates \r from \n,
    // the two halves of a doubled quote and the three bytes of the byte order mark; 65536 is
    // larger than any input in the table.
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{65536}}) {
        // The expectations below do not stop the loop, so a failure needs this to tell which chunk
        // size it came from.
        SCOPED_TRACE(chunk);
        const BatchRun r = RunInput(GetParam().input, {}, chunk);
        EXPECT_EQ(r.status, GetParam().status);
        EXPECT_EQ(r.out, GetParam().out);
        EXPECT_EQ(r.err, GetParam().err);
    }
}

// Five lines go in but the header is not a record, hence four. The one that fails is the
// mean-difference row, whose alpha of 5 lies outside 0.001 to 1.
const std::string kSummaryOneOfFour =
    "tallymere-cli: 1 of 4 records failed; the error column says why\n";

// A row repeats the record's own cells under the header's columns, then adds sample_size,
// base_size, error and warning. A failed record leaves both sizes empty and makes the status 2,
// while later records are still computed. Short records are padded and long ones cut to the
// header's width: with two columns, 0.05 alone gives "0.05,,,," and then the error. A warning
// alone keeps status 0. Header problems leave the output empty, without even a header row. Sizes
// are written with 17 significant digits, so 96.04 appears as 96.040000000000006.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    BatchTest,
    ::testing::Values(
        BatchCase{"good_bad_and_quoted",
                  "analysis,alpha,population,\"non-response\"\r\n"
                  "single-mean,0.05,10000,off\r\n"
                  "\"single-mean\",,100,\r\n"
                  "mean-difference,5,10000,off\r\n"
                  "\"proportion-difference\",\"0.05\",,on\r\n",
                  2,
                  "analysis,alpha,population,non-response,sample_size,base_size,error,warning\n"
                  "single-mean,0.05,10000,off,116,96.040000000000006,,\n"
                  "single-mean,,100,,54,96.040000000000006,,\n"
                  "mean-difference,5,10000,off,,,alpha '5' is out of range (0.001 to 1),\n"
                  "proportion-difference,0.05,,on,6,3.4844444444444438,,\n",
                  kSummaryOneOfFour},
        BatchCase{"cells_with_commas_quotes_and_breaks_are_quoted_again",
                  "mean,tolerance\n\"1,5\",\"0.\"\"3\"\n\"\n2\",0.3\n",
                  2,
                  "mean,tolerance,sample_size,base_size,error,warning\n"
                  "\"1,5\",\"0.\"\"3\",,,\"mean '1,5' is not a real number (-2147483648 to "
                  "2147483647); tolerance '0.\"\"3' is not a real number (0.01 to 10000)\",\n"
                  "\"\n2\",0.3,,,\"mean '\n2' is not a real number (-2147483648 to "
                  "2147483647)\",\n",
                  "tallymere-cli: 2 of 2 records failed; the error column says why\n"},
        BatchCase{"missing_columns_take_defaults",
                  "population\n100\n\n50\n",
                  0,
                  "population,sample_size,base_size,error,warning\n100,54,96.040000000000006,,\n"
                  "50,36,96.040000000000006,,\n",
                  ""},
        BatchCase{"byte_order_mark_and_blank_lines",
                  "\xEF\xBB\xBF\n\none-tailed\r\non\r\n\r\n",
                  0,
                  "one-tailed,sample_size,base_size,error,warning\non,84,67.239999999999995,,\n",
                  ""},
        BatchCase{"header_only",
                  "alpha,beta\n",
                  0,
                  "alpha,beta,sample_size,base_size,error,warning\n",
                  ""},
        BatchCase{"field_count_differs",
                  "alpha,beta\n0.05\n0.05,0.2,x\n0.05,0.2\n",
                  2,
                  "alpha,beta,sample_size,base_size,error,warning\n"
                  "0.05,,,,1 fields where the header has 2,\n"
                  "0.05,0.2,,,3 fields where the header has 2,\n"
                  "0.05,0.2,116,96.040000000000006,,\n",
                  "tallymere-cli: 2 of 3 records failed; the error column says why\n"},
        BatchCase{"malformed_quote_fails_its_record",
                  "alpha\n\"0.05\"x\n0.05\n",
                  2,
                  "alpha,sample_size,base_size,error,warning\n"
                  "0.05x,,,a quote inside a quoted field is not doubled,\n"
                  "0.05,116,96.040000000000006,,\n",
                  "tallymere-cli: 1 of 2 records failed; the error column says why\n"},
        BatchCase{"tolerance_message_names_the_line",
                  "analysis,tolerance\nproportion-difference,0.5\n",
                  0,
                  "analysis,tolerance,sample_size,base_size,error,warning\n"
                  "proportion-difference,0.5,1,1,,Tolerance value exceeds proportion value.\n",
                  "tallymere-cli: line 2: Tolerance value exceeds proportion value.\n"},
        BatchCase{"unknown_column",
                  "alpha,Beta\n0.05,0.2\n",
                  2,
                  "",
                  "tallymere-cli: unknown column 'Beta' in the batch header (known: analysis, "
                  "alpha, beta, tolerance, mean, sd, proportion, population, response, "
                  "small-sample, small-population, non-response, extreme-proportions, "
                  "one-tailed, method, ratio, continuity-correction, solve, sample-size, test, "
                  "design-effect, cluster-size, icc, cluster-size-cv, clusters-in-population, "
                  "relative-tolerance)\n"},
        BatchCase{"duplicate_column",
                  "alpha,sd,alpha\n",
                  2,
                  "",
                  "tallymere-cli: column 'alpha' appears twice in the batch header\n"},
        BatchCase{"empty_input", "", 2, "", "tallymere-cli: the batch input has no header line\n"},
        BatchCase{"malformed_header",
                  "\"alpha\n",
                  2,
                  "",
                  "tallymere-cli: line 1: a quoted field is not closed\n"}),
    [](const auto& info) { return info.param.name; });

// Empty cells and missing columns take the values given on the command line.
TEST(Batch, DefaultsFillEmptyCells) {
    Scenario defaults;
    defaults.Population = 100;
    defaults.NonResponse = true;
    // The record "," has two empty cells and so takes population 100 and non-response on, giving
    // 78. The second record's own cells win over the defaults and give 116. The output repeats the
    // empty cells as empty, not as the values used.
    const BatchRun r = RunInput("population,non-response\n,\n10000,off\n", defaults);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "population,non-response,sample_size,base_size,error,warning\n"
              ",,78,96.040000000000006,,\n"
              "10000,off,116,96.040000000000006,,\n");
}

// Only a quote that is never closed ends the batch: its record runs to the end and says so.
TEST(Batch, UnclosedQuoteRunsToTheEnd) {
    // 2 << 20 is 2,097,152 characters after the opening quote, more than 32 times the default
    // chunk, so the open field has to be carried across many chunks.
    const BatchRun r = RunInput("alpha\n0.05\n\"" + std::string(2 << 20, 'x'));
    EXPECT_EQ(r.status, 2);
    // The record before the open quote keeps its result. The failed row shows an empty alpha cell
    // instead of repeating two million characters.
    EXPECT_EQ(r.out,
              "alpha,sample_size,base_size,error,warning\n0.05,116,96.040000000000006,,\n"
              ",,,a quoted field is not closed,\n");
    EXPECT_EQ(r.err, "tallymere-cli: 1 of 2 records failed; the error column says why\n");
}

TEST(Batch, WriteFailureEndsTheRun) {
    // The record below is valid, so the refusing sink is the only cause of failure.
    struct Full : TextSink {
        bool Write(std::string_view) override { return false; }
    } out;
    StringSource source("alpha\n0.05\n");
    StringSink err;
    // Status 1 sets a failed write apart from bad input, which gives 2. The error text is this one
    // message, with no count of failed records after it.
    EXPECT_EQ(RunBatch(source, out, err, {}), 1);
    EXPECT_EQ(err.Text(), "tallymere-cli: cannot write the results\n");
}

// Many records go through in blocks, in order, each computed on its own.
TEST(Batch, ManyRecordsInOrder) {
    std::string input = "population\n";
    std::string expected = "population,sample_size,base_size,error,warning\n";
    // Populations 100 and 10000 alternate, with sizes 54 and 116, so swapped neighbours or a value
    // carried over from the row before would change the text.
    for (int i = 0; i < 5000; ++i) {
        const bool small = i % 2 == 0;
        input += small ? "100\n" : "10000\n";
        expected += small ? "100,54,96.040000000000006,,\n" : "10000,116,96.040000000000006,,\n";
    }
    const BatchRun r = RunInput(input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, expected);
}

// A batch with many warnings tells the first few and how many more there are; every row
// keeps its own warning.
struct WarningsCase {
    const char* name;
    int warned;          // rows with a warning
    bool failedRow;      // and one row that fails after them
    std::string summary; // the lines after the shown warnings
};

void PrintTo(const WarningsCase& c, std::ostream* os) {
    *os << c.name;
}

class BatchWarningsTest : public ::testing::TestWithParam<WarningsCase> {};

// Builds both the input and the expected error text from the case's numbers, so a row of the table
// states only the lines that follow the shown warnings.
TEST_P(BatchWarningsTest, FirstFewAndACount) {
    const WarningsCase& c = GetParam();
    std::string input = "analysis,tolerance,population\n";
    for (int i = 0; i < c.warned; ++i)
        input += "proportion-difference,0.5,10000\nsingle-mean,0.3,10000\n";
    // A population of 0 makes this record fail. It comes last, so with 7 rounds it is the
    // fifteenth record.
    if (c.failedRow)
        input += "single-mean,0.3,0\n";
    const BatchRun r = RunInput(input);
    std::string err;
    for (int i = 0; i < std::min(c.warned, 5); ++i)
        err += "tallymere-cli: line " + std::to_string(2 + 2 * i) +
               ": Tolerance value exceeds proportion value.\n";
    // Also fixes the order: shown warnings, then the count of the rest, then the count of
    // failures.
    EXPECT_EQ(r.err, err + c.summary);
    EXPECT_EQ(r.status, c.failedRow ? 2 : 0);
    std::size_t rowsWarned = 0;
    // The comma before and the line break after tie the match to the last column. Without ++at,
    // find would return the same place forever.
    for (std::size_t at = 0;
         (at = r.out.find(",Tolerance value exceeds proportion value.\n", at)) != std::string::npos;
         ++at)
        ++rowsWarned;
    EXPECT_EQ(rowsWarned, std::size_t(c.warned));
}

// Five is the limit, so 5 warnings add no count line, 6 give the singular "1 more warning", and
// 1000 leave 995.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    BatchWarningsTest,
    ::testing::Values(
        WarningsCase{"none", 0, false, ""},
        WarningsCase{"five_all_told", 5, false, ""},
        WarningsCase{"six_one_more",
                     6,
                     false,
                     "tallymere-cli: 1 more warning not shown; the warning column has them all\n"},
        WarningsCase{"thousand",
                     1000,
                     false,
                     "tallymere-cli: 995 more warnings not shown; the warning column has them "
                     "all\n"},
        WarningsCase{"count_before_failures",
                     7,
                     true,
                     "tallymere-cli: 2 more warnings not shown; the warning column has them all\n"
                     "tallymere-cli: 1 of 15 records failed; the error column says why\n"}),
    [](const ::testing::TestParamInfo<WarningsCase>& info) { return info.param.name; });

} // namespace
