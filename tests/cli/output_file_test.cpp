// --output of the built program: the same bytes as standard output, and an earlier file that a
// failed, limited or interrupted run leaves as it was.
#include "cli_runs.h"
#include "failing_targets.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::vector<std::string> Entries(const QString& folder) {
    std::vector<std::string> names;
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                      QDir::System | QDir::NoDotAndDotDot))
        names.push_back(name.toStdString());
    return names;
}

// A batch of n records, several of which fail, so that the rows run past any write buffer.
QByteArray ManyRecords(int n) {
    QByteArray text = "tolerance,population\n";
    for (int i = 0; i < n; ++i)
        text += QByteArray::number(0.01 + (i % 500) * 0.01) + ',' +
                (i % 97 == 0 ? QByteArray("many") : QByteArray::number(100 + i)) + '\n';
    return text;
}

struct SameCase {
    const char* name;
    QStringList arguments;
    QByteArray input;
};

void PrintTo(const SameCase& c, std::ostream* os) {
    *os << c.name;
}

class SameBytesTest : public ::testing::TestWithParam<SameCase> {};

// The file gets exactly what standard output would have, with the same status and messages;
// "-" names standard output itself.
TEST_P(SameBytesTest, AsStandardOutput) {
    const SameCase& c = GetParam();
    const Invocation plain = RunProgram(c.arguments, c.input);
    ASSERT_FALSE(plain.out.empty());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("out put.csv"));
    WriteBytes(path, QByteArray(200000, 'e'));
    const Invocation filed = RunProgram(c.arguments + QStringList{"--output", path}, c.input);
    EXPECT_EQ(filed.status, plain.status);
    EXPECT_EQ(filed.out, "");
    EXPECT_EQ(filed.err, plain.err);
    EXPECT_EQ(ReadBytes(path).toStdString(), plain.out);
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"out put.csv"});

    const Invocation dashed = RunProgram(c.arguments + QStringList{"--output", "-"}, c.input);
    EXPECT_EQ(dashed.status, plain.status);
    EXPECT_EQ(dashed.out, plain.out);
}

