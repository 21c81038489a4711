// The built tallymere-cli itself: arguments, standard streams, files and exit status.
#include "cli_runs.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

namespace {

TEST(Program, DefaultsGive116) {
    // No arguments at all: each value comes from the program's own defaults.
    const Invocation r = RunProgram({});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "116\n");
    EXPECT_EQ(r.err, "");
}

TEST(Program, MessageGoesToStandardError) {
    const Invocation r = RunProgram({"--analysis", "proportion-difference", "--tolerance", "0.5"});
    // The message is a warning only. The status stays 0 and standard output holds nothing but the
    // result, so a script can read it unfiltered.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "1\n");
    EXPECT_EQ(r.err, "tallymere-cli: Tolerance value exceeds proportion value.\n");
}

TEST(Program, RangeErrorComputesNothing) {
    const Invocation r = RunProgram({"--proportion", "0.995"});
    // Status 2 marks refused input, and standard output stays empty so that no number can be
    // mistaken for a result.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "tallymere-cli: --proportion '0.995' is out of range (0.01 to 0.99)\n");
}

TEST(Program, BatchFromStandardInput) {
    // The option applies to each row, while an empty cell falls back to the default: the first row
    // uses a response rate of 70, 116 / 0.7 = 165.7, rounded up to 166. At 100 percent the size
    // stays 116. The input mixes CRLF line ends with a quoted cell; the output has plain newlines
    // and no quotes.
    const Invocation r = RunProgram({"--batch", "-", "--non-response", "on"},
                                    "analysis,response\r\nsingle-mean,\r\n\"single-mean\",100\r\n"
                                    "single-mean,0\r\n");
    // One bad record is enough for status 2, although the other rows were computed and printed.
    EXPECT_EQ(r.status, 2);
    // The input's columns come first and the result columns follow. A failed record keeps its
    // cells, leaves both sizes empty and gives the reason in the error column.
    EXPECT_EQ(r.out,
              "analysis,response,sample_size,base_size,error,warning\n"
              "single-mean,,166,96.040000000000006,,\n"
              "single-mean,100,116,96.040000000000006,,\n"
              "single-mean,0,,,response '0' is out of range (1 to 100),\n");
    EXPECT_EQ(r.err, "tallymere-cli: 1 of 3 records failed; the error column says why\n");
}

TEST(Program, BatchFromAFileWithSpacesInItsPath) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Blanks, a semicolon and $(x) would all mean something to a shell; the file is only found if
    // the path reaches the program unchanged.
    const QString path = dir.filePath(QStringLiteral("my scenarios; $(x).csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("population,one-tailed\n100,off\n10000,on\n");
    // Closing flushes the buffered rows to disk; the program, a separate process, could otherwise
    // find an empty file.
    file.close();
    const Invocation r = RunProgram({"--batch", path});
    EXPECT_EQ(r.status, 0);
    // One-tailed testing lowers the base size from 96.04 to 67.24, which is (1.64 * 1.5 / 0.3)
    // squared. The first row differs from the default result through its population alone: 117
    // shrinks to 54 for 100 people.
    EXPECT_EQ(r.out,
              "population,one-tailed,sample_size,base_size,error,warning\n"
              "100,off,54,96.040000000000006,,\n"
              "10000,on,84,67.239999999999995,,\n");
    EXPECT_EQ(r.err, "");
}

// The title comes through argv as UTF-8 and leaves as windows-1252 with references.
TEST(Program, WritesTheReport) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("my report; $(x).html"));
    const Invocation r = RunProgram({"--report", path, "--title", QStringLiteral("Größe € Ω")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "116\n");
    EXPECT_EQ(r.err, "");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("<html><head><meta http-equiv=\"Content-Type\""));
    EXPECT_TRUE(bytes.endsWith("\r\n</body></html>\r\n"));
    // The default page has 37 lines, each ended by CRLF; the report tests count the same 37.
    EXPECT_EQ(bytes.count("\r\n"), 37);
    // The literal is split after \xDF because a hex escape takes in as many hex digits as follow,
    // and the "e" would become part of it. The euro sign has the single byte 0x80 in windows-1252;
    // the omega has none and becomes a numeric reference.
    EXPECT_NE(bytes.indexOf("\r\nGr\xF6\xDF"
                            "e \x80 &#937;\r\n"),
              -1);
    EXPECT_NE(bytes.indexOf("\r\n116\r\n"), -1);
}

