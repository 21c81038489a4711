// Runs a parsed request: a single computation, or a batch from a file or standard input.
#include "cli/run.h"

#include "cli/batch.h"
#include "cli/calculation.h"
#include "cli/command_line.h"
#include "cli/messages.h"
#include "cli/method_result.h"
#include "cli/program_name.h"
#include "cli/report.h"
#include "cli/sweep.h"
#include "engine/engine_error.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace tallymere::cli {
namespace {

void Tell(TextSink& err, std::string_view message) {
    err.Write(MessageLine(message));
}

int RunSingle(const CliRequest& request, TextSink& out, TextSink& err) {
    Calculation result;
    try {
        result = Calculate(request.Inputs, [&err](std::string_view m) { Tell(err, m); });
    } catch (const EngineError& e) {
        Tell(err, e.Message());
        return 1;
    }
    // The report comes first: a run whose report failed prints no result.
    if (request.Report) {
        const ReportInputs page =
            ReportInputsFor(request.Inputs, QString::fromStdString(result.Shown), *request.Report);
        QString why;
        if (!WriteReportFile(request.Report->Path, EncodeReportPage(BuildReportPage(page)), &why)) {
            Tell(err,
                 "Cannot create file " +
                     QFileInfo(request.Report->Path).absoluteFilePath().toStdString() + ": " +
                     why.toStdString());
            return 1;
        }
    }
    if (!out.Write(FormatCalculation(result, request.Format)) || !out.Flush()) {
        Tell(err, "cannot write the result");
        return 1;
    }
    return 0;
}

// The standard method or an inverse question; a solve without an answer fails with 1.
int RunMethodSingle(const CliRequest& request, TextSink& out, TextSink& err) {
    MethodResult result;
    try {
        result = ComputeMethod(
            request.Inputs, request.Method, [&err](std::string_view m) { Tell(err, m); });
    } catch (const EngineError& e) {
        Tell(err, e.what());
        return 1;
    }
    if (result.Solve != SolveFor::None && !result.Answer) {
        Tell(err, NoAnswerText(result));
        return 1;
    }
    if (!out.Write(FormatMethodResult(result, request.Format)) || !out.Flush()) {
        Tell(err, "cannot write the result");
        return 1;
    }
    return 0;
}

int RunBatchFile(const CliRequest& request, TextSink& out, TextSink& err) {
    QFile file;
    const QString& path = *request.BatchPath;
    bool opened;
    if (path == QLatin1String("-")) {
        opened = file.open(stdin, QIODevice::ReadOnly | QIODevice::Unbuffered);
    } else {
        file.setFileName(path);
        opened = file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    if (!opened) {
        Tell(err, "cannot open '" + path.toStdString() + "': " + file.errorString().toStdString());
        return 2;
    }
    DeviceSource source(file);
    return RunBatch(source, out, err, request.Inputs, request.Method);
}

} // namespace

int RunCli(const QStringList& arguments, TextSink& out, TextSink& err) {
    const CommandLine command = ParseCommandLine(arguments);
    switch (command.What) {
    case CommandLine::Action::Help:
    case CommandLine::Action::Version:
        return out.Write(command.Text) && out.Flush() ? 0 : 1;
    case CommandLine::Action::Fail:
        err.Write(command.Text);
        return 2;
    case CommandLine::Action::Run:
        break;
    }
    if (command.Request.Sweep)
        return RunSweep(
            *command.Request.Sweep, command.Request.Inputs, command.Request.Method, out, err);
    if (command.Request.BatchPath)
        return RunBatchFile(command.Request, out, err);
    if (!command.Request.Method.IsPlainProgram())
        return RunMethodSingle(command.Request, out, err);
    return RunSingle(command.Request, out, err);
}

} // namespace tallymere::cli
