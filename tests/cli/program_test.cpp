// The built tallymere-cli itself: arguments, standard streams, files and exit status.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome Start(const QStringList& arguments, const QByteArray& input = {}) {
    QProcess process;
    process.start(QStringLiteral(TALLYMERE_CLI_PATH), arguments);
    EXPECT_TRUE(process.waitForStarted());
    process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return {process.exitCode(),
            process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
}

TEST(Program, DefaultsGive116) {
    const Outcome r = Start({});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "116\n");
    EXPECT_EQ(r.err, "");
}

TEST(Program, MessageGoesToStandardError) {
    const Outcome r = Start({"--analysis", "proportion-difference", "--tolerance", "0.5"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "1\n");
    EXPECT_EQ(r.err, "tallymere-cli: Tolerance value exceeds proportion value.\n");
}

TEST(Program, RangeErrorComputesNothing) {
    const Outcome r = Start({"--proportion", "0.995"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "tallymere-cli: --proportion '0.995' is out of range (0.01 to 0.99)\n");
}

TEST(Program, BatchFromStandardInput) {
    const Outcome r = Start({"--batch", "-", "--non-response", "on"},
                            "analysis,response\r\nsingle-mean,\r\n\"single-mean\",100\r\n"
                            "single-mean,0\r\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out,
              "analysis,response,sample_size,base_size,error\n"
              "single-mean,,166,96.040000000000006,\n"
              "single-mean,100,116,96.040000000000006,\n"
              "single-mean,0,,,response '0' is out of range (1 to 100)\n");
    EXPECT_EQ(r.err, "tallymere-cli: 1 of 3 records failed; the error column says why\n");
}

TEST(Program, BatchFromAFileWithSpacesInItsPath) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("my scenarios; $(x).csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("population,one-tailed\n100,off\n10000,on\n");
    file.close();
    const Outcome r = Start({"--batch", path});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "population,one-tailed,sample_size,base_size,error\n"
              "100,off,54,96.040000000000006,\n"
              "10000,on,84,67.239999999999995,\n");
    EXPECT_EQ(r.err, "");
}

// The title comes through argv as UTF-8 and leaves as windows-1252 with references.
TEST(Program, WritesTheReport) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("my report; $(x).html"));
    const Outcome r = Start({"--report", path, "--title", QStringLiteral("Größe € Ω")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "116\n");
    EXPECT_EQ(r.err, "");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("<html><head><meta http-equiv=\"Content-Type\""));
    EXPECT_TRUE(bytes.endsWith("\r\n</body></html>\r\n"));
    EXPECT_EQ(bytes.count("\r\n"), 37);
    EXPECT_NE(bytes.indexOf("\r\nGr\xF6\xDF"
                            "e \x80 &#937;\r\n"),
              -1);
    EXPECT_NE(bytes.indexOf("\r\n116\r\n"), -1);
}

TEST(Program, VersionAndHelp) {
    EXPECT_EQ(Start({"--version"}).out, "tallymere-cli " TALLYMERE_TEST_VERSION "\n");
    const Outcome help = Start({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--batch <file>"), std::string::npos);
}

// The built program with the standard method: the figures other tools give, and a sweep of
// 10,001 rows streamed through the pipe whose first and last rows are the figures again.
TEST(Program, StandardMethodAndSweep) {
    const QStringList standard = {
        "--method", "standard", "--small-population", "off", "--analysis", "proportion-difference"};
    const Outcome sizes = Start(standard + QStringList{"--tolerance", "0.1"});
    EXPECT_EQ(sizes.status, 0);
    EXPECT_EQ(sizes.out, "388 + 388 = 776\n");
    const Outcome sweep = Start(
        standard +
        QStringList{"--tolerance", "0.1", "--solve", "power", "--sweep", "sample-size=48:10048:1"});
    EXPECT_EQ(sweep.status, 0);
    EXPECT_EQ(sweep.err, "");
    EXPECT_EQ(sweep.out.rfind("sample-size,power,note\n48,0.16349491", 0), 0u);
    EXPECT_NE(sweep.out.find("\n388,0.8006711510"), std::string::npos);
    EXPECT_EQ(std::count(sweep.out.begin(), sweep.out.end(), '\n'), 10002);
}

} // namespace
