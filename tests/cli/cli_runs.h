// Running tallymere-cli in tests: in process through RunCli, or the built program itself, and
// the table-driven case that both kinds of test share.
#pragma once

#include "cli/run.h"
#include "cli/streams.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

struct Invocation {
    int status;
    std::string out;
    std::string err;
};

// In process; "@" among args stands for path.
inline Invocation Invoke(const std::vector<const char*>& args, const QString& path = {}) {
    QStringList arguments{QStringLiteral("tallymere-cli")};
    for (const char* a : args)
        arguments << (a == std::string("@") ? path : QString::fromUtf8(a));
    tallymere::cli::StringSink out, err;
    const int status = tallymere::cli::RunCli(arguments, out, err);
    return {status, out.Text(), err.Text()};
}

// The built program with input on its standard input, and setUp run in its process before it
// starts (limits, signals, filters). It must end by itself.
inline Invocation RunProgram(const QStringList& arguments,
                             const QByteArray& input = {},
                             const std::function<void()>& setUp = {}) {
    QProcess process;
    if (setUp)
        process.setChildProcessModifier(setUp);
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

inline QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// One in-process invocation and all it should give.
struct RunCase {
    const char* name;
    std::vector<const char*> args;
    int status;
    std::string out;
    std::string err;
};

inline void PrintTo(const RunCase& c, std::ostream* os) {
    *os << c.name;
}

// Instantiated by each file with its own table; the check is in run_test.cpp.
class RunTest : public ::testing::TestWithParam<RunCase> {};
