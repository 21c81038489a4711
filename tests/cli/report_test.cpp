// The --report option: the window's page for the computed scenario, refused options, failed writes.
#include "cli/command_line.h"
#include "cli/report.h"
#include "cli/run.h"
#include "cli_runs.h"
#include "failing_targets.h"
#include "report/report_page.h"
#include "startup_report_inputs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <future>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tallymere;
using namespace tallymere::cli;

namespace {

// The message of a failed report names the file in full and says why.
void ExpectCannotCreate(const std::string& err, const QString& target) {
    const std::string head = "tallymere-cli: Cannot create file " + target.toStdString() + ": ";
    // At least one character must stand between the colon and the newline, hence the size above
    // head + 1. The only newline is the last character, so the message is a single line.
    EXPECT_TRUE(err.starts_with(head) && err.size() > head.size() + 1 && err.ends_with('\n') &&
                err.find('\n') == err.size() - 1)
        << err;
}

// What the window's report holds right after start-up, with the dialog untouched.
ReportInputs WindowAtStartUp() {
    // The expected side of the page tests: each case starts from these values and changes just
    // what its options should change.
    return StartUpReportInputs(QStringLiteral(TALLYMERE_TEST_MAKER_SITE_URL));
}

// Every field, also those the page does not show for the analysis.
void ExpectSameInputs(const ReportInputs& got, const ReportInputs& want) {
    // The fields are compared one by one so that a failure names the one that differs. A field
    // added to ReportInputs needs its own line here, or the tests will not notice it.
    EXPECT_EQ(got.Title, want.Title);
    EXPECT_EQ(got.StylesheetBoxEmpty, want.StylesheetBoxEmpty);
    EXPECT_EQ(got.ImageBoxEmpty, want.ImageBoxEmpty);
    EXPECT_EQ(got.StylesheetFileName, want.StylesheetFileName);
    EXPECT_EQ(got.PictureFileName, want.PictureFileName);
    EXPECT_EQ(got.SampleSizeText, want.SampleSizeText);
    EXPECT_EQ(got.AnalysisDescription, want.AnalysisDescription);
    EXPECT_EQ(got.Alpha, want.Alpha);
    EXPECT_EQ(got.Tolerance, want.Tolerance);
    EXPECT_EQ(got.Mean, want.Mean);
    EXPECT_EQ(got.StdDev, want.StdDev);
    EXPECT_EQ(got.Proportion, want.Proportion);
    EXPECT_EQ(got.Beta, want.Beta);
    EXPECT_EQ(got.PopulationSize, want.PopulationSize);
    EXPECT_EQ(got.ResponseRate, want.ResponseRate);
    EXPECT_EQ(got.CorrSmallSampleSizes, want.CorrSmallSampleSizes);
    EXPECT_EQ(got.OneTailedTest, want.OneTailedTest);
    EXPECT_EQ(got.CorrSmallPopulations, want.CorrSmallPopulations);
    EXPECT_EQ(got.CorrNonResponse, want.CorrNonResponse);
    EXPECT_EQ(got.CorrExtremeProportions, want.CorrExtremeProportions);
    EXPECT_EQ(got.ValuesMean, want.ValuesMean);
    EXPECT_EQ(got.ValuesDiff, want.ValuesDiff);
    EXPECT_EQ(got.MakerSiteUrl, want.MakerSiteUrl);
}

// One command line together with the inputs, the page and the message it should lead to.
struct PageCase {
    const char* name;
    // What follows "--report @" on the command line.
    std::vector<const char*> args;
    // May be left empty, as in the defaults case, when the start-up values are expected unchanged.
    std::function<void(ReportInputs&)> change; // from the window at start-up
    // Lines of the whole page. The default has 37; leaving out the stylesheet or the image takes
    // one away each, a comparison adds three and the response rate adds one.
    int lines;
    // Numbers count from 1, and the texts leave out the carriage return, which the test adds.
    std::vector<std::pair<int, QByteArray>> someLines; // 1-based, as written
    const char* err = "";
};

void PrintTo(const PageCase& c, std::ostream* os) {
    *os << c.name;
}

class ReportPageTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(ReportPageTest, WritesTheWindowsPage) {
    const PageCase& c = GetParam();
    ReportInputs want = WindowAtStartUp();
    // Calling an empty std::function throws, so cases without a change must skip it.
    if (c.change)
        c.change(want);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("report.html"));
    // Invoke() puts the path in place of "@", which lets the cases be plain tables although the
    // folder differs in each run.
    std::vector<const char*> args{"--report", "@"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Invocation r = Invoke(args, path);
    EXPECT_EQ(r.status, 0);
    // Standard output still carries the result, and it must be the very number the page shows.
    EXPECT_EQ(r.out, want.SampleSizeText.toStdString() + "\n");
    EXPECT_EQ(r.err, c.err);

    const QByteArray bytes = ReadBytes(path);
    // Compares the whole page with one built from the expected inputs. Both sides go through the
    // same page builder, so this proves the inputs right, not the builder; the literal lines
    // checked below cover that.
    EXPECT_EQ(bytes, EncodeReportPage(BuildReportPage(want)));
    // The next line cuts off two bytes blindly, so the page must really end in CRLF.
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    // Without the cut the split would give an extra empty entry at the end. Splitting at '\n'
    // leaves a '\r' on each line but the last, so a case cannot name the last line in someLines.
    const QList<QByteArray> lines = bytes.chopped(2).split('\n');
    EXPECT_EQ(lines.size(), c.lines);
    // Line 12 when both optional rows above it are written.
    const int sizeLine = 12 - int(want.StylesheetBoxEmpty) - int(want.ImageBoxEmpty);
    ASSERT_GE(lines.size(), sizeLine);
    EXPECT_EQ(lines[sizeLine - 1], want.SampleSizeText.toLatin1() + '\r');
    for (const auto& [number, text] : c.someLines) {
        // Stops before an index beyond the end of the list.
        ASSERT_LE(number, lines.size());
        EXPECT_EQ(lines[number - 1], text + '\r') << "line " << number;
    }

    // The fields the page leaves out must follow their options too.
    QStringList arguments{QStringLiteral("tallymere-cli"), QStringLiteral("--report"), path};
    for (const char* a : c.args)
        arguments << QString::fromUtf8(a);
    const CommandLine command = ParseCommandLine(arguments);
    ASSERT_EQ(command.What, CommandLine::Action::Run);
    // The report is dereferenced just below, so the test must stop if there is none.
    ASSERT_TRUE(command.Request.Report.has_value());
    ExpectSameInputs(
        ReportInputsFor(command.Request.Inputs, want.SampleSizeText, *command.Request.Report),
        want);
}

// Each case lists the extra options, the change to the start-up inputs, the line count and a few
// literal lines. Those lines are written out by hand so that a change in the page builder shows up
// even though the full comparison uses the same builder. An empty {} as the change means the
// defaults.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    ReportPageTest,
    ::testing::Values(
        PageCase{"defaults",
                 {},
                 {},
                 37,
                 {{3, R"(<link rel="stylesheet" type="text/css" href="default.css"></HEAD>)"},
                  {6, R"(<IMG SRC="default.jpg">)"},
                  {8, "Sample Size Calculation"},
                  {14, "correction for small sample sizes is on"},
                  {17, "Single mean or total estimation"},
                  {19, "0.05"}}},
        PageCase{"no_stylesheet_no_image",
                 {"--stylesheet", "", "--image="},
                 [](ReportInputs& in) {
                     in.StylesheetBoxEmpty = in.ImageBoxEmpty = true;
                     in.StylesheetFileName = in.PictureFileName = QString();
                 },
                 35,
                 {{3, "<BODY>"}, {6, "Sample Size Calculation"}, {10, "116"}}},
        PageCase{"blank_image_is_not_empty",
                 {"--image", " "},
                 [](ReportInputs& in) { in.PictureFileName = QStringLiteral(" "); },
                 37,
                 {{6, R"(<IMG SRC=" ">)"}}},
        // As in the dialog's one-line boxes, a line break becomes a blank.
        PageCase{"line_breaks_become_blanks",
                 {"--title", "Two\r\nlines", "--stylesheet", "a\r.css", "--image", "b\n.jpg"},
                 [](ReportInputs& in) {
                     // The inputs keep the line breaks; they turn into blanks only when the page
                     // is built. CR and LF together give one blank, so the title reads "Two
                     // lines".
                     in.Title = QStringLiteral("Two\r\nlines");
                     in.StylesheetFileName = QStringLiteral("a\r.css");
                     in.PictureFileName = QStringLiteral("b\n.jpg");
                 },
                 37,
                 {{3, R"(<link rel="stylesheet" type="text/css" href="a .css"></HEAD>)"},
                  {6, R"(<IMG SRC="b .jpg">)"},
                  {8, "Two lines"},
                  {9, R"(</h1></td><td width="25%" rowspan="17"></td>)"}}},
        PageCase{"paths_link_file_names",
                 {"--stylesheet", "/srv/house style/site.css", "--image", "../pictures/logo.png"},
                 [](ReportInputs& in) {
                     // The inputs keep the full path, while the page links the last part alone:
                     // site.css and logo.png.
                     in.StylesheetFileName = QStringLiteral("/srv/house style/site.css");
                     in.PictureFileName = QStringLiteral("../pictures/logo.png");
                 },
                 37,
                 {{3, R"(<link rel="stylesheet" type="text/css" href="site.css"></HEAD>)"},
                  {6, R"(<IMG SRC="logo.png">)"}}},
        PageCase{"mean_difference",
                 {"--analysis", "mean-difference"},
                 [](ReportInputs& in) {
                     in.SampleSizeText = QStringLiteral("193");
                     in.AnalysisDescription =
                         QStringLiteral("Detecting differences between two means or totals");
                     // ValuesDiff marks a comparison and adds three lines, 37 to 40. ValuesMean
                     // stays true from start-up because means are compared.
                     in.ValuesDiff = true;
                 },
                 40,
                 // Ticked, though the window disables the box for comparisons.
                 {{14, "correction for small sample sizes is on"},
                  {17, "Detecting differences between two means or totals"},
                  {31, "1"},
                  {33, "1.5"},
                  {36, "0.2"}}},
        PageCase{"comparison_small_sample_off",
                 {"--analysis", "mean-difference", "--small-sample", "off"},
                 [](ReportInputs& in) {
                     // The same 193 as with the correction on: it has no effect on a comparison,
                     // yet the page must report the setting as given.
                     in.SampleSizeText = QStringLiteral("193");
                     in.AnalysisDescription =
                         QStringLiteral("Detecting differences between two means or totals");
                     in.ValuesDiff = true;
                     in.CorrSmallSampleSizes = false;
                 },
                 40,
                 {{14, "correction for small sample sizes is off"}}},
        PageCase{"single_proportion",
                 {"--analysis", "single-proportion"},
                 [](ReportInputs& in) {
                     in.SampleSizeText = QStringLiteral("20");
                     in.AnalysisDescription = QStringLiteral("Single proportion estimation");
                     // Both flags are now false, which stands for one proportion: ValuesMean
                     // separates means from proportions, ValuesDiff comparisons from single
                     // estimates.
                     in.ValuesMean = false;
                 },
                 37,
                 {{17, "Single proportion estimation"},
                  {31, "0.5"},
                  {33, "correction for extreme proportions is on"}}},
        PageCase{"proportion_difference",
                 {"--analysis", "proportion-difference"},
                 [](ReportInputs& in) {
                     // A comparison of proportions is the remaining pair of flags, ValuesMean off
                     // and ValuesDiff on.
                     in.SampleSizeText = QStringLiteral("4");
                     in.AnalysisDescription =
                         QStringLiteral("Detecting differences between two proportions");
                     in.ValuesMean = false;
                     in.ValuesDiff = true;
                 },
                 40,
                 {{17, "Detecting differences between two proportions"}, {36, "0.2"}}},
        PageCase{
            "longest_page",
            {"--analysis", "proportion-difference", "--non-response", "on", "--response", "60"},
            [](ReportInputs& in) {
                // The 4 of the case before, divided by a response rate of 60 percent, is 6.67 and
                // becomes 7.
                in.SampleSizeText = QStringLiteral("7");
                in.AnalysisDescription =
                    QStringLiteral("Detecting differences between two proportions");
                in.ValuesMean = false;
                in.ValuesDiff = true;
                // Switching this on adds the response rate's line, the 41st: 37 + 3 + 1.
                in.CorrNonResponse = true;
                in.ResponseRate = 60;
            },
            41,
            {{27,
              R"(<tr><td width="23%">Response Rate<P>&nbsp;</P></td><td width="39%">)"
              R"(60%<BR></td></tr>)"}}},
        PageCase{"every_option_single_mean",
                 {"--alpha",
                  "0.01",
                  "--beta",
                  "0.15",
                  "--tolerance",
                  "0.07",
                  "--mean",
                  "-3.25",
                  "--sd",
                  "2.75",
                  "--proportion",
                  "0.35",
                  "--population",
                  "100000",
                  "--response",
                  "80",
                  "--small-sample",
                  "off",
                  "--small-population",
                  "on",
                  "--non-response",
                  "on",
                  "--extreme-proportions",
                  "off",
                  "--one-tailed",
                  "on"},
                 [](ReportInputs& in) {
                     // Apart from --small-population, which stays on, each option gets a value
                     // other than its default, so an option that is dropped or mixed up with
                     // another shows as a difference.
                     in.SampleSizeText = QStringLiteral("9665");
                     // The L suffix matters: a plain 0.01 would be rounded to double first and
                     // would not equal the value parsed with extended precision.
                     in.Alpha = 0.01L;
                     in.Beta = 0.15L;
                     in.Tolerance = 0.07L;
                     // A negative value also checks that "-3.25" after --mean is taken as its
                     // value and not as another option.
                     in.Mean = -3.25L;
                     in.StdDev = 2.75L;
                     in.Proportion = 0.35L;
                     in.PopulationSize = 100000;
                     in.ResponseRate = 80;
                     in.CorrSmallSampleSizes = false;
                     in.CorrNonResponse = true;
                     in.CorrExtremeProportions = false;
                     in.OneTailedTest = true;
                 },
                 38,
                 {{19, "0.01"}, {21, "one tailed"}, {23, "100000"}, {32, "-3.25"}, {34, "2.75"}}},
        PageCase{"every_option_proportion_difference",
                 {"--analysis",
                  "proportion-difference",
                  "--alpha",
                  "0.01",
                  "--beta",
                  "0.15",
                  "--tolerance",
                  "0.07",
                  "--mean",
                  "-3.25",
                  "--sd",
                  "2.75",
                  "--proportion",
                  "0.35",
                  "--population",
                  "500",
                  "--response",
                  "80",
                  "--small-sample",
                  "off",
                  "--small-population",
                  "on",
                  "--non-response",
                  "on",
                  "--extreme-proportions",
                  "off",
                  "--one-tailed",
                  "on"},
                 [](ReportInputs& in) {
                     // The options of the case before, now for a comparison and a population of
                     // 500, so that the proportion and its correction appear on the page.
                     in.SampleSizeText = QStringLiteral("129");
                     in.AnalysisDescription =
                         QStringLiteral("Detecting differences between two proportions");
                     in.ValuesMean = false;
                     in.ValuesDiff = true;
                     in.Alpha = 0.01L;
                     in.Beta = 0.15L;
                     in.Tolerance = 0.07L;
                     in.Mean = -3.25L;
                     in.StdDev = 2.75L;
                     in.Proportion = 0.35L;
                     in.PopulationSize = 500;
                     in.ResponseRate = 80;
                     in.CorrSmallSampleSizes = false;
                     in.CorrNonResponse = true;
                     in.CorrExtremeProportions = false;
                     in.OneTailedTest = true;
                 },
                 41,
                 {{32, "0.35"}, {34, "correction for extreme proportions is off"}, {37, "0.15"}}},
        // Rounded to double first, these would read 0.3 and 2.5.
        PageCase{"reals_keep_extended_precision",
                 {"--tolerance", "0.3000000000000005", "--sd", "2.500000000000005"},
                 [](ReportInputs& in) {
                     // The page shows 15 significant digits and the sixteenth is a 5 here, so the
                     // smallest rounding error decides whether the last digit goes up to 1 or the
                     // number collapses to 0.3.
                     in.Tolerance = 0.3000000000000005L;
                     in.StdDev = 2.500000000000005L;
                     in.SampleSizeText = QStringLiteral("283");
                 },
                 37,
                 {{28, "0.300000000000001"}, {33, "2.50000000000001"}}},
        PageCase{"title_in_windows_1252",
                 {"--title", "Größe é €"},
                 [](ReportInputs& in) { in.Title = QStringLiteral("Größe é €"); },
                 37,
                 {{8,
                   "Gr\xF6\xDF"
                   "e \xE9 \x80"}}},
        PageCase{"title_beyond_windows_1252",
                 {"--title", "Ω ≠ 😀"},
                 [](ReportInputs& in) { in.Title = QStringLiteral("Ω ≠ 😀"); },
                 37,
                 {{8, "&#937; &#8800; &#128512;"}}},
        PageCase{"title_markup_unchanged",
                 {"--title", "<i>A & B</i>"},
                 [](ReportInputs& in) { in.Title = QStringLiteral("<i>A & B</i>"); },
                 37,
                 {{8, "<i>A & B</i>"}}},
        PageCase{"empty_title",
                 {"--title", ""},
                 [](ReportInputs& in) { in.Title.clear(); },
                 37,
                 {{8, ""}}},
        PageCase{"engine_message_still_reports",
                 {"--analysis", "proportion-difference", "--tolerance", "0.5"},
                 [](ReportInputs& in) {
                     // The message is no refusal: the status stays 0, and the page is written with
                     // the size of 1 that standard output shows.
                     in.SampleSizeText = QStringLiteral("1");
                     in.AnalysisDescription =
                         QStringLiteral("Detecting differences between two proportions");
                     in.ValuesMean = false;
                     in.ValuesDiff = true;
                     in.Tolerance = 0.5L;
                 },
                 40,
                 {},
                 "tallymere-cli: Tolerance value exceeds proportion value.\n"}),
    [](const auto& info) { return info.param.name; });

