// The options of tallymere-cli, read with QCommandLineParser into one request.
#pragma once

#include "cli/method_choice.h"
#include "cli/output.h"
#include "cli/report.h"
#include "cli/scenario.h"
#include "cli/sweep.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>

namespace tallymere::cli {

// Everything a run needs from the command line. New options add a field here and a line
// to the parser's table.
struct CliRequest {
    Scenario Inputs; // the single scenario, and the defaults of a batch's cells
    OutputFormat Format = OutputFormat::Text;
    std::optional<QString> BatchPath;    // "-" is standard input
    std::optional<ReportOptions> Report; // single scenarios only
    MethodChoice Method;                 // the method and the inverse question
    std::optional<SweepSpec> Sweep;
    std::optional<QString> OutputPath; // written whole at the end; "-" is standard output
};

struct CommandLine {
    enum class Action : std::uint8_t { Run, Help, Version, Fail };
    Action What = Action::Fail;
    CliRequest Request;
    std::string Text; // the help, the version line, or one line per error, "\n"-ended
};

// arguments begins with the program's name, as QCoreApplication::arguments() does.
// Every bad option is reported, each naming the option, its text and what it takes.
CommandLine ParseCommandLine(const QStringList& arguments);

} // namespace tallymere::cli
