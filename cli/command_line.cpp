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

#include <functional>
#include <utility>

namespace tallymere::cli {
namespace {

// The view's size goes along because a string_view need not end in a zero byte.
QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Gives the placeholder that the help shows after an option. It must not be empty:
// QCommandLineOption takes an option without a value name for a bare flag, so even the on|off
// switches have one and read their value from the command line.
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
    // Every input not listed above takes this, including one added to InputId later.
    default:
        return QStringLiteral("x");
    }
}

// Whether two names reach one file: the same path once made absolute, or, where the file
// or its folder exists, the same file through links.
bool SameFile(const QString& a, const QString& b) {
    const QFileInfo first(a);
    const QFileInfo second(b);
    // cleanPath works on the text alone, folding "." and "..", so this also matches names of files
    // that do not exist yet: out/../a.html and a.html are one.
    if (QDir::cleanPath(first.absoluteFilePath()) == QDir::cleanPath(second.absoluteFilePath()))
        return true;
    struct stat one {};
    struct stat two {};
    const QByteArray firstName = QFile::encodeName(first.absoluteFilePath());
    const QByteArray secondName = QFile::encodeName(second.absoluteFilePath());
    // stat follows links, so two names of one file give the same numbers. An inode number is
    // unique only within its device, hence both are compared. When both files exist this answer is
    // final; when either is missing, the folders decide below.
    if (::stat(firstName.constData(), &one) == 0 && ::stat(secondName.constData(), &two) == 0)
        return one.st_dev == two.st_dev && one.st_ino == two.st_ino;
    // For a file still to be created, the folder is resolved instead: with link pointing to real,
    // link/new.csv and real/new.csv match. canonicalFilePath is empty for a folder that does not
    // exist, and without the isEmpty test two missing folders would count as the same one.
    const QString firstFolder = QFileInfo(first.absolutePath()).canonicalFilePath();
    return !firstFolder.isEmpty() && first.fileName() == second.fileName() &&
           firstFolder == QFileInfo(second.absolutePath()).canonicalFilePath();
}

// Whether the batch's input is a file that output names: replacing it with
// the results would lose the input. Standard input ("-") counts by what it
// reads from. Only a regular file counts: a terminal may well be both ends.
bool OutputIsInput(const QString& batch, const QString& output) {
    struct stat input {};
    // Descriptor 0 is examined as it stands, so a shell redirection from data.csv with --batch -
    // and --output data.csv is caught although no name is given for the input.
    const bool opened = batch == QLatin1String("-")
                            ? ::fstat(0, &input) == 0
                            : ::stat(QFile::encodeName(batch).constData(), &input) == 0;
    if (!opened || !S_ISREG(input.st_mode))
        return false;
    struct stat named {};
    // An output that does not exist yet fails here and so cannot be the input.
    return ::stat(QFile::encodeName(output).constData(), &named) == 0 &&
           input.st_dev == named.st_dev && input.st_ino == named.st_ino;
}

// Errors gather in Text, and ParseCommandLine takes a Text that is still empty as the sign that
// the request may run.
void AddError(CommandLine& result, std::string_view message) {
    result.Text += MessageLine(message);
}

// Qt names the program by the path it was started from: through the installed
// launcher that is /usr/lib/tallymere/tallymere-cli. Users type the command's name.
QString HelpText(const QCommandLineParser& parser) {
    QString text = parser.helpText();
    const QString usage = QStringLiteral("Usage: ");
    if (text.startsWith(usage)) {
        // Only what stands between "Usage: " and " [options]" is replaced, and only when that
        // marker is on the first line. A help text of another shape is returned unchanged.
        const qsizetype end = text.indexOf(QStringLiteral(" [options]"), usage.size());
        const qsizetype lineEnd = text.indexOf(u'\n');
        if (end > 0 && (lineEnd < 0 || end < lineEnd))
            text.replace(usage.size(),
                         end - usage.size(),
                         QString::fromUtf8(kProgramName.data(), qsizetype(kProgramName.size())));
    }
    return text;
}

using ErrorSink = std::function<void(const std::string&)>;

// The options of a run beside the inputs and the methods', in the order the help lists them.
struct RunOptionDef {
    const char* Name;
    const char* ValueName;
    // A function, so that the table holds plain pointers and each QString, some with a default
    // from ReportOptions filled in, is built when Declare asks for it.
    QString (*Help)();
};

