// TWebCalculator: the calculator window's fields, state and result for the web page, without Qt.
#pragma once

#include "engine/analysis_type.h"
#include "engine/extended.h"
#include "engine/sample_size.h"
#include "explore/explore_inputs.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tallymere {

// The float fields, in the window's tab order.
enum class WebField : std::uint8_t { Alpha, Tolerance, Mean, StdDev, Beta, Proportion };
inline constexpr int kWebFieldCount = 6;

// The two integer spin fields.
enum class WebSpin : std::uint8_t { Population, Response };

// The five check boxes, in the window's tab order.
enum class WebCheck : std::uint8_t {
    SmallSample,
    SmallPopulation,
    NonResponse,
    ExtremeProportions,
    OneTailed
};

// What one computation gave: the label's text and everything the command line's JSON shows.
struct WebResult {
    std::string Shown; // the result label's text, kept from before when nothing new was shown
    double SampleSize = 0;
    SampleSizeTrace Trace;
    bool HasFigures = false; // the base formula published the three values below
    double Spread = 0;
    double CriticalValue = 0;
    double Tolerance = 0;
    std::vector<std::string> Messages; // what the window would show in message boxes
    std::string Error;                 // an error the window's guard would show, with its period
};

// The window's controller without its widgets: texts come in as a text box holds them
// (UTF-16), each change is read exactly as the window reads it and the size recomputed.
class TWebCalculator {
  public:
    TWebCalculator(); // the window after start-up

    void SetAnalysis(bool means, bool single);
    TAnalysisType AnalysisType() const { return analysis_; }

    // The field's new text. A text that is not a real leaves the state and the result as
    // they were and returns the window's message ("'x' is not a valid floating point
    // value."); otherwise the value, held to the field's range, goes to the state, the
    // size is recomputed and nothing is returned.
    std::optional<std::string> SetFieldText(WebField field, const std::u16string& text);
    // The text the field shows: its start-up text, or what a step wrote.
    const std::u16string& FieldText(WebField field) const;
    // One step of the field's up/down button (direction +1 or -1) within its range; returns
    // the window's message when the field's text is not a real.
    std::optional<std::string> StepField(WebField field, int direction);

    // The spin field's new text: a text that is no whole number reads as the field's lower
    // bound, as in the window. Leaving the field brings its text into range (SpinText).
    void SetSpinText(WebSpin spin, const std::u16string& text);
    std::u16string SpinText(WebSpin spin) const;
    void LeaveSpin(WebSpin spin);
    void StepSpin(WebSpin spin, int direction);

    void SetCheck(WebCheck check, bool checked);
    bool Checked(WebCheck check) const;
    // A check box the type of analysis disables (small sample, extreme proportions).
    bool CheckEnabled(WebCheck check) const;

    const WebResult& Result() const { return result_; }

    // What Explore computes from: the inputs the size was last computed from, the
    // switched-on corrections, the type of analysis as the report names it, and the mean.
    ExploreInputs ForExplore() const;

    // The report page's bytes for the window's current inputs, or the message of the first
    // shown field whose text is not a real (then nothing is built).
    std::optional<std::string> Report(const std::u16string& title,
                                      const std::u16string& stylesheet,
                                      const std::u16string& picture,
                                      std::string& bytes);

  private:
    struct Field {
        std::u16string Text;
        Extended Min;
        Extended Max;
    };
    struct Spin {
        std::u16string Text;
        std::int32_t Min;
        std::int32_t Max;
    };

    std::optional<Extended> Read(WebField field) const;
    std::int32_t SpinValue(WebSpin spin) const;
    void Store(WebField field, Extended value);
    void SetShownValue(WebField field, Extended value);
    void Recompute();
    CorrectionSwitches Switches() const;

    std::array<Field, kWebFieldCount> fields_;
    std::array<Spin, 2> spins_;
    std::array<bool, 5> checks_{true, true, false, true, false};
    TAnalysisType analysis_ = atSingleMean;
    bool means_ = true;
    bool single_ = true;
    SampleSizeInputs state_;
    double mean_ = 1.0; // takes part in no formula of the calculator's
    WebResult result_;
};

// The message for a float field's text that is not a real, as the window's box shows it.
std::string NotAFloatMessage(const std::u16string& text);

} // namespace tallymere
