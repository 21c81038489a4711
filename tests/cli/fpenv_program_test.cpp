// The built program under a floating-point setting changed before main: the same output or a refusal.
#include "cli_runs.h"

#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <string>

namespace {

// The program started with the test library preloaded, which changes the setting as mode says.
Invocation RunChanged(const char* mode, const QStringList& arguments, const QByteArray& input = {}) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Replaces any LD_PRELOAD inherited from the environment. The library's constructor runs
    // before the program's main and reads the mode from the variable set next.
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(TALLYMERE_FPENV_PRELOAD_PATH));
    environment.insert(QStringLiteral("TALLYMERE_TEST_FPENV"), QString::fromLatin1(mode));
    // A sanitized build wants its runtime first among the loaded libraries.
    const QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
    // Options already set are kept and the new one is added after a colon: detect_leaks=0 becomes
    // detect_leaks=0:verify_asan_link_order=0. With nothing set, no colon is written.
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       asan + (asan.isEmpty() ? "" : ":") + "verify_asan_link_order=0");
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TALLYMERE_CLI_PATH), arguments);
    EXPECT_TRUE(process.waitForStarted());
    process.write(input);
    // Without this a batch reading from standard input would wait for more and never finish.
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000));
    // A floating-point trap kills the process with a signal, which Qt reports as a crash exit. The
    // exit code would mean nothing then, so this is checked apart from it.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << mode;
    return {process.exitCode(),
            process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
}

// One command line with its standard input. Empty arguments run the program on its defaults.
struct Command {
    const char* name;
    QStringList arguments;
    QByteArray input;
    std::string out; // under the usual setting
};

void PrintTo(const Command& c, std::ostream* os) {
    *os << c.name;
}

// The spelling must match the names the preloaded library compares with. It ignores a name it does
// not know, so a misspelt mode would run under the usual setting and pass without testing
// anything.
const char* const kModes[] = {"x87-24",
                              "x87-53",
                              "x87-down",
                              "x87-up",
                              "x87-zero",
                              "sse-down",
                              "sse-up",
                              "sse-zero",
                              "sse-ftz",
                              "down",
                              "up",
                              "zero",
                              "traps"};

class ChangedSetting : public ::testing::TestWithParam<Command> {};

// The usual setting gives the figures; every changed one gives them byte for byte.
TEST_P(ChangedSetting, SameOutput) {
    const Command& c = GetParam();
    // The reference run loads the library as well, with a name that matches no mode, so the runs
    // compared differ in the floating-point setting alone.
    const Invocation usual = RunChanged("none", c.arguments, c.input);
    EXPECT_EQ(usual.status, 0);
    EXPECT_EQ(usual.out, c.out);
    // Each mode starts a new process, so no setting carries over to the next. The mode is added to
    // each message because all of them share one test.
    for (const char* mode : kModes) {
        const Invocation changed = RunChanged(mode, c.arguments, c.input);
        EXPECT_EQ(changed.status, usual.status) << mode;
        EXPECT_EQ(changed.out, usual.out) << mode;
        EXPECT_EQ(changed.err, usual.err) << mode;
    }
}

// Both are options of the standard method's cases below, which add their own arguments to a copy
// through operator+.
const QStringList kStandard = {"--method", "standard", "--small-population", "off"};

INSTANTIATE_TEST_SUITE_P(
    Cases,
    ChangedSetting,
    ::testing::Values(
        Command{"defaults", {}, {}, "116\n"},
        Command{"non_response_20",
                {"--non-response", "on", "--response", "20"},
                {},
                "580\n"},
        Command{"json",
                {"--format", "json"},
                {},
                "{\"sample_size\":116,\"base_size\":96.040000000000006,\"critical_value\":1.96,"
                "\"spread\":1.5,\"tolerance\":0.29999999999999999,\"steps\":[{\"name\":"
                "\"small-sample\",\"size\":117},{\"name\":\"small-population\",\"size\":116}]}\n"},
        Command{"sweep_tolerance",
                {"--sweep", "tolerance=0.3:0.5:0.1"},
                {},
                "tolerance,sample_size,note\n0.3,116,\n0.4,69,\n0.5,47,\n"},
        Command{"sweep_beta",
                {"--analysis", "mean-difference", "--sweep", "beta=0.1:0.5:0.05"},
                {},
                "beta,sample_size,note\n0.1,256,\n0.15,221,\n0.2,193,\n0.25,172,\n0.3,152,\n"
                "0.35,136,\n0.4,121,\n0.45,108,\n0.5,96,\n"},
        Command{"standard_solve_tolerance",
                kStandard + QStringList{"--solve", "tolerance", "--sample-size", "116"},
                {},
                "0.2729671312\n"},
        Command{"standard_ratio",
                kStandard + QStringList{"--analysis",
                                        "mean-difference",
                                        "--ratio",
                                        "3.4",
                                        "--tolerance",
                                        "12.3",
                                        "--sd",
                                        "1760"},
                {},
                "207969 + 707092 = 915061\n"},
        Command{"standard_power",
                kStandard + QStringList{"--analysis",
                                        "proportion-difference",
                                        "--tolerance",
                                        "0.1",
                                        "--solve",
                                        "power",
                                        "--sample-size",
                                        "200"},
                {},
                "0.5200849014\n"},
        Command{"program_solve_tolerance",
                {"--solve", "tolerance", "--sample-size", "580", "--non-response", "on"},
                {},
                "0.1464263099\n"},
        Command{"batch",
                {"--batch", "-"},
                "analysis,alpha,beta,tolerance,proportion,response,non-response\n"
                "proportion-difference,0.05,0.2,0.1,0.3,20,on\n"
                "single-proportion,0.001,0.2,0.01,0.01,67,on\n"
                "mean-difference,0.1,0.37,0.07,,31,on\n",
                "analysis,alpha,beta,tolerance,proportion,response,non-response,sample_size,base_size,"
                "error,warning\n"
                "proportion-difference,0.05,0.2,0.1,0.3,20,on,200,39.51359999999999,,\n"
                "single-proportion,0.001,0.2,0.01,0.01,67,on,9547,17742.240000000002,,\n"
                "mean-difference,0.1,0.37,0.07,,31,on,4884,1783.8555612244893,,\n"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