// A command line that must be turned down before anything is computed or written.
struct RefusedCase {
    const char* name;
    std::vector<const char*> args; // "@" is the report's path
    // The whole of standard error, so the number of messages counts as well as their wording.
    const char* err;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedTest, WritesNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The path is passed to each case, though only those with "@" use it.
    const Invocation r = Invoke(GetParam().args, dir.filePath(QStringLiteral("report.html")));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, GetParam().err);
    // The folder was new, so an entry in it would be a report written in spite of the refusal.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// Two misplaced page options give two messages, which shows that the check does not stop at the
// first. A bad value of another option also keeps the page from being written: alpha 2 lies
// outside 0.001 to 1.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    RefusedTest,
    ::testing::Values(
        RefusedCase{"with_batch",
                    {"--report", "@", "--batch", "-"},
                    "tallymere-cli: --report writes the page of one scenario; it does not apply "
                    "to --batch\n"},
        RefusedCase{"page_options_without_report",
                    {"--title", "T", "--image", "x.jpg"},
                    "tallymere-cli: --title applies only with --report\n"
                    "tallymere-cli: --image applies only with --report\n"},
        RefusedCase{"empty_file_name",
                    {"--report", ""},
                    "tallymere-cli: --report needs the name of the file to write\n"},
        RefusedCase{"bad_value",
                    {"--report", "@", "--alpha", "2"},
                    "tallymere-cli: --alpha '2' is out of range (0.001 to 1)\n"}),
    [](const auto& info) { return info.param.name; });

