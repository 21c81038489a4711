// TWebExplore: the Explore window's choices and everything it shows, for the web page, without Qt.
#pragma once

#include "explore/explore_answers.h"
#include "explore/explore_series.h"
#include "explore/explore_survey.h"

#include <array>
#include <cstdint>
#include <string>

namespace tallymere {

// The window's spin boxes, in its tab order.
enum class ExploreBox : std::uint8_t {
    Respondents,
    Ratio,
    DesignEffect,
    ClusterSize,
    Icc,
    ClusterCv,
    ClustersInPopulation,
};
inline constexpr int kExploreBoxCount = 7;

// A spin box as the window's: a range, a step and a number of decimals, the value held to
// the range and rounded to the decimals.
struct ExploreBoxValue {
    double Min;
    double Max;
    double Step;
    int Decimals;
    double Value;
};

// What the page shows of Explore for the calculator's current inputs.
struct WebExploreView {
    ExploreInputs Inputs;
    StandardOptions Options;
    ExploreSeries Series;
    ExploreHeadings Headings;
    SurveyRows Rows;
    ExploreAnswer GroupSizes;
    std::array<ExploreAnswer, 4> Answers; // tolerance and power, program's then standard
};

class TWebExplore {
  public:
    TWebExplore();

    void SetAxis(ExploreAxis axis) { axis_ = axis; }
    // The axis drawn: the chosen one, or the tolerance where that does not apply.
    ExploreAxis Axis(TAnalysisType type) const;

    // The box's new text: a number is held to the range and rounded, as the window's box
    // keeps it; any other text leaves the value as it was (the box's text is then
    // BoxText() again once the field is left).
    void SetBoxText(ExploreBox box, const std::u16string& text);
    // One step of the box (direction +1 or -1), within its range.
    void StepBox(ExploreBox box, int direction);
    std::string BoxText(ExploreBox box) const;
    const ExploreBoxValue& Box(ExploreBox box) const { return boxes_[int(box)]; }

    void SetContinuityCorrection(bool on) { continuity_ = on; }
    void SetDesign(DesignChoice design) { survey_.Design = design; }
    void SetRelativeTolerance(bool on) { survey_.RelativeTolerance = on; }
    void SetTest(MeanTest test) { survey_.Test = test; }

    // Everything shown for these inputs: N follows the label's number until a number is
    // typed into its box.
    const WebExploreView& Refresh(const ExploreInputs& inputs);
    const WebExploreView& View() const { return view_; }

  private:
    StandardOptions Options(const ExploreInputs& inputs) const;

    std::array<ExploreBoxValue, kExploreBoxCount> boxes_;
    ExploreAxis axis_ = ExploreAxis::Tolerance;
    bool continuity_ = false;
    bool respondentsTyped_ = false;
    SurveyChoices survey_;
    WebExploreView view_;
};

} // namespace tallymere