TEST(Program, VersionAndHelp) {
    // The version macro is joined to its neighbours at compile time, so the build must define it
    // as a string literal.
    EXPECT_EQ(RunProgram({"--version"}).out, "tallymere-cli " TALLYMERE_TEST_VERSION "\n");
    const Invocation help = RunProgram({"--help"});
    EXPECT_EQ(help.status, 0);
    // The command's name, not the path it was started from.
    EXPECT_TRUE(help.out.starts_with("Usage: tallymere-cli [options]\n")) << help.out;
    EXPECT_NE(help.out.find("--batch <file>"), std::string::npos);
    EXPECT_NE(help.out.find("--output <file>"), std::string::npos);
}

// The built program with the standard method: the figures other tools give, and a sweep of
// 10,001 rows streamed through the pipe whose first and last rows are the figures again.
TEST(Program, StandardMethodAndSweep) {
    // Shared by both runs below. The population correction is off so that the sizes compare with
    // those of tools that assume an unlimited population.
    const QStringList standard = {
        "--method", "standard", "--small-population", "off", "--analysis", "proportion-difference"};
    const Invocation sizes = RunProgram(standard + QStringList{"--tolerance", "0.1"});
    EXPECT_EQ(sizes.status, 0);
    EXPECT_EQ(sizes.out, "388 + 388 = 776\ngroup 1: proportion 0.5, group 2: proportion 0.6\n");
    // From 48 to 10048 in steps of 1, both ends included, makes 10001 rows.
    const Invocation sweep = RunProgram(
        standard +
        QStringList{"--tolerance", "0.1", "--solve", "power", "--sweep", "sample-size=48:10048:1"});
    EXPECT_EQ(sweep.status, 0);
    EXPECT_EQ(sweep.err, "");
    // A search from the end that may only start at position 0 is a test for a prefix. Just the
    // leading digits of the power are compared, here and for the 388 row.
    EXPECT_EQ(sweep.out.rfind("sample-size,power,note\n48,0.16349491", 0), 0u);
    // The size of 388 per group found above must give back a power just over 0.8.
    EXPECT_NE(sweep.out.find("\n388,0.8006711510"), std::string::npos);
    // The 10001 rows and the header line.
    EXPECT_EQ(std::count(sweep.out.begin(), sweep.out.end(), '\n'), 10002);
}

// What a batch user sees for each kind of trouble: a row of its own, and the batch goes on.
struct ProgramCase {
    const char* name;
    QStringList arguments;
    // Bytes for the program's standard input; a QByteArray with an explicit length can carry NUL
    // bytes.
    QByteArray input;
    int status;
    std::string out;
    std::string err;
};

void PrintTo(const ProgramCase& c, std::ostream* os) {
    *os << c.name;
}

class ProgramTest : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramTest, StatusAndStreams) {
    // The case is compared as a whole: status, output and messages must all match exactly, so a
    // stray line on either stream fails it.
    const Invocation r = RunProgram(GetParam().arguments, GetParam().input);
    EXPECT_EQ(r.status, GetParam().status);
    EXPECT_EQ(r.out, GetParam().out);
    EXPECT_EQ(r.err, GetParam().err);
}

// 2 << 20 is 2097152 bytes, twice the 1 MiB a record may have.
const QByteArray kLong(2 << 20, 'x');
// Put in quotes, these lines form a single record, since line breaks inside quotes do not end it.
// Its 524288 + 1048576 letters pass 1 MiB only when the lines are counted together.
const QByteArray kLongLines = QByteArray(1 << 19, 'y') + "\n" + QByteArray(1 << 20, 'z') + "\n\n";
// The length of 5 is needed: without it the string would end at the NUL and hold just "12.".
const std::string kNulCell("12.\0x", 5);
// The program's list of batch columns in its own order. Adding, renaming or moving a column there
// means changing this text too.
const std::string kKnown = "(known: analysis, alpha, beta, tolerance, mean, sd, proportion, "
                           "population, response, small-sample, small-population, non-response, "
                           "extreme-proportions, one-tailed, method, ratio, "
                           "continuity-correction, solve, sample-size, test, design-effect, "
                           "cluster-size, icc, cluster-size-cv, clusters-in-population, "
                           "relative-tolerance)";

