// Runs the engine's two methods and its inverse questions for the command line, and writes their
// results.
#include "cli/method_result.h"

#include "cli/csv.h"
#include "engine/engine_listener.h"
#include "engine/inverse.h"
#include "engine/number_text.h"

#include <charconv>

namespace tallymere::cli {
namespace {

class MessageListener : public EngineListener {
  public:
    explicit MessageListener(const MessageHandler& onMessage) : onMessage_(onMessage) {}
    void ShowMessage(std::string_view message) override {
        if (onMessage_)
            onMessage_(message);
    }
    void PublishDiagnostics(double, double, double) override {}

  private:
    const MessageHandler& onMessage_;
};

const char* SolveName(SolveFor solve) {
    return solve == SolveFor::Power ? "power" : "tolerance";
}

void AppendPlain(std::string& out, double value) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 10);
    out.append(buf, r.ptr);
}

bool Clustered(const MethodResult& r) {
    return r.ClusterSize > 0 && r.Solve == SolveFor::None;
}

// " (56 clusters of 10)", " (32 + 64 = 96 clusters of 10)".
void AppendClustersText(std::string& out, const MethodResult& r) {
    out += " (";
    if (r.Sizes.Groups == 2) {
        AppendWhole(out, r.Sizes.Clusters[0]);
        out += " + ";
        AppendWhole(out, r.Sizes.Clusters[1]);
        out += " = ";
    }
    AppendWhole(out, r.Sizes.Clusters[0] + r.Sizes.Clusters[1]);
    out += " clusters of ";
    AppendWhole(out, r.ClusterSize);
    out += ')';
}

// ,"test":"t","design_effect":1.45,"clusters":[56]
void AppendSurveyJson(std::string& out, const MethodResult& r) {
    out += ",\"test\":\"";
    out += MeanTestName(r.Test);
    out += "\",\"design_effect\":";
    AppendDouble17(out, r.DesignEffect);
    out += ",\"clusters\":";
    if (!Clustered(r)) {
        out += "null";
        return;
    }
    out += '[';
    for (int i = 0; i < r.Sizes.Groups; ++i) {
        if (i > 0)
            out += ',';
        AppendWhole(out, r.Sizes.Clusters[i]);
    }
    out += ']';
}

// The CSV cells test,design_effect[,group1_clusters,group2_clusters] after a comma.
void AppendSurveyCsv(std::string& out, const MethodResult& r, bool clusterColumns) {
    out += ',';
    out += MeanTestName(r.Test);
    out += ',';
    AppendDouble17(out, r.DesignEffect);
    for (int i = 0; clusterColumns && i < 2; ++i) {
        out += ',';
        if (Clustered(r) && i < r.Sizes.Groups)
            AppendWhole(out, r.Sizes.Clusters[i]);
    }
}

// The second line of the two proportions: which proportion each group was sized for.
void AppendProportionsText(std::string& out, const std::array<double, 2>& proportions) {
    for (int i = 0; i < 2; ++i) {
        out += i == 0 ? "group 1: proportion " : ", group 2: proportion ";
        AppendPlain(out, proportions[i]);
    }
    out += '\n';
}