// The Read functions below look these options up by the same names as literals, so a renamed entry
// must be changed there too. QCommandLineParser treats a name it was not given as not set.
const RunOptionDef kRunOptions[] = {
    {"format",
     "text|json|csv",
     [] {
         return QStringLiteral("Output of a single run: text (the sample size alone; the "
                               "standard two proportions add each group's proportion on a "
                               "second line), json or csv (default text). With --batch: csv "
                               "(the default) or json (JSON Lines, one object per record).");
     }},
    {"batch",
     "file",
     [] {
         return QStringLiteral(
             "Computes one row for each record of a CSV file (- for standard input) whose "
             "header names the options above without their dashes, and writes CSV, or JSON "
             "Lines with --format json. Empty cells and missing columns take the options' "
             "values.");
     }},
    {"output",
     "file",
     [] {
         return QStringLiteral(
             "Writes the result, the batch's rows or the sweep to file instead of standard "
             "output, replacing it only once the run is complete: a run that fails or is "
             "interrupted leaves the earlier file as it was.");
     }},
    {"report",
     "file",
     [] {
         return QStringLiteral("Also writes the window's HTML report of the scenario to file, "
                               "replacing it whole (windows-1252, CR LF).");
     }},
    {"title",
     "text",
     [] {
         // The default comes from a fresh ReportOptions, so the help follows a change made there.
         return QStringLiteral("Title of the report; a line break becomes a blank (default "
                               "\"%1\").")
             .arg(ReportOptions().Title);
     }},
    {"stylesheet",
     "name",
     [] {
         return QStringLiteral("Stylesheet the report links by file name, to be put beside it "
                               "(default %1; empty for none).")
             .arg(ReportOptions().Stylesheet);
     }},
    {"image",
     "name",
     [] {
         return QStringLiteral("Picture the report shows by file name, to be put beside it "
                               "(default %1; empty for none).")
             .arg(ReportOptions().Image);
     }},
};

// The options that are later looked up by object instead of by name. QCommandLineOption has no
// default constructor, so Help and Version start with a bare name until Declare replaces them with
// the options the parser really holds.
struct DeclaredOptions {
    QCommandLineOption Help{QStringLiteral("help")};
    QCommandLineOption Version{QStringLiteral("version")};
    MethodOptions Method;
};

// Every option, from the three tables: the window's inputs, the run's, the methods'.
DeclaredOptions Declare(QCommandLineParser& parser) {
    DeclaredOptions options;
    // Our own, not addHelpOption(): that one also lists --help-all, which a tool without
    // Qt's options of its own has nothing to show for.
    options.Help = QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                                      QStringLiteral("Displays help on commandline options."));
    parser.addOption(options.Help);
    options.Version = parser.addVersionOption();
    // The help lists options in the order they are added, so the inputs come before the run's
    // options and the methods'.
    for (const InputId id : AllInputs())
        parser.addOption(
            QCommandLineOption(FromView(InputName(id)), FromView(InputHelp(id)), ValueName(id)));
    for (const RunOptionDef& def : kRunOptions)
        parser.addOption(QCommandLineOption(
            QString::fromLatin1(def.Name), def.Help(), QString::fromLatin1(def.ValueName)));
    options.Method = AddMethodOptions(parser);
    return options;
}

// Returns true when the help or the version is the whole answer. It is asked before any value is
// converted, so --help with --format xml prints the help and no error; with both options set, help
// wins.
bool HelpOrVersion(const QCommandLineParser& parser,
                   const DeclaredOptions& options,
                   CommandLine& result) {
    if (parser.isSet(options.Help)) {
        result.What = CommandLine::Action::Help;
        result.Text = HelpText(parser).toStdString();
        if (!result.Text.ends_with('\n'))
            result.Text += '\n';
        return true;
    }
    if (parser.isSet(options.Version)) {
        result.What = CommandLine::Action::Version;
        result.Text = std::string(kProgramName) + " " TALLYMERE_VERSION "\n";
        return true;
    }
    return false;
}

// Converts only the inputs that were given; the others keep the defaults of Scenario. A bad value
// does not stop the loop, so several are reported in one run.
void ReadInputs(const QCommandLineParser& parser, CliRequest& request, const ErrorSink& addError) {
    for (const InputId id : AllInputs()) {
        const QString name = FromView(InputName(id));
        if (!parser.isSet(name))
            continue;
        // For an option given more than once, value() returns the last one.
        const std::string text = parser.value(name).toStdString();
        if (auto problem = ConvertInput(id, text, request.Inputs))
            addError("--" + name.toStdString() + " " + *problem);
    }
}