INSTANTIATE_TEST_SUITE_P(
    Runs,
    SameBytesTest,
    ::testing::Values(
        SameCase{"single", {}, {}},
        SameCase{"json", {"--format", "json", "--analysis", "mean-difference"}, {}},
        SameCase{"warning", {"--analysis", "proportion-difference", "--tolerance", "0.5"}, {}},
        SameCase{"standard", {"--method", "standard", "--analysis", "proportion-difference"}, {}},
        SameCase{"solve", {"--solve", "tolerance", "--sample-size", "300"}, {}},
        SameCase{"batch_with_failed_records", {"--batch", "-"}, ManyRecords(3000)},
        SameCase{"batch_json_with_failed_records",
                 {"--batch", "-", "--format", "json"},
                 ManyRecords(3000)},
        SameCase{"sweep", {"--sweep", "population=10:100000:10"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct KeptCase {
    const char* name;
    QStringList arguments;
    QByteArray input;
    int status;
    std::string err; // how the message ends
    bool limited;    // under a 4 KiB file-size limit
};

void PrintTo(const KeptCase& c, std::ostream* os) {
    *os << c.name;
}

class KeptTest : public ::testing::TestWithParam<KeptCase> {};

// A run that computes nothing whole, or whose file cannot be written, leaves the earlier file
// byte for byte and nothing beside it.
TEST_P(KeptTest, EarlierFileStays) {
    const KeptCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("results.csv"));
    const QByteArray earlier = "earlier results\n";
    WriteBytes(path, earlier);

    const Invocation r = RunProgram(c.arguments + QStringList{"--output", path}, c.input, [&c] {
        if (c.limited) {
            // The program itself must turn the signal into a failed write.
            std::signal(SIGXFSZ, SIG_DFL);
            const rlimit limit{4096, 4096};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
    });
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.ends_with(c.err)) << r.err;
    EXPECT_EQ(ReadBytes(path), earlier);
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"results.csv"});
}

INSTANTIATE_TEST_SUITE_P(
    Runs,
    KeptTest,
    ::testing::Values(
        KeptCase{"no_answer",
                 {"--analysis",
                  "proportion-difference",
                  "--solve",
                  "power",
                  "--sample-size",
                  "1",
                  "--tolerance",
                  "0.5"},
                 {},
                 1,
                 "Tolerance value exceeds proportion value.\n",
                 false},
        KeptCase{"bad_header", {"--batch", "-"}, "tolerance,colour\n0.1,red\n", 2, "\n", false},
        KeptCase{"unreadable_batch",
                 {"--batch", "/nonexistent/batch.csv"},
                 {},
                 2,
                 "No such file or directory\n",
                 false},
        KeptCase{
            "file_size_limit", {"--batch", "-"}, ManyRecords(2000), 1, ": File too large\n", true},
        KeptCase{"sweep_past_file_size_limit",
                 {"--sweep", "population=10:100000:10"},
                 {},
                 1,
                 ": File too large\n",
                 true}),
    [](const auto& info) { return std::string(info.param.name); });

// Killed while it waits for more records, a batch that has already computed rows leaves the
// earlier file whole and no temporary file, and ends with the signal's own status; also where
// the temporary file must have a name, which the program then removes. Every signal whose
// default ends the process counts (SIGXFSZ only fails a write: the program ignores it).
class InterruptTest : public ::testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(InterruptTest, EarlierFileStays) {
    const auto [signal, named] = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("records"));
    const QString path = dir.filePath(QStringLiteral("results.csv"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QByteArray earlier = "earlier results\n";
    WriteBytes(path, earlier);
    const std::vector<std::string> before = Entries(dir.path());

    QProcess process;
    process.setChildProcessModifier([named] {
        const rlimit noCore{0, 0}; // the signals that dump core leave no file either
        ::setrlimit(RLIMIT_CORE, &noCore);
        if (named && !RefuseNamelessFiles())
            ::_exit(77);
    });
    process.start(QStringLiteral(TALLYMERE_CLI_PATH),
                  {QStringLiteral("--batch"), fifo, QStringLiteral("--output"), path});
    ASSERT_TRUE(process.waitForStarted());
    const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // Far more than a pipe holds: once written, most of it was read and its rows written out.
    const QByteArray records = ManyRecords(40000);
    for (qsizetype done = 0; done < records.size();) {
        const ssize_t n =
            ::write(fd, records.constData() + done, std::size_t(records.size() - done));
        ASSERT_GT(n, 0);
        done += n;
    }
    if (named) {
        EXPECT_EQ(Entries(dir.path()).size(), before.size() + 1) << "a named temporary file";
    }
    ::kill(pid_t(process.processId()), signal);
    ASSERT_TRUE(process.waitForFinished(60000));
    ::close(fd);

    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(process.exitCode(), signal);
    EXPECT_EQ(ReadBytes(path), earlier);
    EXPECT_EQ(Entries(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Signals,
                         InterruptTest,
                         ::testing::Combine(::testing::Values(SIGINT,
                                                              SIGTERM,
                                                              SIGHUP,
                                                              SIGQUIT,
                                                              SIGPIPE,
                                                              SIGALRM,
                                                              SIGUSR1,
                                                              SIGUSR2,
                                                              SIGVTALRM,
                                                              SIGPROF,
                                                              SIGXCPU,
                                                              SIGSYS,
                                                              SIGRTMIN + 3),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             std::string name = strsignal(std::get<0>(info.param));
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name + (std::get<1>(info.param) ? "_named" : "_nameless");
                         });

// Where the temporary file has a name, a finished run leaves only the file itself.
TEST(Output, NamedTemporaryFileBecomesTheFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("results.csv"));
    WriteBytes(path, "earlier results\n");
    const Invocation r = RunProgram({"--sweep", "population=10:1000:10", "--output", path}, {}, [] {
        if (!RefuseNamelessFiles())
            ::_exit(77);
    });
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadBytes(path).toStdString(), RunProgram({"--sweep", "population=10:1000:10"}).out);
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"results.csv"});
}