// A target that cannot be written, together with the earlier report that must come through
// unharmed.
struct UnwritableCase {
    const char* name;
    QString target;       // in the test folder
    bool replacesEarlier; // else the earlier report is "earlier.html" beside it
    bool writeProtected;  // permissions do not stop root
};

void PrintTo(const UnwritableCase& c, std::ostream* os) {
    *os << c.name;
}

class UnwritableTest : public ::testing::TestWithParam<UnwritableCase> {};

TEST_P(UnwritableTest, FailsAndKeepsTheEarlierFile) {
    const UnwritableCase& c = GetParam();
    // Root passes over the permission bits, so the write would succeed and the case would test
    // nothing.
    if (c.writeProtected && geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(c.target);
    // Either the target itself holds the earlier report or a neighbour does, where the target
    // cannot exist as a file.
    const QString earlier =
        c.replacesEarlier ? target : dir.filePath(QStringLiteral("earlier.html"));
    // The earlier report comes from the program itself, which also proves that this folder can be
    // written before the failure is provoked.
    ASSERT_EQ(Invoke({"--report", "@", "--title", "Earlier"}, earlier).status, 0);
    const QByteArray earlierBytes = ReadBytes(earlier);
    // Only one case aims at this folder, but it is made for all of them, before the listing, so
    // the lists compare alike.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.html")));
    if (c.writeProtected) {
        // Only the file is protected. The folder stays writable, and a rename over the file would
        // succeed there, so the program has to respect the file's own permissions.
        ASSERT_TRUE(QFile::setPermissions(earlier, QFileDevice::ReadOwner));
    }
    // Taken after all preparations; compared again at the end, it shows whether the failed run
    // left a file behind or removed one.
    const QStringList entries = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    const Invocation r = Invoke({"--report", "@", "--title", "Later"}, target);
    // A failed write gives status 1, unlike the 2 for refused options.
    EXPECT_EQ(r.status, 1);
    // The result is held back as well, so a script cannot take a failed report for a finished run.
    EXPECT_EQ(r.out, "");
    ExpectCannotCreate(r.err, target);
    EXPECT_EQ(ReadBytes(earlier), earlierBytes);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), entries);
}

