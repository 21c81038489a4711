// Declares every option to QCommandLineParser and converts their values.
#include "cli/command_line.h"

#include "cli/messages.h"
#include "cli/method_options.h"
#include "cli/program_name.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <utility>

namespace tallymere::cli {
namespace {

QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString ValueName(InputId id) {
    switch (id) {
    case InputId::Analysis:
        return QStringLiteral("type");
    case InputId::Population:
    case InputId::Response:
        return QStringLiteral("n");
    case InputId::SmallSample:
    case InputId::SmallPopulation:
    case InputId::NonResponse:
    case InputId::ExtremeProportions:
    case InputId::OneTailed:
        return QStringLiteral("on|off");
    default:
        return QStringLiteral("x");
    }
}

// Whether two names reach one file: the same path once made absolute, or, where the file
// or its folder exists, the same file through links.
bool SameFile(const QString& a, const QString& b) {
    const QFileInfo first(a);
    const QFileInfo second(b);
    if (QDir::cleanPath(first.absoluteFilePath()) == QDir::cleanPath(second.absoluteFilePath()))
        return true;
    struct stat one {};
    struct stat two {};
    const QByteArray firstName = QFile::encodeName(first.absoluteFilePath());
    const QByteArray secondName = QFile::encodeName(second.absoluteFilePath());
    if (::stat(firstName.constData(), &one) == 0 && ::stat(secondName.constData(), &two) == 0)
        return one.st_dev == two.st_dev && one.st_ino == two.st_ino;
    const QString firstFolder = QFileInfo(first.absolutePath()).canonicalFilePath();
    return !firstFolder.isEmpty() && first.fileName() == second.fileName() &&
           firstFolder == QFileInfo(second.absolutePath()).canonicalFilePath();
}

void AddError(CommandLine& result, std::string_view message) {
    result.Text += MessageLine(message);
}

// Qt names the program by the path it was started from: through the installed
// launcher that is /usr/lib/tallymere/tallymere-cli. Users type the command's name.
QString HelpText(const QCommandLineParser& parser) {
    QString text = parser.helpText();
    const QString usage = QStringLiteral("Usage: ");
    if (text.startsWith(usage)) {
        const qsizetype end = text.indexOf(QStringLiteral(" [options]"), usage.size());
        const qsizetype lineEnd = text.indexOf(u'\n');
        if (end > 0 && (lineEnd < 0 || end < lineEnd))
            text.replace(usage.size(),
                         end - usage.size(),
                         QString::fromUtf8(kProgramName.data(), qsizetype(kProgramName.size())));
    }
    return text;
}

} // namespace

CommandLine ParseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Works out the sample size a survey needs, exactly as the Tallymere window "
                       "does for the same inputs."));
    // Our own, not addHelpOption(): that one also lists --help-all, which a tool without
    // Qt's options of its own has nothing to show for.
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Displays help on commandline options."));
    parser.addOption(helpOption);
    const QCommandLineOption versionOption = parser.addVersionOption();
    for (const InputId id : AllInputs())
        parser.addOption(
            QCommandLineOption(FromView(InputName(id)), FromView(InputHelp(id)), ValueName(id)));
    const QCommandLineOption formatOption(
        QStringLiteral("format"),
        QStringLiteral("Output of a single run: text (the sample size alone), json or csv "
                       "(default text)."),
        QStringLiteral("text|json|csv"));
    const QCommandLineOption batchOption(
        QStringLiteral("batch"),
        QStringLiteral("Computes one row for each record of a CSV file (- for standard input) "
                       "whose header names the options above without their dashes, and writes "
                       "CSV. Empty cells and missing columns take the options' values."),
        QStringLiteral("file"));
    const QCommandLineOption reportOption(
        QStringLiteral("report"),
        QStringLiteral("Also writes the window's HTML report of the scenario to file, replacing "
                       "it whole (windows-1252, CR LF)."),
        QStringLiteral("file"));
    const ReportOptions reportDefaults;
    const QCommandLineOption titleOption(
        QStringLiteral("title"),
        QStringLiteral("Title of the report; a line break becomes a blank (default \"%1\").")
            .arg(reportDefaults.Title),
        QStringLiteral("text"));
    const QCommandLineOption stylesheetOption(
        QStringLiteral("stylesheet"),
        QStringLiteral("Stylesheet the report links by file name, to be put beside it (default "
                       "%1; empty for none).")
            .arg(reportDefaults.Stylesheet),
        QStringLiteral("name"));
    const QCommandLineOption imageOption(
        QStringLiteral("image"),
        QStringLiteral("Picture the report shows by file name, to be put beside it (default %1; "
                       "empty for none).")
            .arg(reportDefaults.Image),
        QStringLiteral("name"));
    const QCommandLineOption outputOption(
        QStringLiteral("output"),
        QStringLiteral("Writes the result, the batch's rows or the sweep to file instead of "
                       "standard output, replacing it only once the run is complete: a run "
                       "that fails or is interrupted leaves the earlier file as it was."),
        QStringLiteral("file"));
    parser.addOption(formatOption);
    parser.addOption(batchOption);
    parser.addOption(outputOption);
    for (const QCommandLineOption* option :
         {&reportOption, &titleOption, &stylesheetOption, &imageOption})
        parser.addOption(*option);
    const MethodOptions methodOptions = AddMethodOptions(parser);

    CommandLine result;
    if (!parser.parse(arguments)) {
        AddError(result, parser.errorText().toStdString());
        return result;
    }
    if (parser.isSet(helpOption)) {
        result.What = CommandLine::Action::Help;
        result.Text = HelpText(parser).toStdString();
        if (!result.Text.ends_with('\n'))
            result.Text += '\n';
        return result;
    }
    if (parser.isSet(versionOption)) {
        result.What = CommandLine::Action::Version;
        result.Text = std::string(kProgramName) + " " TALLYMERE_VERSION "\n";
        return result;
    }

    for (const QString& extra : parser.positionalArguments())
        AddError(result, "unexpected argument '" + extra.toStdString() + "'");
    CliRequest& request = result.Request;
    for (const InputId id : AllInputs()) {
        const QString name = FromView(InputName(id));
        if (!parser.isSet(name))
            continue;
        const std::string text = parser.value(name).toStdString();
        if (auto problem = ConvertInput(id, text, request.Inputs))
            AddError(result, "--" + name.toStdString() + " " + *problem);
    }
    if (parser.isSet(formatOption)) {
        const QString format = parser.value(formatOption);
        if (format == QLatin1String("text"))
            request.Format = OutputFormat::Text;
        else if (format == QLatin1String("json"))
            request.Format = OutputFormat::Json;
        else if (format == QLatin1String("csv"))
            request.Format = OutputFormat::Csv;
        else
            AddError(result, "--format '" + format.toStdString() + "' is not text, json or csv");
    }
    if (parser.isSet(batchOption)) {
        request.BatchPath = parser.value(batchOption);
        if (request.BatchPath->isEmpty())
            AddError(result, "--batch needs the name of the file to read (- for standard input)");
        if (request.Format != OutputFormat::Csv && parser.isSet(formatOption))
            AddError(result,
                     "--batch always writes CSV; --format " +
                         parser.value(formatOption).toStdString() + " does not apply");
    }
    if (parser.isSet(outputOption)) {
        const QString path = parser.value(outputOption);
        if (path.isEmpty())
            AddError(result, "--output needs the name of the file to write");
        else if (path != QLatin1String("-"))
            request.OutputPath = path;
    }
    if (parser.isSet(reportOption)) {
        ReportOptions report;
        report.Path = parser.value(reportOption);
        if (report.Path.isEmpty())
            AddError(result, "--report needs the name of the file to write");
        else if (request.OutputPath && SameFile(report.Path, *request.OutputPath))
            // Both are put in place whole at the end: one would silently replace the other.
            AddError(result, "--report and --output name the same file");
        if (request.BatchPath)
            AddError(result,
                     "--report writes the page of one scenario; it does not apply "
                     "to --batch");
        const std::pair<const QCommandLineOption*, QString*> texts[] = {
            {&titleOption, &report.Title},
            {&stylesheetOption, &report.Stylesheet},
            {&imageOption, &report.Image}};
        // A line break in one of them becomes a blank on the page, as in the dialog's boxes.
        for (const auto& [option, text] : texts) {
            if (parser.isSet(*option))
                *text = parser.value(*option);
        }
        request.Report = report;
    } else {
        for (const QCommandLineOption* option : {&titleOption, &stylesheetOption, &imageOption})
            if (parser.isSet(*option))
                AddError(result,
                         "--" + option->names().constFirst().toStdString() +
                             " applies only with --report");
    }
    ReadMethodOptions(
        parser, methodOptions, request, [&result](const std::string& m) { AddError(result, m); });
    if (result.Text.empty())
        result.What = CommandLine::Action::Run;
    return result;
}

} // namespace tallymere::cli
