// The command-line options of the methods, the inverse questions and the sweep.
#pragma once

#include "cli/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <functional>
#include <string>
#include <vector>

namespace tallymere::cli {

struct MethodOptions {
    std::vector<QCommandLineOption> Inputs; // in the order of AllMethodInputs()
    QCommandLineOption Sweep{QStringLiteral("sweep")};
};

// Declares --method, --ratio, --continuity-correction, --solve, --sample-size and --sweep.
MethodOptions AddMethodOptions(QCommandLineParser& parser);

// Reads them into request, after the window's inputs and the other options, and reports each
// bad value or combination through addError: a ratio or continuity correction where it does
// not apply, a solve without its sample size, power for a single value, a second proportion
// the standard method cannot take, a sweep with --batch, --report or another --format.
void ReadMethodOptions(const QCommandLineParser& parser,
                       const MethodOptions& options,
                       CliRequest& request,
                       const std::function<void(const std::string&)>& addError);

} // namespace tallymere::cli