// In replacement_fails_late the name has 245 + 5 = 250 characters, which fits the usual limit of
// 255; the seven more of the temporary name make 257.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    UnwritableTest,
    ::testing::Values(
        UnwritableCase{"missing_folder", QStringLiteral("nowhere/report.html"), false, false},
        UnwritableCase{
            "folder_is_a_file", QStringLiteral("earlier.html/report.html"), false, false},
        UnwritableCase{"target_is_a_folder", QStringLiteral("folder.html"), false, false},
        // The replacement's temporary name, the target's and seven characters more, is too
        // long for the file system: the page is written but cannot be put in its place.
        UnwritableCase{
            "replacement_fails_late", QString(245, QLatin1Char('r')) + ".html", true, false},
        UnwritableCase{"write_protected_file", QStringLiteral("earlier.html"), true, true}),
    [](const auto& info) { return info.param.name; });

// A relative target is reported with its full path.
TEST(Report, RelativeTargetNamedInFull) {
    const QString target = QStringLiteral("no-such-folder-here/report.html");
    // A precondition: if this folder existed where the tests run, the write could succeed.
    ASSERT_FALSE(QFileInfo::exists(QStringLiteral("no-such-folder-here")));
    const Invocation r = Invoke({"--report", "@"}, target);
    EXPECT_EQ(r.status, 1);
    // The full path is worked out from the test's current folder, so the program must run in that
    // same folder.
    ExpectCannotCreate(r.err, QDir::current().absoluteFilePath(target));
}

