// Whole invocations in process: options in, exit status, stdout and stderr out.
#include "cli/run.h"

#include "cli/batch.h"
#include "cli_runs.h"
#include "engine/precision.h"

#include <gtest/gtest.h>

#include <ostream>

#include <QStringList>

#if defined(__x86_64__) || defined(__i386__)
#include <fpu_control.h>
#endif

#include <string>
#include <vector>

using namespace tallymere;
using namespace tallymere::cli;

namespace {

// Status, stdout and stderr are compared for exact equality, so a reworded message or a changed
// final newline fails here. EXPECT does not stop at the first mismatch, so one failing case
// reports all three differences together.
TEST_P(RunTest, StatusAndOutput) {
    const Invocation r = Invoke(GetParam().args);
    EXPECT_EQ(r.status, GetParam().status);
    EXPECT_EQ(r.out, GetParam().out);
    EXPECT_EQ(r.err, GetParam().err);
}

// A row gives name, arguments, status, stdout and stderr. The lambda turns the name into part of
// the test name, so names must be unique and hold only letters, digits and underscores. In these
// rows bad input means status 2 with nothing on stdout, while tolerance_above_proportion is only a
// warning: message on stderr, but still status 0 and a printed size. every_error_reported fixes
// that bad options are gathered and reported in one run, in the order shown, not cut off at the
// first. In the json row, 117 reduced for a population of 100 is 117 / (1 + 117/100) = 53.9, given
// as 54.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    RunTest,
    ::testing::Values(
        RunCase{"defaults", {}, 0, "116\n", ""},
        RunCase{"non_response", {"--non-response", "on"}, 0, "166\n", ""},
        RunCase{"one_tailed", {"--one-tailed=on"}, 0, "84\n", ""},
        RunCase{"mean_difference", {"--analysis", "mean-difference"}, 0, "193\n", ""},
        RunCase{"single_proportion", {"--analysis", "single-proportion"}, 0, "20\n", ""},
        RunCase{"proportion_difference", {"--analysis", "proportion-difference"}, 0, "4\n", ""},
        RunCase{"population_100", {"--population", "100"}, 0, "54\n", ""},
        RunCase{"beyond_32_bits",
                {"--sd",
                 "2280",
                 "--tolerance",
                 "0.1",
                 "--small-population",
                 "off",
                 "--non-response",
                 "on"},
                0,
                "10000\n",
                ""},
        RunCase{"tolerance_above_proportion",
                {"--analysis", "proportion-difference", "--tolerance", "0.5"},
                0,
                "1\n",
                "tallymere-cli: Tolerance value exceeds proportion value.\n"},
        RunCase{"every_switch_and_value",
                {"--analysis",
                 "single-proportion",
                 "--alpha",
                 "0.1",
                 "--beta",
                 "0.1",
                 "--tolerance",
                 "0.05",
                 "--mean",
                 "3",
                 "--sd",
                 "2",
                 "--proportion",
                 "0.1",
                 "--population",
                 "500",
                 "--response",
                 "50",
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
                0,
                "106\n",
                ""},
        RunCase{"negative_mean_as_next_argument", {"--mean", "-5"}, 0, "116\n", ""},
        RunCase{"last_of_a_repeated_option_counts",
                {"--population", "5", "--population", "100"},
                0,
                "54\n",
                ""},
        RunCase{"json",
                {"--format", "json", "--population", "100"},
                0,
                "{\"sample_size\":54,\"base_size\":96.040000000000006,\"critical_value\":1.96,"
                "\"spread\":1.5,\"tolerance\":0.29999999999999999,\"steps\":[{\"name\":"
                "\"small-sample\",\"size\":117},{\"name\":\"small-population\",\"size\":54}]}\n",
                ""},
        RunCase{"every_error_reported",
                {"--alpha", "0", "--response", "70.5", "--one-tailed", "true"},
                2,
                "",
                "tallymere-cli: --alpha '0' is out of range (0.001 to 1)\n"
                "tallymere-cli: --response '70.5' is not a whole number (1 to 100)\n"
                "tallymere-cli: --one-tailed 'true' is not on or off\n"},
        RunCase{"unknown_option",
                {"--populaton", "5"},
                2,
                "",
                "tallymere-cli: Unknown option 'populaton'.\n"},
        RunCase{
            "missing_value", {"--alpha"}, 2, "", "tallymere-cli: Missing value after '--alpha'.\n"},
        RunCase{
            "positional_argument", {"0.05"}, 2, "", "tallymere-cli: unexpected argument '0.05'\n"},
        RunCase{"bad_format",
                {"--format", "xml"},
                2,
                "",
                "tallymere-cli: --format 'xml' is not text, json or csv\n"},
        RunCase{"batch_with_text",
                {"--batch", "-", "--format", "text"},
                2,
                "",
                "tallymere-cli: --batch writes CSV or JSON Lines; --format text does not apply\n"},
        RunCase{"batch_no_name",
                {"--batch", ""},
                2,
                "",
                "tallymere-cli: --batch needs the name of the file to read (- for standard "
                "input)\n"},
        RunCase{"batch_file_missing",
                {"--batch", "/nonexistent/scenarios.csv"},
                2,
                "",
                "tallymere-cli: cannot open '/nonexistent/scenarios.csv': No such file or "
                "directory\n"},
        RunCase{"version", {"--version"}, 0, "tallymere-cli " TALLYMERE_TEST_VERSION "\n", ""}),
    [](const auto& info) { return info.param.name; });

TEST(Run, HelpListsEveryOption) {
    const Invocation r = Invoke({"--help"});
    EXPECT_EQ(r.status, 0);
    // Each entry is searched for as a substring, so the layout and descriptions in the help can
    // change freely, but an option's placeholder is part of the match. The list is kept by hand: a
    // new option is not checked until it is added here. The streamed name tells which entry was
    // missing.
    for (const char* option : {"--analysis <type>",
                               "--alpha <x>",
                               "--beta <x>",
                               "--tolerance <x>",
                               "--mean <x>",
                               "--sd <x>",
                               "--proportion <x>",
                               "--population <n>",
                               "--response <n>",
                               "--small-sample <on|off>",
                               "--small-population <on|off>",
                               "--non-response <on|off>",
                               "--extreme-proportions <on|off>",
                               "--one-tailed <on|off>",
                               "--format",
                               "--batch"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    EXPECT_TRUE(r.out.ends_with('\n'));
}

} // namespace

namespace {

// Failure to deliver a result is status 1, distinct from the 2 given for bad input.
TEST(Run, ResultThatCannotBeWrittenFails) {
    struct Full : TextSink {
        // Refuses each write to stdout, while errors go to a separate working sink, so the message
        // can still be captured.
        bool Write(std::string_view) override { return false; }
    } out;
    StringSink err;
    // Called directly because this case needs its own output sink. The first list element is the
    // program name, as in argv.
    EXPECT_EQ(RunCli({QStringLiteral("tallymere-cli")}, out, err), 1);
    EXPECT_EQ(err.Text(), "tallymere-cli: cannot write the result\n");
}

} // namespace

// The caller's x87 control word: x86 processors only.
#if defined(__x86_64__) || defined(__i386__)
namespace {

// The macro stores into its operand, so it needs a variable of the exact control word type.
std::uint16_t ControlWord() {
    fpu_control_t word;
    _FPU_GETCW(word);
    return static_cast<std::uint16_t>(word);
}

// Takes effect at once for the calling thread and stays in force until the next write, so a test
// that calls this has to put the original back.
void SetControlWord(std::uint16_t value) {
    fpu_control_t word = value;
    _FPU_SETCW(word);
}

// The precision field is two bits, and extended sets both. They must be cleared first: OR-ing
// double into the default 0x037F would change nothing, whereas clearing gives 0x007F and then
// 0x027F.
constexpr std::uint16_t kDoublePrecision =
    static_cast<std::uint16_t>((_FPU_DEFAULT & ~_FPU_EXTENDED) | _FPU_DOUBLE);

// A caller at double precision (a library that lowered it) still gets the window's figures.
TEST(Run, LoweredPrecisionStillGivesTheWindowsFigures) {
    const std::uint16_t original = ControlWord();
    SetControlWord(kDoublePrecision);
    // JSON is used because it prints 17 significant digits, which exposes a difference in the last
    // bits that the rounded text result would hide.
    const Invocation single = Invoke({"--format", "json"});
    StringSink out, err;
    // /dev/null reads as empty, so the batch ends early for want of a header. That covers the
    // control word on an error path as well as on the successful run above.
    const int batchStatus = RunCli(
        {QStringLiteral("tallymere-cli"), QStringLiteral("--batch"), QStringLiteral("/dev/null")},
        out,
        err);
    // Read after both runs and before the restore, so it holds what the caller is left with.
    const std::uint16_t after = ControlWord();
    // Restored ahead of the checks, so they and later tests run at the original precision.
    SetControlWord(original);
    EXPECT_EQ(after, kDoublePrecision);
    EXPECT_EQ(single.status, 0);
    // The base size is (1.96 × 1.5 / 0.3)² = 9.8² = 96.04, and the trailing digits are those of
    // the nearest double.
    EXPECT_EQ(single.out,
              "{\"sample_size\":116,\"base_size\":96.040000000000006,\"critical_value\":1.96,"
              "\"spread\":1.5,\"tolerance\":0.29999999999999999,\"steps\":[{\"name\":"
              "\"small-sample\",\"size\":117},{\"name\":\"small-population\",\"size\":116}]}\n");
    EXPECT_EQ(batchStatus, 2) << "no header in /dev/null";
}

// Where extended precision cannot be had, the run says so and prints no number.
TEST(Run, NoExtendedPrecisionRefusesWithAMessage) {
    const std::uint16_t original = ControlWord();
    // Plays an emulator that keeps double precision whatever is written.
    const X87ControlWordAccess hardware = ReplaceX87ControlWordAccess(
        {ControlWord, [](std::uint16_t value) {
             // Takes the precision bits from the word in force and the rest from the request. With
             // 0x027F in force, a request for 0x037F becomes 0x007F | 0x0200 = 0x027F, so reading
             // back shows that extended precision was not granted.
             SetControlWord(static_cast<std::uint16_t>((value & ~_FPU_EXTENDED) |
                                                       (ControlWord() & _FPU_EXTENDED)));
         }});
    SetControlWord(kDoublePrecision);
    const Invocation single = Invoke({});
    // A header and one valid row, so precision is the only reason for the row to have no result.
    StringSource source("population\n100\n");
    StringSink out, err;
    const int batchStatus = RunBatch(source, out, err, {});
    SetControlWord(original);
    ReplaceX87ControlWordAccess(hardware);

    const std::string message = "tallymere-cli: " + std::string(kNoExtendedPrecisionMessage) + "\n";
    EXPECT_EQ(single.status, 1);
    EXPECT_EQ(single.out, "");
    EXPECT_EQ(single.err, message);
    // The same refusal gives 2 from a batch but 1 from a single run.
    EXPECT_EQ(batchStatus, 2);
    // A batch reports the refusal in the row's error column on its output, not as a bare message.
    // The input value 100 is echoed, both size columns stay empty so no figure can be mistaken for
    // a result, and the final comma leaves an empty warning.
    EXPECT_EQ(out.Text(),
              "population,sample_size,base_size,error,warning\n100,,,\"" +
                  std::string(kNoExtendedPrecisionMessage) + "\",\n");
}

} // namespace
#endif
