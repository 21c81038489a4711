// Runs the engine's two methods and its inverse questions for the command line, and writes their
// results.
#include "cli/method_result.h"

#include "cli/json_text.h"
#include "cli/messages.h"
#include "engine/engine_listener.h"
#include "engine/inverse.h"
#include "engine/number_text.h"

#include <charconv>

namespace tallymere::cli {
namespace {

// ComputeMethod asks the engine for sizes, a tolerance or a power and stores the reply in a
// MethodResult, which FormatMethodResult passes to Text, Json or Csv. These branch on Solve: a
// solve reads SampleSize and Answer, anything else reads Sizes. Text and Json dereference Answer
// unchecked, so a caller has to deal with an empty one first, for which NoAnswerText has the
// wording. Csv instead goes through FillResultCells and lets the column sets pick which filled
// cells are printed.
class MessageListener : public EngineListener {
  public:
    explicit MessageListener(const MessageHandler& onMessage) : onMessage_(onMessage) {}
    void ShowMessage(std::string_view message) override {
        if (onMessage_)
            onMessage_(message);
    }
    void PublishDiagnostics(double, double, double) override {}

  private:
    // Held by reference, so the handler must outlive the listener; ComputeMethod keeps the
    // listener on its stack for one engine call.
    const MessageHandler& onMessage_;
};

// Anything but Power comes out as "tolerance", None included, so callers check for a solve first.
const char* SolveName(SolveFor solve) {
    return solve == SolveFor::Power ? "power" : "tolerance";
}

// Ten significant digits hide binary rounding: 0.30000000000000004 prints as 0.3. The longest such
// text is well under 32 characters, so the conversion cannot run out of room.
void AppendPlain(std::string& out, double value) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 10);
    out.append(buf, r.ptr);
}

// A solve leaves Sizes at its defaults, so there are no cluster counts to print even when a
// cluster size was given.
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
    // One group takes this path too and needs Clusters[1] to be 0: 56 + 0 prints as 56.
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
    // The key stays in the object with null, so readers find it whether or not clusters were
    // counted.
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

// The second line of the two proportions: which proportion each group was sized for.
void AppendProportionsText(std::string& out, const std::array<double, 2>& proportions) {
    for (int i = 0; i < 2; ++i) {
        out += i == 0 ? "group 1: proportion " : ", group 2: proportion ";
        AppendPlain(out, proportions[i]);
    }
    out += '\n';
}

// ,"notes":["..."] when there are notes.
void AppendNotesJson(std::string& out, const std::vector<std::string>& notes) {
    if (notes.empty())
        return;
    out += ",\"notes\":";
    AppendJsonStrings(out, notes);
}

// The column i places after column: group 2's beside group 1's.
ResultColumn Shifted(ResultColumn column, int i) {
    // Works only while each group 2 column directly follows its group 1 column in ResultColumn;
    // another column put between them would receive group 2's figures.
    return static_cast<ResultColumn>(static_cast<int>(column) + i);
}

// The cells of the sizes without a solve: the total, and each group's size, base and proportion.
void FillSizeCells(const MethodResult& r, ResultCells& cells) {
    AppendTotal(cells[ResultColumn::SampleSize], r.Sizes);
    for (int i = 0; i < r.Sizes.Groups; ++i) {
        AppendWhole(cells[Shifted(ResultColumn::Group1Size, i)], r.Sizes.Size[i]);
        AppendDouble17(cells[Shifted(ResultColumn::Group1Base, i)], r.Sizes.Base[i]);
    }
    // The loop condition also guards the optional, which is dereferenced only when it holds the
    // two proportions.
    for (int i = 0; r.Sizes.Proportions && i < 2; ++i)
        AppendDouble17(cells[Shifted(ResultColumn::Group1Proportion, i)],
                       (*r.Sizes.Proportions)[i]);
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

// A solve returns early with a shorter object, in which SolveName supplies both a value and a key:
// "solve":"power" is followed later by "power":0.5.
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
    // Both arrays have the same type, so the address comparison inside tells them apart: sizes are
    // written whole, bases with 17 digits to keep their fraction.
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
    ColumnSets sets = kMethodColumn | kSampleSizeColumn;
    if (r.Solve != SolveFor::None)
        sets |= r.Solve == SolveFor::Tolerance ? kToleranceColumn : kPowerColumn;
    else
        sets |= kGroupSizeColumns | kGroupBaseColumns | (r.Survey ? kClusterColumns : 0) |
                (r.Sizes.Proportions ? kProportionColumns : 0);
    sets |= (r.Survey ? kSurveyColumns : 0) | (r.Notes.empty() ? 0 : kNoteColumn);
    ResultCells cells;
    FillResultCells(r, cells);
    // FillResultCells does not write the notes, so they are added here.
    cells[ResultColumn::Note] = JoinNotes(r.Notes);
    std::string out;
    AppendColumnNames(out, sets);
    cells.AppendRow(out, sets);
    return out;
}

} // namespace

void AppendWhole(std::string& out, double whole) {
    out += FormatCeiling(whole);
}

// The two sizes are handed over separately because adding them as doubles loses units above 2^53:
// 9007199254740992 + 1 would round back to 9007199254740992.
void AppendTotal(std::string& out, const GroupSizes& sizes) {
    out += FormatWholeSum(sizes.Size[0], sizes.Size[1]);
}

// The survey fields are copied whatever the choice, and Survey records whether Json and Csv should
// show them. Only the case without a solve uses onMessage.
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
        // An absent size goes to the engine as 0 instead of throwing, and the result keeps the
        // same number for its output.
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

// Most figures are appended, not assigned, so leftover text would run into them: 388 after an old
// 385 would read 385388.
void FillResultCells(const MethodResult& r, ResultCells& cells) {
    cells[ResultColumn::Method] = SizeMethodName(r.Method);
    if (r.Solve != SolveFor::None) {
        cells[ResultColumn::SampleSize] = std::to_string(r.SampleSize);
        if (r.Answer && r.Solve == SolveFor::Power) {
            AppendDouble17(cells[ResultColumn::Power], *r.Answer);
        } else if (r.Answer) {
            AppendDouble17(cells[ResultColumn::Tolerance], *r.Answer);
            // The two cells belong to different column sets: Csv prints tolerance, while
            // kBatchAnswerColumns selects solved_tolerance.
            cells[ResultColumn::SolvedTolerance] = cells[ResultColumn::Tolerance];
        }
    } else {
        FillSizeCells(r, cells);
    }
    cells[ResultColumn::Test] = MeanTestName(r.Test);
    AppendDouble17(cells[ResultColumn::DesignEffect], r.DesignEffect);
    for (int i = 0; Clustered(r) && i < r.Sizes.Groups; ++i)
        AppendWhole(cells[Shifted(ResultColumn::Group1Clusters, i)], r.Sizes.Clusters[i]);
}

std::string NoAnswerText(const MethodResult& r) {
    std::string text = "no tolerance gives ";
    text += std::to_string(r.SampleSize);
    // The standard method's size is worded per group; the other method's is not.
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
    // Reached only by a value outside the enumerators. Without a default label, compilers can warn
    // when a new format is not handled.
    return {};
}

} // namespace tallymere::cli