// The report leaves standard output to the chosen format.
TEST(Report, OtherFormatsPrintAsWithoutReport) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("report.html"));
    for (const char* format : {"json", "csv"}) {
        // The same options without --report give the reference, so the test holds whatever the
        // format looks like.
        const Invocation plain = Invoke({"--format", format, "--population", "100"});
        const Invocation reported =
            Invoke({"--format", format, "--population", "100", "--report", "@"}, path);
        EXPECT_EQ(reported.status, 0);
        EXPECT_EQ(reported.out, plain.out) << format;
        // The page itself does not follow --format: it shows the 54 for a population of 100 in
        // both rounds.
        EXPECT_NE(ReadBytes(path).indexOf("\r\n54\r\n"), -1) << format;
    }
}

TEST(Report, ReplacesAnEarlierReportWhole) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("report.html"));
    // Filler of 10000 bytes; any of it left behind the new page would break the comparison below.
    WriteBytes(path, QByteArray(10000, 'x'));
    ASSERT_EQ(Invoke({"--report", "@"}, path).status, 0);
    EXPECT_EQ(ReadBytes(path), EncodeReportPage(BuildReportPage(WindowAtStartUp())));
}

QByteArray StartUpPage() {
    return EncodeReportPage(BuildReportPage(WindowAtStartUp()));
}

