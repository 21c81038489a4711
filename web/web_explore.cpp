// TWebExplore: holds the Explore choices and computes the page's chart, answers and texts.
#include "web/web_explore.h"

#include "engine/number_text.h"

#include <algorithm>
#include <cmath>

namespace tallymere {

namespace {

// As a spin box keeps its value: rounded to its decimals.
double RoundToDecimals(double value, int decimals) {
    // Rounds by way of text, with the same fixed format BoxText() uses, so the stored number is
    // the one shown: 0.12347 at 4 decimals becomes "0.1235", then 0.1235.
    const std::optional<Extended> rounded =
        ParseFloat(FormatFloat(value, ntFixed, 18, decimals, '.'), '.');
    return rounded ? static_cast<double>(*rounded) : value;
}

// Every box's Min and Max can be written in its own decimals, so rounding after the clamp cannot
// leave the range: a Ratio of 0.004 is held to 0.01 and stays there.
double Hold(const ExploreBoxValue& box, double value) {
    return RoundToDecimals(std::clamp(value, box.Min, box.Max), box.Decimals);
}

std::optional<double> ReadBox(const std::u16string& text) {
    std::string ascii;
    ascii.reserve(text.size());
    // A character outside ASCII becomes '?' instead of being dropped, so the whole text is refused
    // and not read as the digits that remain.
    for (const char16_t c : text)
        ascii.push_back(c < 0x80 && c != 0x01 ? static_cast<char>(c) : '?');
    const std::optional<Extended> value = ParseFloat(ascii, '.');
    // An Extended can exceed what a double holds; a value that turns infinite when narrowed is
    // refused like unreadable text, not clamped to Max.
    if (!value || !std::isfinite(static_cast<double>(*value)))
        return std::nullopt;
    return static_cast<double>(*value);
}

} // namespace

TWebExplore::TWebExplore() {
    // The window's ranges, steps, decimals and start-up values.
    boxes_[int(ExploreBox::Respondents)] = {1, 100000000, 1, 0, 100};
    boxes_[int(ExploreBox::Ratio)] = {0.01, 100, 0.1, 2, 1};
    boxes_[int(ExploreBox::DesignEffect)] = {1, 1000, 0.1, 3, 1.5};
    boxes_[int(ExploreBox::ClusterSize)] = {1, 1000000, 1, 0, 10};
    boxes_[int(ExploreBox::Icc)] = {0, 1, 0.01, 4, 0.05};
    boxes_[int(ExploreBox::ClusterCv)] = {0, 10, 0.1, 2, 0};
    // The page's own: 0 leaves the number of clusters without bound, as the engine takes it.
    boxes_[int(ExploreBox::ClustersInPopulation)] = {0, 1000000, 1, 0, 0};
}

// The choice in axis_ is kept while it does not apply, so it returns with a type of analysis that
// allows it.
ExploreAxis TWebExplore::Axis(TAnalysisType type) const {
    return AxisApplies(axis_, type) ? axis_ : ExploreAxis::Tolerance;
}

void TWebExplore::SetBoxText(ExploreBox box, const std::u16string& text) {
    const std::optional<double> value = ReadBox(text);
    // Returning here also leaves respondentsTyped_ alone, so unreadable text does not stop N from
    // following the label.
    if (!value)
        return;
    ExploreBoxValue& b = boxes_[int(box)];
    b.Value = Hold(b, *value);
    if (box == ExploreBox::Respondents)
        respondentsTyped_ = true;
}

void TWebExplore::StepBox(ExploreBox box, int direction) {
    ExploreBoxValue& b = boxes_[int(box)];
    // Rounding in Hold keeps binary drift from building up over repeated steps. At a bound the
    // value stays put, yet a step of Respondents still counts as typed.
    b.Value = Hold(b, b.Value + (direction > 0 ? b.Step : -b.Step));
    if (box == ExploreBox::Respondents)
        respondentsTyped_ = true;
}

std::string TWebExplore::BoxText(ExploreBox box) const {
    const ExploreBoxValue& b = boxes_[int(box)];
    return FormatFloat(b.Value, ntFixed, 18, b.Decimals, '.');
}

StandardOptions TWebExplore::Options(const ExploreInputs& inputs) const {
    StandardOptions options;
    options.Ratio = Box(ExploreBox::Ratio).Value;
    options.ContinuityCorrection = continuity_;
    // survey_ holds only the design, tolerance and test choices; the numbers live in the boxes and
    // are filled into this copy before AddSurveyOptions reads it.
    SurveyChoices survey = survey_;
    survey.DesignEffect = Box(ExploreBox::DesignEffect).Value;
    survey.ClusterSize = Box(ExploreBox::ClusterSize).Value;
    survey.Icc = Box(ExploreBox::Icc).Value;
    survey.ClusterCv = Box(ExploreBox::ClusterCv).Value;
    survey.ClustersInPopulation = Box(ExploreBox::ClustersInPopulation).Value;
    AddSurveyOptions(survey, inputs.Inputs.AnalysisType, inputs.Mean, options);
    return options;
}

// Overwrites the one stored view, so a reference from an earlier call shows the new contents.
const WebExploreView& TWebExplore::Refresh(const ExploreInputs& inputs) {
    WebExploreView& v = view_;
    v.Inputs = inputs;
    v.Inputs.Inputs.Ready = true;
    const TAnalysisType type = v.Inputs.Inputs.AnalysisType;
    // A label number outside the box's range is ignored, not clamped: N keeps its previous value,
    // 100 at first.
    ExploreBoxValue& n = boxes_[int(ExploreBox::Respondents)];
    if (!respondentsTyped_) {
        // Until the user types an N of their own, it is the calculator's number.
        if (const auto label = LabelSampleSize(v.Inputs);
            label && *label >= n.Min && *label <= n.Max)
            n.Value = *label;
    }
    v.Options = Options(v.Inputs);
    v.Series = ComputeSeries(v.Inputs, v.Options, Axis(type));
    v.Headings = HeadingsFor(type);
    v.Rows = SurveyRowsFor(survey_.Design, type);
    v.GroupSizes = StandardSizesAnswer(v.Inputs, v.Options);
    // Fits an int, since N never exceeds 100000000.
    const int respondents = static_cast<int>(n.Value);
    v.Answers = {ToleranceAnswer(SizeMethod::Program, v.Inputs, v.Options, respondents),
                 PowerAnswer(SizeMethod::Program, v.Inputs, v.Options, respondents),
                 ToleranceAnswer(SizeMethod::Standard, v.Inputs, v.Options, respondents),
                 PowerAnswer(SizeMethod::Standard, v.Inputs, v.Options, respondents)};
    return v;
}

} // namespace tallymere