TEST(Output, NeedsAName) {
    const Invocation r = RunProgram({"--output", ""});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "tallymere-cli: --output needs the name of the file to write\n");
}

// The page and the results are each put in place whole at the end, so one name for both
// would leave only one of them: refused however the two names reach the same file.
TEST(Output, NotTheReportsFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("a")));
    ASSERT_EQ(::symlink("a", QFile::encodeName(dir.filePath(QStringLiteral("b"))).constData()), 0);
    const QString page = dir.filePath(QStringLiteral("a/page.html"));
    WriteBytes(page, "earlier page\n");
    ASSERT_EQ(::link(QFile::encodeName(page).constData(),
                     QFile::encodeName(dir.filePath(QStringLiteral("a/linked.html"))).constData()),
              0);
    const std::vector<std::pair<const char*, const char*>> sameFiles = {
        {"a/page.html", "a/page.html"},
        {"a/page.html", "a/./page.html"},
        {"a/page.html", "b/page.html"},   // through a linked folder
        {"a/page.html", "a/linked.html"}, // a second name of the file
        {"a/new.html", "b/new.html"},     // not there yet
    };
    for (const auto& [report, output] : sameFiles) {
        SCOPED_TRACE(std::string(report) + " " + output);
        const Invocation r = RunProgram({"--report",
                                         dir.filePath(QString::fromUtf8(report)),
                                         "--output",
                                         dir.filePath(QString::fromUtf8(output))});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "tallymere-cli: --report and --output name the same file\n");
        EXPECT_EQ(ReadBytes(page), "earlier page\n");
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("a/new.html"))));
    }
    const QString results = dir.filePath(QStringLiteral("b/results.txt"));
    const Invocation apart = RunProgram({"--report", page, "--output", results});
    ASSERT_EQ(apart.status, 0) << apart.err;
    EXPECT_EQ(ReadBytes(results), "116\n");
    EXPECT_TRUE(ReadBytes(page).startsWith("<")) << ReadBytes(page).left(40).toStdString();
}

// The batch's rows would replace the very records they come from: refused, however the two
// names reach the file, standard input included; the input stays as it was.
TEST(Output, NotTheBatchsInput) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("a")));
    ASSERT_EQ(::symlink("a", QFile::encodeName(dir.filePath(QStringLiteral("b"))).constData()), 0);
    const QString input = dir.filePath(QStringLiteral("a/in.csv"));
    const QByteArray records = ManyRecords(50);
    WriteBytes(input, records);
    ASSERT_EQ(::link(QFile::encodeName(input).constData(),
                     QFile::encodeName(dir.filePath(QStringLiteral("a/linked.csv"))).constData()),
              0);
    const struct {
        const char* batch;
        const char* output;
    } sameFiles[] = {
        {"a/in.csv", "a/in.csv"},
        {"a/in.csv", "a/./in.csv"},
        {"a/in.csv", "b/in.csv"},     // through a linked folder
        {"a/in.csv", "a/linked.csv"}, // a second name of the file
        {"-", "a/in.csv"},            // standard input read from the file
        {"-", "b/linked.csv"},
    };
    for (const auto& [batch, output] : sameFiles) {
        SCOPED_TRACE(std::string(batch) + " " + output);
        QProcess process;
        if (batch == std::string("-"))
            process.setStandardInputFile(input);
        process.start(QStringLiteral(TALLYMERE_CLI_PATH),
                      {QStringLiteral("--batch"),
                       batch == std::string("-") ? QStringLiteral("-")
                                                 : dir.filePath(QString::fromUtf8(batch)),
                       QStringLiteral("--output"),
                       dir.filePath(QString::fromUtf8(output))});
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 2);
        EXPECT_EQ(process.readAllStandardError().toStdString(),
                  "tallymere-cli: --batch and --output name the same file\n");
        EXPECT_EQ(ReadBytes(input), records);
    }
    // Records piped in may go to any file.
    const QString results = dir.filePath(QStringLiteral("b/results.csv"));
    const Invocation apart = RunProgram({"--batch", "-", "--output", results}, records);
    const Invocation plain = RunProgram({"--batch", "-"}, records);
    EXPECT_EQ(apart.status, plain.status);
    EXPECT_EQ(ReadBytes(results).toStdString(), plain.out);
}