// The name does more than label the case: the test compares it with fixed strings to pick the
// setup, so renaming a case here means changing those too.
struct FailedWriteCase {
    const char* name;
    const char* why; // the reason the message gives
};

void PrintTo(const FailedWriteCase& c, std::ostream* os) {
    *os << c.name;
}

class FailedWriteTest : public ::testing::TestWithParam<FailedWriteCase> {};

// The page is smaller than any write buffer: only a checked flush sees these.
TEST_P(FailedWriteTest, KeepsTheEarlierReport) {
    const FailedWriteCase& c = GetParam();
    QTemporaryDir dir;
    // Made for each case but used by full_disk alone; an empty path means that the file system
    // could not be mounted.
    SmallDisk disk;
    const std::string kind = c.name;
    QString folder = dir.path();
    if (kind == "full_disk") {
        folder = disk.Path();
        if (folder.isEmpty())
            GTEST_SKIP() << "no permission to mount a small file system";
    }
    QString path = QDir(folder).filePath(QStringLiteral("report.html"));
    QByteArray earlier = QByteArray(500, 'e');
    if (kind == "full_device") {
        // This device node takes the place of the report. On Linux, device 1, 7 is the one that
        // refuses each write for lack of space.
        path = dir.filePath(QStringLiteral("full"));
        if (!MakeDeviceNode(path, 1, 7))
            GTEST_SKIP() << "cannot make a usable device node here";
        earlier.clear();
    } else {
        // The earlier report has to be in place before the disk is filled, or there would be no
        // room for it.
        WriteBytes(path, earlier);
    }
    if (kind == "full_disk") {
        ASSERT_TRUE(disk.Fill());
    }
    // Hidden entries are listed to catch temporary files with a leading dot, system entries
    // because Qt counts device nodes among them. The list is taken after Fill(), so whatever that
    // adds is not mistaken for a leftover.
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                       QDir::System | QDir::NoDotAndDotDot);

    const Invocation r = RunProgram({QStringLiteral("--report"), path}, {}, [kind] {
        if (kind == "file_size_limit") {
            // By default this signal ends the process. Ignored, it lets the write fail with an
            // error that the program can report, and an ignored signal stays ignored when a new
            // program is started.
            std::signal(SIGXFSZ, SIG_IGN);
            // Soft and hard limit in bytes; the page has to be longer than 1024 bytes for this
            // case to fail as intended.
            const rlimit limit{1024, 1024};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
    });

    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // The complete message, with the system's reason, so a failure noticed but explained wrongly
    // does not pass.
    EXPECT_EQ(r.err,
              "tallymere-cli: Cannot create file " + path.toStdString() + ": " + c.why + "\n");
    if (kind == "full_device") {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        // A file renamed over the node would be a regular file; the node must still be a character
        // device.
        EXPECT_TRUE(S_ISCHR(st.st_mode));
    } else {
        EXPECT_EQ(ReadBytes(path), earlier);
    }
    // No temporary file may remain after the failure, not even a hidden one.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                     QDir::NoDotAndDotDot),
              entries);
}