// In the first case the two oversized records get a row each and reading resumes at 50, hence 2 of
// 4. An open quote takes in all that follows, so the 10000 behind it is never a record: 2 records,
// 1 failed. The header case passes a length of 20 because its text holds a NUL. Control characters
// are escaped in messages on standard error, whereas a batch cell is copied to the output byte for
// byte. Blanks before a whole number are accepted, blanks after it are not.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    ProgramTest,
    ::testing::Values(
        ProgramCase{"long_records_get_their_rows",
                    {"--batch", "-"},
                    "population\n100\n" + kLong + "\n\"" + kLongLines + "\"\n50\n",
                    2,
                    "population,sample_size,base_size,error,warning\n"
                    "100,54,96.040000000000006,,\n"
                    ",,,the record is longer than 1 MiB,\n"
                    ",,,the record is longer than 1 MiB,\n"
                    "50,36,96.040000000000006,,\n",
                    "tallymere-cli: 2 of 4 records failed; the error column says why\n"},
        ProgramCase{"unclosed_quote_runs_to_the_end",
                    {"--batch", "-"},
                    "population\n100\n\"50\n" + kLong + "\n10000\n",
                    2,
                    "population,sample_size,base_size,error,warning\n"
                    "100,54,96.040000000000006,,\n"
                    ",,,a quoted field is not closed,\n",
                    "tallymere-cli: 1 of 2 records failed; the error column says why\n"},
        ProgramCase{"nul_and_escape_in_a_header_cell",
                    {"--batch", "-"},
                    QByteArray("population,a\0b\x1b[31m\n", 20),
                    2,
                    "",
                    "tallymere-cli: unknown column 'a\\x00b\\x1b[31m' in the batch header " +
                        kKnown + "\n"},
        ProgramCase{"nul_in_a_cell_kept_whole",
                    {"--batch", "-"},
                    QByteArray::fromStdString("population\n" + kNulCell + "\n"),
                    2,
                    "population,sample_size,base_size,error,warning\n" + kNulCell +
                        ",,,population '" + kNulCell + "' is not a whole number (1 to 1000000),\n",
                    "tallymere-cli: 1 of 1 records failed; the error column says why\n"},
        ProgramCase{"escape_sequence_in_an_option_value",
                    {"--alpha",
                     "\x1b[2J\x1b]0;owned\x07",
                     "--mean",
                     "\xC2\x9B"
                     "1m"},
                    {},
                    2,
                    "",
                    "tallymere-cli: --alpha '\\x1b[2J\\x1b]0;owned\\x07' is not a real number "
                    "(0.001 to 1)\n"
                    "tallymere-cli: --mean '\\u009b1m' is not a real number (-2147483648 to "
                    "2147483647)\n"},
        ProgramCase{"escape_sequence_in_an_option_name",
                    {"--\x1b[31mred"},
                    {},
                    2,
                    "",
                    "tallymere-cli: Unknown option '\\x1b[31mred'.\n"},
        ProgramCase{"whole_number_with_blanks_refused",
                    {"--population", " 500 "},
                    {},
                    2,
                    "",
                    "tallymere-cli: --population ' 500 ' is not a whole number (1 to 1000000)\n"},
        ProgramCase{
            "whole_number_with_leading_blanks", {"--population", "  500"}, {}, 0, "95\n", ""},
        ProgramCase{"whole_number_beyond_32_bits",
                    {"--response", "4294967296"},
                    {},
                    2,
                    "",
                    "tallymere-cli: --response '4294967296' is out of range (1 to 100)\n"},
        ProgramCase{"header_cells_trimmed",
                    {"--batch", "-"},
                    " population ,\tone-tailed\t\n100,on\n",
                    0,
                    "population,one-tailed,sample_size,base_size,error,warning\n"
                    "100,on,46,67.239999999999995,,\n",
                    ""},
        ProgramCase{"blanks_in_a_batch_whole_number_refused",
                    {"--batch", "-"},
                    "population\n100 \n",
                    2,
                    "population,sample_size,base_size,error,warning\n"
                    "100 ,,,population '100 ' is not a whole number (1 to 1000000),\n",
                    "tallymere-cli: 1 of 1 records failed; the error column says why\n"},
        ProgramCase{"help_all_is_no_option",
                    {"--help-all"},
                    {},
                    2,
                    "",
                    "tallymere-cli: Unknown option 'help-all'.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every option the help lists works: a flag without a value prints something else than the
// default result (--help-all once printed 116).
TEST(Program, HelpListsOnlyOptionsThatWork) {
    const Invocation help = RunProgram({"--help"});
    // Without a good help text there would be nothing to match and no flag to try.
    ASSERT_EQ(help.status, 0);
    const QRegularExpression flag(QStringLiteral("^  (?:-\\w, )?(--[\\w-]+)( <[^>]+>)?"),
                                  QRegularExpression::MultilineOption);
    int flags = 0;
    for (auto it = flag.globalMatch(QString::fromStdString(help.out)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.hasCaptured(2))
            continue; // options with values are tried one by one elsewhere
        // Flags are counted as they are taken from the help text, so a new one is tried without
        // any change here.
        ++flags;
        const Invocation r = RunProgram({m.captured(1)});
        // Adds the flag's name to the failure messages of the checks that follow it in this round.
        SCOPED_TRACE(m.captured(1).toStdString());
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out, "116\n");
        EXPECT_EQ(r.err, "");
    }
    // Keeps the test from passing with nothing tried, should the help's layout change and the
    // pattern match no line.
    EXPECT_GE(flags, 2) << "--help and --version";
}

} // namespace
