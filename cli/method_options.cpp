// Declares and reads the options of the methods, the inverse questions and the sweep.
#include "cli/method_options.h"

namespace tallymere::cli {
namespace {

// The length is passed along because a string_view need not end in a null character.
QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// --sweep, and the options it does not go with.
void ReadSweepOption(const QString& text,
                     const QCommandLineParser& parser,
                     CliRequest& request,
                     const std::function<void(const std::string&)>& addError) {
    // The result holds either a reason or a SweepSpec. Parsing takes the method choice, so the
    // method options must have been converted before this call.
    auto sweep = ParseSweep(text.toStdString(), request.Method);
    if (const std::string* problem = std::get_if<std::string>(&sweep))
        addError("--sweep " + *problem);
    else
        request.Sweep = std::get<SweepSpec>(std::move(sweep));
    // Nothing returns early here, so one run reports all the conflicts of a sweep. The batch path
    // and the report must already be in the request.
    if (request.BatchPath)
        addError("--sweep writes rows of its own; it does not apply to --batch");
    // Needs the parsed sweep, so it is skipped when parsing failed and left request.Sweep unset.
    if (request.Sweep && request.Sweep->Input == InputId::Tolerance &&
        request.Method.RelativeTolerance)
        addError("--sweep tolerance steps the absolute tolerance, which --relative-tolerance "
                 "replaces");
    if (request.Report)
        addError("--report writes the page of one scenario; it does not apply to --sweep");
    const QString format = parser.value(QStringLiteral("format"));
    // Tests isSet as well as the value, so a format the user did not type is never refused. An
    // explicit csv is redundant but accepted.
    if (parser.isSet(QStringLiteral("format")) && format != QLatin1String("csv"))
        addError("--sweep always writes CSV; --format " + format.toStdString() + " does not apply");
}

} // namespace

// Has to run before the parser reads the command line. The options are returned as well as added,
// so that ReadMethodOptions can look them up later.
MethodOptions AddMethodOptions(QCommandLineParser& parser) {
    MethodOptions options;
    // Keeps the order of AllMethodInputs, so that Inputs[i] belongs to the id at the same
    // position.
    for (const MethodInputId id : AllMethodInputs())
        options.Inputs.emplace_back(FromView(MethodInputName(id)),
                                    QString::fromStdString(MethodInputHelp(id)),
                                    FromView(MethodInputValueName(id)));
    options.Sweep = QCommandLineOption(
        QStringLiteral("sweep"),
        QStringLiteral("Steps one input (tolerance, proportion, alpha, beta, sd, population, "
                       "response, or sample-size with --solve) from FROM to TO and writes one "
                       "CSV row per value."),
        QStringLiteral("NAME=FROM:TO:STEP"));
    for (const QCommandLineOption& option : options.Inputs)
        parser.addOption(option);
    parser.addOption(options.Sweep);
    return options;
}

void ReadMethodOptions(const QCommandLineParser& parser,
                       const MethodOptions& options,
                       CliRequest& request,
                       const std::function<void(const std::string&)>& addError) {
    MethodChoice& choice = request.Method;
    // Cleared by any failed conversion. The checks at the end are then skipped, since they would
    // judge a choice that lacks the refused value and report follow-on errors.
    bool converted = true;
    for (std::size_t i = 0; i < options.Inputs.size(); ++i) {
        const QCommandLineOption& option = options.Inputs[i];
        if (!parser.isSet(option))
            continue;
        const MethodInputId id = AllMethodInputs()[i];
        // Writes straight into request.Method. A failure adds an error and the loop goes on, so
        // several bad values are reported at once.
        if (auto problem = ConvertMethodInput(id, parser.value(option).toStdString(), choice)) {
            addError("--" + std::string(MethodInputName(id)) + " " + *problem);
            converted = false;
        }
    }
    // Asks the parser about --tolerance, because only that shows whether the user typed it.
    if (choice.RelativeTolerance && parser.isSet(QStringLiteral("tolerance")))
        addError("--relative-tolerance takes the place of --tolerance; give one of them");
    if (request.Report && !choice.IsPlainProgram())
        addError("--report writes the window's page with the program's own size; it does not "
                 "apply to --method standard or --solve");
    if (parser.isSet(options.Sweep))
        ReadSweepOption(parser.value(options.Sweep), parser, request, addError);
    // A batch's rows are checked one by one, since its cells can change all of this.
    if (request.BatchPath || !converted)
        return;
    // A copy, so that the sample size borrowed from a sweep below serves the checks and does not
    // end up in the request.
    MethodChoice checked = choice;
    // A sweep without an Input steps the sample size, which is not one of the scenario's inputs.
    if (request.Sweep && !request.Sweep->Input) {
        if (choice.SampleSize)
            addError("--sample-size and --sweep sample-size=... both give the sample size");
        // The sweep's start takes the place of --sample-size: with --solve power and a sweep from
        // 10 the checks see 10, and the rule that --solve needs a sample size is met.
        checked.SampleSize = static_cast<std::int64_t>(request.Sweep->From);
    }
    if (auto problem = CheckMethodChoice(request.Inputs, checked)) {
        addError(*problem);
        // The standard inputs are looked at only for a choice that fits its scenario.
        return;
    }
    // A sweep meets such inputs row by row and notes them there.
    if (!request.Sweep)
        if (auto problem = CheckStandardInputs(request.Inputs, checked))
            addError(*problem);
}

} // namespace tallymere::cli