// The names match by exact case, so JSON is an error. Runs before ReadBatchAndOutput, which looks
// at the Format set here.
void ReadFormat(const QCommandLineParser& parser, CliRequest& request, const ErrorSink& addError) {
    if (!parser.isSet(QStringLiteral("format")))
        return;
    const QString format = parser.value(QStringLiteral("format"));
    if (format == QLatin1String("text"))
        request.Format = OutputFormat::Text;
    else if (format == QLatin1String("json"))
        request.Format = OutputFormat::Json;
    else if (format == QLatin1String("csv"))
        request.Format = OutputFormat::Csv;
    else
        addError("--format '" + format.toStdString() + "' is not text, json or csv");
}

void ReadBatchAndOutput(const QCommandLineParser& parser,
                        CliRequest& request,
                        const ErrorSink& addError) {
    if (parser.isSet(QStringLiteral("batch"))) {
        // Set even when the name is empty, so that ReadReport still sees that a batch was asked
        // for.
        request.BatchPath = parser.value(QStringLiteral("batch"));
        if (request.BatchPath->isEmpty())
            addError("--batch needs the name of the file to read (- for standard input)");
        // Text is also the default of Format, so isSet is needed to tell a typed --format text
        // from no --format at all.
        if (request.Format == OutputFormat::Text && parser.isSet(QStringLiteral("format")))
            addError("--batch writes CSV or JSON Lines; --format text does not apply");
    }
    if (parser.isSet(QStringLiteral("output"))) {
        const QString path = parser.value(QStringLiteral("output"));
        // A "-" leaves OutputPath absent, just as when --output is not given.
        if (path.isEmpty())
            addError("--output needs the name of the file to write");
        else if (path != QLatin1String("-"))
            request.OutputPath = path;
        // An empty batch name has already been reported above, so it is not compared.
        if (request.OutputPath && request.BatchPath && !request.BatchPath->isEmpty() &&
            OutputIsInput(*request.BatchPath, *request.OutputPath))
            addError("--batch and --output name the same file");
    }
}

void ReadReport(const QCommandLineParser& parser, CliRequest& request, const ErrorSink& addError) {
    const QString texts[] = {
        QStringLiteral("title"), QStringLiteral("stylesheet"), QStringLiteral("image")};
    // Without --report the request's Report stays absent, and each of the three dependent options
    // that was given gets its own error.
    if (!parser.isSet(QStringLiteral("report"))) {
        for (const QString& name : texts)
            if (parser.isSet(name))
                addError("--" + name.toStdString() + " applies only with --report");
        return;
    }
    ReportOptions report;
    report.Path = parser.value(QStringLiteral("report"));
    if (report.Path.isEmpty())
        addError("--report needs the name of the file to write");
    else if (request.OutputPath && SameFile(report.Path, *request.OutputPath))
        // Both are put in place whole at the end: one would silently replace the other.
        addError("--report and --output name the same file");
    if (request.BatchPath)
        addError("--report writes the page of one scenario; it does not apply to --batch");
    // A line break in one of them becomes a blank on the page, as in the dialog's boxes.
    QString* fields[] = {&report.Title, &report.Stylesheet, &report.Image};
    // texts and fields are paired by index, so both must keep the same order and length. isSet
    // decides, not the value: --image with an empty value replaces the default picture by none,
    // while leaving the option out keeps the default.
    for (int i = 0; i < 3; ++i)
        if (parser.isSet(texts[i]))
            *fields[i] = parser.value(texts[i]);
    // Stored even if an error was added above; the action then stays Fail.
    request.Report = report;
}

} // namespace

CommandLine ParseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Works out the sample size a survey needs, exactly as the Tallymere window "
                       "does for the same inputs."));
    const DeclaredOptions options = Declare(parser);

    CommandLine result;
    // parse() reports failure through its result, where process() would print the message and end
    // the program. After a failure here, such as an unknown option, no values are looked at.
    if (!parser.parse(arguments)) {
        AddError(result, parser.errorText().toStdString());
        return result;
    }
    if (HelpOrVersion(parser, options, result))
        return result;
    const auto addError = [&result](const std::string& m) { AddError(result, m); };
    // No positional arguments are declared, so each one is an error, including a file name typed
    // without its option.
    for (const QString& extra : parser.positionalArguments())
        addError("unexpected argument '" + extra.toStdString() + "'");
    CliRequest& request = result.Request;
    // The order matters: ReadBatchAndOutput uses the format, and ReadReport uses the batch and
    // output paths. Each adds its errors and lets the next one run.
    ReadInputs(parser, request, addError);
    ReadFormat(parser, request, addError);
    ReadBatchAndOutput(parser, request, addError);
    ReadReport(parser, request, addError);
    ReadMethodOptions(parser, options.Method, request, addError);
    // What starts as Fail and becomes Run only here, so one error from any step is enough to
    // prevent the run.
    if (result.Text.empty())
        result.What = CommandLine::Action::Run;
    return result;
}

} // namespace tallymere::cli