// In a folder that takes no new file, the run's output could only be written over the earlier
// file, which a failure or a signal on the way would lose: refused, saying why, file untouched.
TEST(Output, LockedFolderIsRefused) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray earlier(5000, 'e');
    const auto path = MakeLockedFolderWithWritableFile(dir.path(), earlier);
    ASSERT_TRUE(path);
    const Invocation r =
        RunProgram({"--sweep", "population=10:1000:10", "--output", *path}, {}, [] {
            if (::getuid() == 0 && (::setgid(ScopedOrdinaryUser::kNobody) != 0 ||
                                    ::setuid(ScopedOrdinaryUser::kNobody) != 0))
                ::_exit(77);
        });
    ASSERT_NE(r.status, 77) << "cannot act as an ordinary user";
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "tallymere-cli: Cannot create file " + path->toStdString() +
                  ": Permission denied (no new file can be made in its folder to replace it "
                  "safely; the earlier file is kept)\n");
    EXPECT_EQ(ReadBytes(*path), earlier);
}

struct OwnerCase {
    const char* name;
    uid_t writer; // who runs the program
    gid_t writerGroup;
    bool member; // the writer belongs to the file's group
    uid_t owner; // what the file is owned by afterwards
};

void PrintTo(const OwnerCase& c, std::ostream* os) {
    *os << c.name;
}

class OwnerTest : public ::testing::TestWithParam<OwnerCase> {};

// A file of user 1000 and group 50, mode 0660, in a shared folder of that group, replaced by
// another member (1001) stays in the group, so its owner can still read it; replaced by root,
// it keeps its owner too.
TEST_P(OwnerTest, ReplacementKeepsGroup) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the files away";
    const OwnerCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path());
    ASSERT_EQ(::chown(folder.constData(), 0, 50), 0);
    ASSERT_EQ(::chmod(folder.constData(), 0775), 0);
    const QString path = dir.filePath(QStringLiteral("results.csv"));
    WriteBytes(path, "earlier results\n");
    const QByteArray file = QFile::encodeName(path);
    ASSERT_EQ(::chown(file.constData(), 1000, 50), 0);
    ASSERT_EQ(::chmod(file.constData(), 0660), 0);

    const OwnerCase user = c;
    const Invocation r =
        RunProgram({"--sweep", "population=10:1000:10", "--output", path}, {}, [user] {
            const gid_t groups[] = {50};
            if (::setgroups(user.member ? 1 : 0, groups) != 0 || ::setgid(user.writerGroup) != 0 ||
                ::setuid(user.writer) != 0)
                ::_exit(77);
        });
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadBytes(path).toStdString(), RunProgram({"--sweep", "population=10:1000:10"}).out);
    struct stat st {};
    ASSERT_EQ(::stat(file.constData(), &st), 0);
    EXPECT_EQ(st.st_uid, c.owner);
    EXPECT_EQ(st.st_gid, gid_t(50));
    EXPECT_EQ(st.st_mode & 07777, 0660u);
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"results.csv"});
}

INSTANTIATE_TEST_SUITE_P(Writers,
                         OwnerTest,
                         ::testing::Values(OwnerCase{"group_member", 1001, 1001, true, 1001},
                                           OwnerCase{"root", 0, 0, false, 1000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Output, FolderThatDoesNotExist) {
    const Invocation r = RunProgram({"--output", "/nonexistent/folder/results.csv"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(
        r.err.starts_with("tallymere-cli: Cannot create file /nonexistent/folder/results.csv: "))
        << r.err;
}

} // namespace
