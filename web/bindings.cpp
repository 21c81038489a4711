// The WebAssembly module's interface: the page's calculator, its result, its report and Explore, through embind.
#include "engine/number_text.h"
#include "explore/explore_chart_text.h"
#include "explore/explore_table.h"
#include "web/web_calculator.h"
#include "web/web_explore.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>

namespace {

using emscripten::val;
using tallymere::TWebCalculator;
using tallymere::WebCheck;
using tallymere::WebField;
using tallymere::WebSpin;

// typed_memory_view copies nothing: it looks straight into the module's memory and goes stale once
// that memory moves or grows, so the array is built from it at once. The cast makes it a view of
// unsigned bytes, so 0xE9 reaches the page as 233.
val Bytes(const std::string& bytes) {
    const val view(emscripten::typed_memory_view(bytes.size(),
                                                 reinterpret_cast<const unsigned char*>(bytes.data())));
    return val::global("Uint8Array").new_(view); // a copy: bytes may die after the call
}

// No message becomes null, so the page can tell success from a refusal without comparing texts.
val OptionalMessage(const std::optional<std::string>& message) {
    return message ? val(*message) : val::null();
}

// The page passes enumerators as plain numbers. The cast checks no range and the calculator
// indexes an array with the result, so the number must be one of WebField's values; the same holds
// for the spin and check numbers below.
val SetField(TWebCalculator& c, int field, const std::u16string& text) {
    return OptionalMessage(c.SetFieldText(WebField(field), text));
}

// Just the sign of direction counts: above zero steps up, anything else, zero included, steps
// down. The step's size is the calculator's.
val StepField(TWebCalculator& c, int field, int direction) {
    return OptionalMessage(c.StepField(WebField(field), direction));
}

// UTF-16 both ways, as JavaScript holds its strings, so a text comes back unit for unit as typed,
// even one that is no number.
std::u16string FieldText(const TWebCalculator& c, int field) {
    return c.FieldText(WebField(field));
}

// Gives back no message, unlike SetField: a text that is no whole number counts as the spin's
// minimum.
void SetSpin(TWebCalculator& c, int spin, const std::u16string& text) {
    c.SetSpinText(WebSpin(spin), text);
}

std::u16string SpinText(const TWebCalculator& c, int spin) {
    return c.SpinText(WebSpin(spin));
}

// For the end of editing. The range is not imposed while typing, or a half-typed number would be
// changed under the user's hands.
void LeaveSpin(TWebCalculator& c, int spin) {
    c.LeaveSpin(WebSpin(spin));
}

void StepSpin(TWebCalculator& c, int spin, int direction) {
    c.StepSpin(WebSpin(spin), direction);
}

void SetCheck(TWebCalculator& c, int check, bool on) {
    c.SetCheck(WebCheck(check), on);
}

bool Checked(const TWebCalculator& c, int check) {
    return c.Checked(WebCheck(check));
}

// Depends on the type of analysis, so the page has to ask again after setAnalysis.
bool CheckEnabled(const TWebCalculator& c, int check) {
    return c.CheckEnabled(WebCheck(check));
}

// Everything the command line's JSON holds, and the messages the window would show.
val Result(const TWebCalculator& c) {
    const tallymere::WebResult& r = c.Result();
    val out = val::object();
    // The calculator keeps the last shown text when a computation gives none, so this can be older
    // than the messages and the error beside it.
    out.set("shown", r.Shown);
    out.set("sampleSize", r.SampleSize);
    out.set("baseSize", r.Trace.BaseSize);
    // The three figures exist once the engine has published its diagnostics in the latest
    // computation. Null keeps their absence apart from a real zero.
    out.set("criticalValue", r.HasFigures ? val(r.CriticalValue) : val::null());
    out.set("spread", r.HasFigures ? val(r.Spread) : val::null());
    out.set("tolerance", r.HasFigures ? val(r.Tolerance) : val::null());
    val steps = val::array();
    // StepCount says how many entries of Steps are filled; those past it are not part of this
    // computation. The order of the steps is kept.
    for (int i = 0; i < r.Trace.StepCount; ++i) {
        val step = val::object();
        step.set("name", std::string(tallymere::SizeStepName(r.Trace.Steps[i].Kind)));
        step.set("size", r.Trace.Steps[i].Size);
        steps.call<void>("push", step);
    }
    out.set("steps", steps);
    val messages = val::array();
    for (const std::string& m : r.Messages)
        messages.call<void>("push", m);
    out.set("messages", messages);
    // An empty error text means that the engine did not refuse, and the page sees null.
    out.set("error", r.Error.empty() ? val::null() : val(r.Error));
    return out;
}

// {bytes: Uint8Array} with the page's windows-1252 bytes, or {error: message}.
val Report(TWebCalculator& c,
           const std::u16string& title,
           const std::u16string& stylesheet,
           const std::u16string& picture) {
    std::string bytes;
    val out = val::object();
    // The calculator fills bytes just when it returns no message, so a refusal leaves before they
    // are used and the object holds one key or the other, not both.
    if (const auto message = c.Report(title, stylesheet, picture, bytes)) {
        out.set("error", *message);
        return out;
    }
    out.set("bytes", Bytes(bytes));
    return out;
}

// Copies for the same reason as Bytes: the page may keep the array while a later refresh replaces
// the vector. No values give an array of length zero.
val Doubles(const std::vector<double>& values) {
    const val view(emscripten::typed_memory_view(values.size(), values.data()));
    return val::global("Float64Array").new_(view);
}

val Answer(const tallymere::ExploreAnswer& a) {
    val out = val::object();
    out.set("text", a.Text);
    out.set("why", a.Why);
    return out;
}

// Everything the page's Explore shows for the calculator's inputs, computed afresh; or
// {error: message} where the engine refuses, which the window's guard would show.
val ExploreView(const tallymere::TWebExplore& e, const tallymere::WebExploreView& v);

// An engine refusal is turned into a value here, as a C++ exception that left through embind would
// not reach the page as a readable message. The calculator is just read; its inputs are handed
// over as a fresh ExploreInputs.
val ExploreRefresh(tallymere::TWebExplore& e, const TWebCalculator& c) {
    try {
        return ExploreView(e, e.Refresh(c.ForExplore()));
    } catch (const std::exception& error) {
        std::string message = error.what();
        // Ends the message with a full stop unless it has one: "Too large" becomes "Too large.",
        // and "Too large." stays.
        if (message.empty() || message.back() != '.')
            message += '.';
        val out = val::object();
        out.set("error", message);
        return out;
    }
}

// Flattens the view into plain JavaScript values, all of them copies, so the page's object does
// not change with the next refresh. The texts come from the functions that take the series, which
// keeps labels and numbers in step; e is needed for the respondents box alone.
val ExploreView(const tallymere::TWebExplore& e, const tallymere::WebExploreView& v) {
    using namespace tallymere;
    const ExploreSeries& s = v.Series;
    val out = val::object();
    out.set("description", v.Inputs.Description);
    // The same number that setAxis takes, so the page can hand it back.
    out.set("axis", int(s.Axis));
    // One flag for each entry of kExploreAxes, in that order. AxisTitles walks the same list, so
    // an index means the same axis in both arrays.
    val applies = val::array();
    for (const ExploreAxis axis : kExploreAxes)
        applies.call<void>("push", AxisApplies(axis, v.Inputs.Inputs.AnalysisType));
    out.set("axesApply", applies);
    out.set("logarithmic", AxisIsLogarithmic(s.Axis));
    out.set("comparison", s.Comparison);
    // -1 says that there is no current point, which leaves 0 free as a real value.
    // ExplorePointText answers a negative row with an empty text.
    out.set("current", s.Current ? int(*s.Current) : -1);
    out.set("x", Doubles(s.X));
    out.set("program", Doubles(s.Program));
    out.set("group1", Doubles(s.Group1));
    out.set("group2", Doubles(s.Group2));
    out.set("title", ChartTitle(s.Axis));
    out.set("yTitle", std::string(kSizeAxisTitle));
    out.set("programName", std::string(kProgramCurveName));
    out.set("group2Name", std::string(kGroup2CurveName));
    out.set("xTitle", AxisTitle(s.Axis));
    // Worked out once, so that the flag and the first group's name cannot disagree.
    const bool unequal = GroupsUnequal(s);
    out.set("unequal", unequal);
    out.set("group1Name", Group1CurveName(unequal));
    out.set("programPoint", ProgramPointLabel(s));
    out.set("standardPoint", StandardPointLabel(s));
    out.set("note", ChartNote(s));
    out.set("inverseNote", InverseNote(v.Inputs.Inputs.AnalysisType));
    const ExploreHeadings& h = v.Headings;
    val headings = val::object();
    headings.set("standardTitle", h.StandardTitle);
    headings.set("groupSizesTitle", h.GroupSizesTitle);
    headings.set("groupSizesCaption", h.GroupSizesCaption);
    headings.set("standardMethodRow", h.StandardMethodRow);
    headings.set("showRatio", h.ShowRatio);
    headings.set("showContinuity", h.ShowContinuityCorrection);
    out.set("headings", headings);
    val rows = val::object();
    rows.set("designEffect", v.Rows.DesignEffect);
    rows.set("clusters", v.Rows.Clusters);
    rows.set("relativeTolerance", v.Rows.RelativeTolerance);
    rows.set("test", v.Rows.Test);
    out.set("rows", rows);
    out.set("designEffectText", DesignEffectText(v.Options.Design.DesignEffect));
    out.set("groupSizes", Answer(v.GroupSizes));
    // The box's text goes out as it stands, while the title below is made from the box's value as
    // a whole number.
    out.set("respondents", e.BoxText(ExploreBox::Respondents));
    out.set("respondentsTitle",
            RespondentsTitle(static_cast<int>(e.Box(ExploreBox::Respondents).Value)));
    val answers = val::array();
    for (const ExploreAnswer& a : v.Answers)
        answers.call<void>("push", Answer(a));
    out.set("answers", answers);
    // The captions have no keys, so their order is the contract with the page: tolerance before
    // power, the program before the standard method.
    val captions = val::array();
    for (const char* caption : {kProgramToleranceCaption,
                                kProgramPowerCaption,
                                kStandardToleranceCaption,
                                kStandardPowerCaption})
        captions.call<void>("push", std::string(caption));
    out.set("captions", captions);
    return out;
}

// The chart's data as the desktop's "Save data as CSV" writes it.
val ExploreCsv(const tallymere::TWebExplore& e) {
    // Bytes and not a string, because embind would decode a std::string as UTF-8 on its way to
    // JavaScript. CR LF is the line end that RFC 4180 gives for CSV.
    return Bytes(tallymere::ExploreTable(e.View().Series, ',', "\r\n"));
}

// The same table tab-separated, as "Copy data" puts it on the clipboard.
std::string ExploreCopyText(const tallymere::TWebExplore& e) {
    return tallymere::ExploreTable(e.View().Series, '\t', "\n");
}

// The axis comes from the view last computed, so the name matches the data that csv and copyText
// give.
std::string ExploreFileName(const tallymere::TWebExplore& e, const std::string& suffix) {
    return tallymere::ExportFileName(e.View().Series.Axis, suffix);
}

std::string ExplorePointText(const tallymere::TWebExplore& e, int row) {
    // The sign is tested before the cast, which would turn -1 into the largest std::size_t.
    return row < 0 ? std::string() : tallymere::PointText(e.View().Series, std::size_t(row));
}

void ExploreSetBox(tallymere::TWebExplore& e, int box, const std::u16string& text) {
    e.SetBoxText(tallymere::ExploreBox(box), text);
}

void ExploreStepBox(tallymere::TWebExplore& e, int box, int direction) {
    e.StepBox(tallymere::ExploreBox(box), direction);
}

std::string ExploreBoxText(const tallymere::TWebExplore& e, int box) {
    return e.BoxText(tallymere::ExploreBox(box));
}

void ExploreSetAxis(tallymere::TWebExplore& e, int axis) {
    e.SetAxis(tallymere::ExploreAxis(axis));
}

void ExploreSetDesign(tallymere::TWebExplore& e, int design) {
    e.SetDesign(tallymere::DesignChoice(design));
}

void ExploreSetTTest(tallymere::TWebExplore& e, bool t) {
    e.SetTest(t ? tallymere::MeanTest::T : tallymere::MeanTest::Z);
}

// Needs no Explore object, so the page can label its choice of axes before the first refresh.
val AxisTitles() {
    val out = val::array();
    for (const tallymere::ExploreAxis axis : tallymere::kExploreAxes)
        out.call<void>("push", tallymere::AxisTitle(axis));
    return out;
}

// A tick of the chart's axes, as the desktop's chart writes it (15 significant digits).
std::string FormatTick(double value) {
    // Fifteen digits drop the noise of binary fractions: a tick computed as 0.30000000000000004
    // reads 0.3. The point is fixed, whatever the browser's language.
    return tallymere::FormatFloat(value, tallymere::ntGeneral, 15, 0, '.');
}

} // namespace