// ,"notes":["..."] when there are notes. The program's own sentences need only quotes and
// backslashes escaped.
void AppendNotesJson(std::string& out, const std::vector<std::string>& notes) {
    if (notes.empty())
        return;
    out += ",\"notes\":[";
    for (std::size_t i = 0; i < notes.size(); ++i) {
        out += i > 0 ? ",\"" : "\"";
        for (const char c : notes[i]) {
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
        out += '"';
    }
    out += ']';
}

std::string NotesCell(const std::vector<std::string>& notes) {
    std::string joined;
    for (const std::string& note : notes) {
        joined += joined.empty() ? "" : "; ";
        joined += note;
    }
    std::string cell;
    AppendCsvField(cell, joined);
    return cell;
}

std::string Text(const MethodResult& r) {
    std::string out;
    if (r.Solve == SolveFor::Tolerance) {
        // The smallest tolerance that the size allows: rounded up, so that the figure, typed
        // back as --tolerance, still gives at most that size.
        AppendPlain(out, RoundUpSignificant(*r.Answer, 10));
    } else if (r.Solve == SolveFor::Power) {
        AppendPlain(out, *r.Answer);
    } else if (r.Sizes.Groups == 2) {
        AppendWhole(out, r.Sizes.Size[0]);
        out += " + ";
        AppendWhole(out, r.Sizes.Size[1]);
        out += " = ";
        AppendTotal(out, r.Sizes);
    } else {
        AppendWhole(out, r.Sizes.Size[0]);
    }
    if (Clustered(r))
        AppendClustersText(out, r);
    out += '\n';
    if (r.Solve == SolveFor::None && r.Sizes.Proportions)
        AppendProportionsText(out, *r.Sizes.Proportions);
    return out;
}

std::string Json(const MethodResult& r) {
    std::string out = "{\"method\":\"";
    out += SizeMethodName(r.Method);
    out += '"';
    if (r.Solve != SolveFor::None) {
        out += ",\"solve\":\"";
        out += SolveName(r.Solve);
        out += "\",\"sample_size\":";
        out += std::to_string(r.SampleSize);
        out += ",\"";
        out += SolveName(r.Solve);
        out += "\":";
        AppendDouble17(out, *r.Answer);
        if (r.Survey)
            AppendSurveyJson(out, r);
        AppendNotesJson(out, r.Notes);
        out += "}\n";
        return out;
    }
    out += ",\"sample_size\":";
    AppendTotal(out, r.Sizes);
    for (const auto& [key, values] :
         {std::pair{"group_sizes", &r.Sizes.Size}, std::pair{"base_sizes", &r.Sizes.Base}}) {
        out += ",\"";
        out += key;
        out += "\":[";
        for (int i = 0; i < r.Sizes.Groups; ++i) {
            if (i > 0)
                out += ',';
            if (values == &r.Sizes.Size)
                AppendWhole(out, (*values)[i]);
            else
                AppendDouble17(out, (*values)[i]);
        }
        out += ']';
    }
    if (r.Survey)
        AppendSurveyJson(out, r);
    if (r.Sizes.Proportions) {
        out += ",\"group_proportions\":[";
        AppendDouble17(out, (*r.Sizes.Proportions)[0]);
        out += ',';
        AppendDouble17(out, (*r.Sizes.Proportions)[1]);
        out += ']';
    }
    AppendNotesJson(out, r.Notes);
    out += "}\n";
    return out;
}

std::string Csv(const MethodResult& r) {
    std::string out;
    if (r.Solve != SolveFor::None) {
        out = "method,sample_size,";
        out += SolveName(r.Solve);
        out += r.Survey ? ",test,design_effect" : "";
        out += r.Notes.empty() ? "\n" : ",note\n";
        out += SizeMethodName(r.Method);
        out += ',';
        out += std::to_string(r.SampleSize);
        out += ',';
        AppendDouble17(out, *r.Answer);
        if (r.Survey)
            AppendSurveyCsv(out, r, false);
        out += r.Notes.empty() ? "\n" : "," + NotesCell(r.Notes) + "\n";
        return out;
    }
    out = "method,sample_size,group1_size,group2_size,group1_base,group2_base";
    if (r.Survey)
        out += ",test,design_effect,group1_clusters,group2_clusters";
    out += r.Sizes.Proportions ? ",group1_proportion,group2_proportion" : "";
    out += r.Notes.empty() ? "\n" : ",note\n";
    out += SizeMethodName(r.Method);
    out += ',';
    AppendTotal(out, r.Sizes);
    for (int i = 0; i < 2; ++i) {
        out += ',';
        if (i < r.Sizes.Groups)
            AppendWhole(out, r.Sizes.Size[i]);
    }
    for (int i = 0; i < 2; ++i) {
        out += ',';
        if (i < r.Sizes.Groups)
            AppendDouble17(out, r.Sizes.Base[i]);
    }
    if (r.Survey)
        AppendSurveyCsv(out, r, true);
    for (int i = 0; r.Sizes.Proportions && i < 2; ++i) {
        out += ',';
        AppendDouble17(out, (*r.Sizes.Proportions)[i]);
    }
    out += r.Notes.empty() ? "\n" : "," + NotesCell(r.Notes) + "\n";
    return out;
}

} // namespace

void AppendWhole(std::string& out, double whole) {
    out += FormatCeiling(whole);
}

void AppendTotal(std::string& out, const GroupSizes& sizes) {
    out += FormatWholeSum(sizes.Size[0], sizes.Size[1]);
}

MethodResult ComputeMethod(const Scenario& scenario,
                           const MethodChoice& choice,
                           const MessageHandler& onMessage) {
    const MethodCall call = ToMethodCall(scenario, choice);
    MethodResult r;
    r.Method = choice.Method;
    r.Solve = choice.Solve;
    const StandardOptions& options = call.Options;
    r.Survey = choice.UsesSurvey();
    r.Test = options.Test;
    r.DesignEffect = options.Design.DesignEffect;
    r.ClusterSize = options.Design.ClusterSize;
    r.Notes = IgnoredInputNotes(scenario, choice);
    switch (choice.Solve) {
    case SolveFor::None: {
        MessageListener listener(onMessage);
        r.Sizes = SampleSizeByMethod(choice.Method, call.Inputs, call.Switches, options, &listener);
        break;
    }
    case SolveFor::Tolerance:
        r.SampleSize = choice.SampleSize.value_or(0);
        r.Answer = SolveTolerance(
            choice.Method, call.Inputs, call.Switches, options, static_cast<double>(r.SampleSize));
        break;
    case SolveFor::Power:
        r.SampleSize = choice.SampleSize.value_or(0);
        r.Answer = SolvePower(
            choice.Method, call.Inputs, call.Switches, options, static_cast<double>(r.SampleSize));
        break;
    }
    return r;
}

std::string NoAnswerText(const MethodResult& r) {
    std::string text = "no tolerance gives ";
    text += std::to_string(r.SampleSize);
    text += r.Method == SizeMethod::Standard ? " or fewer per group" : " or fewer";
    return text;
}

std::string FormatMethodResult(const MethodResult& r, OutputFormat format) {
    switch (format) {
    case OutputFormat::Text:
        return Text(r);
    case OutputFormat::Json:
        return Json(r);
    case OutputFormat::Csv:
        return Csv(r);
    }
    return {};
}

} // namespace tallymere::cli
