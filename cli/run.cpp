// Runs a parsed request: a single computation, or a batch from a file or standard input.
#include "cli/run.h"

#include "cli/batch.h"
#include "cli/calculation.h"
#include "cli/command_line.h"
#include "cli/messages.h"
#include "cli/method_result.h"
#include "cli/output_file.h"
#include "cli/program_name.h"
#include "cli/report.h"
#include "cli/sweep.h"
#include "engine/engine_error.h"
#include "engine/precision.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace tallymere::cli {
namespace {

void Tell(TextSink& err, std::string_view message) {
    err.Write(MessageLine(message));
}

// The window's own words for a file that cannot be written, with the reason.
std::string CannotCreate(const QString& path, const QString& why) {
    return "Cannot create file " + QFileInfo(path).absoluteFilePath().toStdString() + ": " +
           why.toStdString();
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
            Tell(err, CannotCreate(request.Report->Path, why));
            return 1;
        }
    }
    if (!out.Write(FormatCalculation(result, request.Format)) || !out.Finish()) {
        Tell(err, "cannot write the result");
        return 1;
    }
    return 0;
}

// The standard method or an inverse question; a solve without an answer fails with 1.
int RunMethodSingle(const CliRequest& request, TextSink& out, TextSink& err) {
    for (const std::string& note : IgnoredInputNotes(request.Inputs, request.Method))
        Tell(err, note);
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
    if (!out.Write(FormatMethodResult(result, request.Format)) || !out.Finish()) {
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
    // --format text is refused with --batch; the default, like csv, writes CSV.
    const OutputFormat format =
        request.Format == OutputFormat::Json ? OutputFormat::Json : OutputFormat::Csv;
    return RunBatch(source, out, err, request.Inputs, request.Method, format);
}

int RunRequest(const CliRequest& request, TextSink& out, TextSink& err) {
    if (request.Sweep)
        return RunSweep(*request.Sweep, request.Inputs, request.Method, out, err);
    if (request.BatchPath)
        return RunBatchFile(request, out, err);
    if (!request.Method.IsPlainProgram())
        return RunMethodSingle(request, out, err);
    return RunSingle(request, out, err);
}

} // namespace

int RunCli(const QStringList& arguments, TextSink& out, TextSink& err) {
    // Reading the options converts numbers too; the computations refuse on their own where
    // this setting does not take.
    const FloatingPointEnvironment environment;
    const CommandLine command = ParseCommandLine(arguments);
    switch (command.What) {
    case CommandLine::Action::Help:
    case CommandLine::Action::Version:
        return out.Write(command.Text) && out.Finish() ? 0 : 1;
    case CommandLine::Action::Fail:
        err.Write(command.Text);
        return 2;
    case CommandLine::Action::Run:
        break;
    }
    const CliRequest& request = command.Request;
    if (!request.OutputPath)
        return RunRequest(request, out, err);
    WholeFileSink file(*request.OutputPath);
    if (!file.Open()) {
        Tell(err, CannotCreate(*request.OutputPath, file.ErrorString()));
        return 1;
    }
    const int status = RunRequest(request, file, err);
    if (!file.ErrorString().isEmpty())
        Tell(err, CannotCreate(*request.OutputPath, file.ErrorString()));
    return status;
}

} // namespace tallymere::cli
