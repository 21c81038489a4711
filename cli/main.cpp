// tallymere-cli: sample sizes from the command line, one at a time or in batches.
#include "cli/run.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

int main(int argc, char* argv[]) {
    // Past a file-size limit a write then fails with EFBIG and is reported
    // like any failed write, instead of the signal ending the run unexplained.
    std::signal(SIGXFSZ, SIG_IGN);
    // For the arguments' decoding and the help's program name; no event loop runs.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tallymere-cli"));
    tallymere::cli::FileSink out(stdout);
    tallymere::cli::FileSink err(stderr);
    return tallymere::cli::RunCli(QCoreApplication::arguments(), out, err);
}