// The reasons are the system's own English texts for a file that is too large and for a full
// device, so they depend on the language the program runs in.
INSTANTIATE_TEST_SUITE_P(Cases,
                         FailedWriteTest,
                         ::testing::Values(FailedWriteCase{"file_size_limit", "File too large"},
                                           FailedWriteCase{"full_disk", "No space left on device"},
                                           FailedWriteCase{"full_device",
                                                           "No space left on device"}),
                         [](const auto& info) { return info.param.name; });

// Piped standard output gets the page and then the result.
TEST(Report, StandardOutputTakesThePage) {
    const Invocation r = RunProgram({QStringLiteral("--report"), QStringLiteral("/dev/stdout")});
    EXPECT_EQ(r.status, 0);
    // The order is part of the check: the page must have left its buffer before the result is
    // printed, or the two would be swapped or mixed.
    EXPECT_EQ(r.out, StartUpPage().toStdString() + "116\n");
    EXPECT_EQ(r.err, "");
}

TEST(Report, PipeIsWrittenInPlace) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // Opening a pipe for reading waits until a writer opens it, so the reader needs a thread of
    // its own; a deferred task would not start before get() and the program would wait for a
    // reader.
    auto reader = std::async(std::launch::async, [path] {
        QFile fifo(path);
        // Reads until the writer closes its end; a failed open yields an empty array, which then
        // differs from the page.
        return fifo.open(QIODevice::ReadOnly) ? fifo.readAll() : QByteArray();
    });
    const Invocation r = RunProgram({QStringLiteral("--report"), path});
    // Frees the reader should the program never have opened the pipe.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0)
        ::close(fd);
    EXPECT_EQ(r.status, 0);
    // Waits for the reader to end and hands over all it received.
    EXPECT_EQ(reader.get(), StartUpPage());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // Putting a new file in the pipe's place would leave a regular file under this name.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(Report, NullDeviceStaysADevice) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("null"));
    // On Linux, device 1, 3 is the null device: it accepts and discards what is written, so the
    // run succeeds and only the kind of the file can be checked.
    if (!MakeDeviceNode(path, 1, 3))
        GTEST_SKIP() << "cannot make a usable device node here";
    const Invocation r = Invoke({"--report", "@"}, path);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // A program that always replaced its target by a new file would turn the device into an
    // ordinary one.
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// Where no new file can be made, an earlier report the user may write is cut
// to nothing and written.
TEST(Report, LockedFolderWritesInPlace) {
    QTemporaryDir dir;
    // The 5000 bytes of filler would show behind the page if the file were written over without
    // being emptied first.
    const auto path = MakeLockedFolderWithWritableFile(dir.path(), QByteArray(5000, 'e'));
    ASSERT_TRUE(path);
    // Declared outside the block so that the results can be checked after the ordinary user's role
    // has ended.
    Invocation r;
    {
        // Root could create files in the locked folder all the same, so the run takes place as an
        // ordinary user. The role lasts until the end of the block, and the folder's permissions
        // are restored only after that.
        ScopedOrdinaryUser user;
        if (!user.Works())
            GTEST_SKIP() << "cannot act as an ordinary user";
        r = Invoke({"--report", "@"}, *path);
    }
    ::chmod(QFile::encodeName(QFileInfo(*path).path()).constData(), 0755);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadBytes(*path), StartUpPage());
}

TEST(Report, ReplacementKeepsPermissions) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.html"));
    WriteBytes(path, "earlier");
    // 0640 differs from the 0600 that temporary files usually get and from the common 0644, so
    // permissions that were not carried over would show.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    ASSERT_EQ(Invoke({"--report", "@"}, path).status, 0);
    EXPECT_EQ(ReadBytes(path), StartUpPage());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The mask keeps the permission bits with the three special ones and drops the file type,
    // which st_mode also holds.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

} // namespace