// The quoted names are what the page's script calls, so renaming one breaks the page without an
// error from the C++ build.
EMSCRIPTEN_BINDINGS(tallymere) {
    emscripten::function("axisTitles", &AxisTitles);
    emscripten::function("formatTick", &FormatTick);
    // Free functions serve as methods because their first parameter is the object. Members are
    // bound directly where no enumerator has to be cast from a number. The script must call
    // delete() on each object it makes, as JavaScript does not free C++ objects reliably.
    emscripten::class_<tallymere::TWebExplore>("Explore")
        .constructor<>()
        .function("refresh", &ExploreRefresh)
        .function("csv", &ExploreCsv)
        .function("copyText", &ExploreCopyText)
        .function("fileName", &ExploreFileName)
        .function("pointText", &ExplorePointText)
        .function("setBox", &ExploreSetBox)
        .function("stepBox", &ExploreStepBox)
        .function("boxText", &ExploreBoxText)
        .function("setAxis", &ExploreSetAxis)
        .function("setContinuityCorrection", &tallymere::TWebExplore::SetContinuityCorrection)
        .function("setDesign", &ExploreSetDesign)
        .function("setRelativeTolerance", &tallymere::TWebExplore::SetRelativeTolerance)
        .function("setTTest", &ExploreSetTTest);
    emscripten::class_<TWebCalculator>("Calculator")
        .constructor<>()
        .function("setAnalysis", &TWebCalculator::SetAnalysis)
        .function("setField", &SetField)
        .function("stepField", &StepField)
        .function("fieldText", &FieldText)
        .function("setSpin", &SetSpin)
        .function("spinText", &SpinText)
        .function("leaveSpin", &LeaveSpin)
        .function("stepSpin", &StepSpin)
        .function("setCheck", &SetCheck)
        .function("checked", &Checked)
        .function("checkEnabled", &CheckEnabled)
        .function("result", &Result)
        .function("report", &Report);
}
