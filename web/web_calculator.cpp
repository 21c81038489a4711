// TWebCalculator: reads each change as the calculator window does and recomputes through the engine.
#include "web/web_calculator.h"

#include "engine/engine_error.h"
#include "engine/engine_listener.h"
#include "engine/number_text.h"
#include "report/report_lines.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#ifndef TALLYMERE_MAKER_SITE_URL
#error "TALLYMERE_MAKER_SITE_URL comes from the MakerSiteUrl build setting"
#endif

namespace tallymere {

namespace {

// Used for reading and for writing, so that what FieldFormat writes ParseFieldUnits can read.
constexpr char kSeparator = '.';
constexpr double kStepSize = 0.01; // the window's state.StepSize

// Writes what the engine reports during a run straight into the result. It holds a reference, so
// it must not outlive that result; Recompute makes a new one for each run, after clearing the old
// messages.
class CollectingListener : public EngineListener {
  public:
    explicit CollectingListener(WebResult& result) : result_(result) {}
    // The view is copied into a string of its own, since the engine's text need not last beyond
    // the call.
    void ShowMessage(std::string_view message) override {
        result_.Messages.emplace_back(message);
    }
    void PublishDiagnostics(double spread, double z, double tolerance) override {
        // Set together with the three figures, so a reader that tests it never takes figures left
        // from an earlier run for new ones.
        result_.HasFigures = true;
        result_.Spread = spread;
        result_.CriticalValue = z;
        result_.Tolerance = tolerance;
    }

  private:
    WebResult& result_;
};

// Widens char by char, so it is right for ASCII alone: a UTF-8 character of several bytes would
// fall apart into one unit for each byte.
std::u16string Units(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

// Takes a whole code point; Utf8 joins or replaces surrogates first. U+20AC takes the third branch
// and gives E2 82 AC: 2 from the top four bits, then 02 and 2C from the two groups of six.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-8 for messages; half a surrogate pair becomes U+FFFD.
std::string Utf8(const std::u16string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        const bool high = u >= 0xD800 && u <= 0xDBFF;
        const bool low = u >= 0xDC00 && u <= 0xDFFF;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The low half is then
            // skipped, or the next turn would take it for a lone one and add U+FFFD.
            AppendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            AppendUtf8(out, high || low ? char32_t(0xFFFD) : char32_t(u));
        }
    }
    return out;
}

// The float field's reading: characters outside ASCII can be part of no number.
std::optional<Extended> ParseFieldUnits(const std::u16string& text) {
    // Characters are replaced, not dropped or cut to a byte. Dropping one could join the digits
    // around it, and a bare cast would turn U+0131, a dotless i, into 0x31, the digit 1.
    std::string ascii;
    ascii.reserve(text.size());
    for (const char16_t c : text)
        ascii.push_back(c < 0x80 && c != 0x01 ? static_cast<char>(c) : '?');
    return ParseFloat(ascii, kSeparator);
}

Extended Limit(Extended x, Extended min, Extended max) {
    // Equal bounds mean no limit at all, not a single permitted value.
    if (min == max)
        return x;
    if (x < min)
        return min;
    return x <= max ? x : max;
}

// A field's bound, read from its decimal text: the same value on every type of Extended.
Extended Bound(const char* text) {
    // Dereferenced without a test, so the text must be a valid number; the callers pass literals.
    return *ParseFloat(text, kSeparator);
}

// Twelve significant digits hide the rounding noise of adding 0.01 in binary.
std::u16string FieldFormat(Extended value) {
    return Units(FormatFloat(value, ntGeneral, 12, 1, kSeparator));
}

} // namespace

std::string NotAFloatMessage(const std::u16string& text) {
    return "'" + Utf8(text) + "' is not a valid floating point value.";
}

// The fields and the engine's state are filled separately and must agree, as in 0.05 for Alpha in
// both and "70" percent against 0.7. The closing Recompute makes Result valid before the page has
// changed anything.
TWebCalculator::TWebCalculator() {
    // The window's final ranges and start-up values (its state's doubles, shown by the field).
    fields_[int(WebField::Alpha)] = {FieldFormat(0.05), Bound("0.001"), Bound("1")};
    fields_[int(WebField::Tolerance)] = {FieldFormat(0.3), Bound("0.01"), Bound("10000")};
    fields_[int(WebField::Mean)] = {
        FieldFormat(1.0), Bound("-2147483648"), Bound("2147483647")};
    fields_[int(WebField::StdDev)] = {FieldFormat(1.5), Bound("0.001"), Bound("2147483647")};
    fields_[int(WebField::Beta)] = {FieldFormat(0.2), Bound("0.001"), Bound("1")};
    fields_[int(WebField::Proportion)] = {FieldFormat(0.5), Bound("0.01"), Bound("0.99")};
    spins_[int(WebSpin::Population)] = {u"10000", 1, 1000000};
    spins_[int(WebSpin::Response)] = {u"70", 1, 100};
    state_.AnalysisType = atSingleMean;
    state_.Alpha = 0.05;
    state_.Beta = 0.2;
    state_.Tolerance = 0.3;
    state_.StdDev = 1.5;
    state_.Proportion = 0.5;
    state_.PopulationSize = 10000;
    state_.ResponseRate = 0.7;
    state_.OneTailed = false;
    state_.CorrectExtremeProportions = true;
    state_.Ready = true;
    Recompute();
}

// Two choices make four types: means and single give atSingleMean, neither gives
// atProportionDifference. The type is kept in analysis_ for CheckEnabled and the description, and
// in state_ for the engine, so both must change together.
void TWebCalculator::SetAnalysis(bool means, bool single) {
    means_ = means;
    single_ = single;
    if (single)
        analysis_ = means ? atSingleMean : atSingleProportion;
    else
        analysis_ = means ? atMeanDifference : atProportionDifference;
    state_.AnalysisType = analysis_;
    Recompute();
}

// Limits the value but leaves the text alone: "5" in Alpha reads as 1 and still shows 5. Nothing
// is returned when the text is no number.
std::optional<Extended> TWebCalculator::Read(WebField field) const {
    const Field& f = fields_[int(field)];
    const std::optional<Extended> parsed = ParseFieldUnits(f.Text);
    if (!parsed)
        return std::nullopt;
    return Limit(*parsed, f.Min, f.Max);
}

void TWebCalculator::Store(WebField field, Extended value) {
    // The engine's state holds doubles, so the extended value is narrowed here. Report reads the
    // fields again and keeps the full precision.
    const double d = static_cast<double>(value);
    switch (field) {
    case WebField::Alpha:
        state_.Alpha = d;
        break;
    case WebField::Tolerance:
        state_.Tolerance = d;
        break;
    case WebField::Mean:
        mean_ = d; // a relative tolerance of Explore's standard method is a fraction of it
        break;
    case WebField::StdDev:
        state_.StdDev = d;
        break;
    case WebField::Beta:
        state_.Beta = d;
        break;
    case WebField::Proportion:
        state_.Proportion = d;
        break;
    }
    Recompute();
}

// The text is kept even when it is refused, so FieldText returns what was typed and Report refuses
// it as well. The state and the result stay at the last value that could be read.
std::optional<std::string> TWebCalculator::SetFieldText(WebField field,
                                                        const std::u16string& text) {
    fields_[int(field)].Text = text;
    const std::optional<Extended> value = Read(field);
    if (!value)
        return NotAFloatMessage(text);
    Store(field, *value);
    return std::nullopt;
}

const std::u16string& TWebCalculator::FieldText(WebField field) const {
    return fields_[int(field)].Text;
}

// The value stored is the one shown, not the one passed in: 0.133456789012345 is shown, and so
// computed with, as 0.133456789012. Read cannot fail here, as the text was just written by
// FieldFormat.
void TWebCalculator::SetShownValue(WebField field, Extended value) {
    fields_[int(field)].Text = FieldFormat(value);
    // The window's change handler reads the new text back.
    Store(field, *Read(field));
}

// Starts from the limited value, not from the text: "5" in Alpha counts as 1, so a step down gives
// 0.99 and a step up changes nothing.
std::optional<std::string> TWebCalculator::StepField(WebField field, int direction) {
    const std::optional<Extended> value = Read(field);
    if (!value)
        return NotAFloatMessage(fields_[int(field)].Text);
    const Field& f = fields_[int(field)];
    // No tolerance on the bound: where the window's buttons stop, these stop.
    if (direction > 0) {
        const Extended up = *value + static_cast<Extended>(kStepSize);
        // A step that would pass the bound is not taken at all, rather than cut to it: Alpha at
        // 0.995 would reach 1.005 and stays at 0.995. Downwards, 0.01 stays because the step would
        // end below 0.001.
        if (!(f.Max < up))
            SetShownValue(field, up);
    } else {
        const Extended down = *value - static_cast<Extended>(kStepSize);
        if (!(f.Min > down))
            SetShownValue(field, down);
    }
    // Stopping at a bound is no error, so it gives no message either.
    return std::nullopt;
}

// An unreadable text, such as an empty one, counts as the minimum. A readable number outside the
// range is returned as it is; LeaveSpin and StepSpin bring it back.
std::int32_t TWebCalculator::SpinValue(WebSpin spin) const {
    const Spin& s = spins_[int(spin)];
    std::string latin1;
    latin1.reserve(s.Text.size());
    for (const char16_t c : s.Text)
        latin1.push_back(c <= 0xFF ? static_cast<char>(c) : '?');
    return ParseInteger(latin1).value_or(s.Min);
}

void TWebCalculator::SetSpinText(WebSpin spin, const std::u16string& text) {
    spins_[int(spin)].Text = text;
    const std::int32_t value = SpinValue(spin);
    // The response rate is typed in percent and computed with as a fraction: "70" is stored as
    // 0.7.
    if (spin == WebSpin::Population)
        state_.PopulationSize = value;
    else // the quotient in extended precision, stored as a double
        state_.ResponseRate = static_cast<double>(Extended(value) / 100);
    Recompute();
}

std::u16string TWebCalculator::SpinText(WebSpin spin) const {
    return spins_[int(spin)].Text;
}

void TWebCalculator::LeaveSpin(WebSpin spin) {
    const Spin& s = spins_[int(spin)];
    const std::int32_t value = SpinValue(spin);
    // "250" for the response becomes "100" and is computed again. An unreadable text already
    // counts as the minimum, which is in range, so it stays in the box unchanged.
    const std::int32_t held = std::clamp(value, s.Min, s.Max);
    if (held != value)
        SetSpinText(spin, Units(FormatInteger(held)));
}

void TWebCalculator::StepSpin(WebSpin spin, int direction) {
    const Spin& s = spins_[int(spin)];
    // Sixty-four bits, as a typed 2147483647 plus one would overflow an int32 before the clamp
    // could act.
    const std::int64_t next = std::int64_t{SpinValue(spin)} + (direction > 0 ? 1 : -1);
    const std::u16string text = Units(FormatInteger(std::clamp<std::int64_t>(next, s.Min, s.Max)));
    // At a bound the text comes out the same, and the computation is spared.
    if (text != s.Text)
        SetSpinText(spin, text);
}

// Extreme proportions and one-tailed are part of the engine's state, so they are copied there. The
// other checks are read from checks_ by Switches, which Recompute calls.
void TWebCalculator::SetCheck(WebCheck check, bool checked) {
    checks_[int(check)] = checked;
    state_.CorrectExtremeProportions = checks_[int(WebCheck::ExtremeProportions)];
    state_.OneTailed = checks_[int(WebCheck::OneTailed)];
    Recompute();
}

bool TWebCalculator::Checked(WebCheck check) const {
    return checks_[int(check)];
}

// The small-sample check applies to a single value, not a comparison, and extreme proportions to a
// single proportion. A disabled check keeps its tick.
bool TWebCalculator::CheckEnabled(WebCheck check) const {
    if (check == WebCheck::SmallSample)
        return single_;
    if (check == WebCheck::ExtremeProportions)
        return analysis_ == atSingleProportion;
    return true;
}

CorrectionSwitches TWebCalculator::Switches() const {
    CorrectionSwitches switches;
    // A tick on the disabled small-sample check must not correct a comparison. Masking it here,
    // not clearing it, brings it back into force when the user returns to a single value.
    switches.SmallSample = Checked(WebCheck::SmallSample) && CheckEnabled(WebCheck::SmallSample);
    switches.SmallPopulation = Checked(WebCheck::SmallPopulation);
    switches.NonResponse = Checked(WebCheck::NonResponse);
    return switches;
}

// Hands over the last values that could be read, not the texts, so a field holding an invalid text
// does not stop Explore.
ExploreInputs TWebCalculator::ForExplore() const {
    return {state_, Switches(), AnalysisDescriptionText(analysis_), mean_};
}

// Every change ends here. What the listener adds to or may leave unset is cleared first, or
// messages and figures of the previous run would show again; Shown is kept, as the engine may
// return no new text.
void TWebCalculator::Recompute() {
    const CorrectionSwitches switches = Switches();
    result_.Messages.clear();
    result_.Error.clear();
    result_.HasFigures = false;
    result_.Trace = SampleSizeTrace{};
    CollectingListener listener(result_);
    try {
        const std::optional<std::string> shown =
            DetermineSampleSize(state_, switches, result_.SampleSize, &listener, &result_.Trace);
        if (shown)
            result_.Shown = *shown;
    } catch (const EngineError& e) {
        // Messages gathered before the engine refused stay in the result beside the error.
        // Exceptions of other types pass on to the caller.
        result_.Error = e.Message();
        if (result_.Error.empty() || result_.Error.back() != '.')
            result_.Error += '.';
    }
}

std::optional<std::string> TWebCalculator::Report(const std::u16string& title,
                                                  const std::u16string& stylesheet,
                                                  const std::u16string& picture,
                                                  std::string& bytes) {
    // The values are read from the fields and not from state_, so an invalid text refuses the
    // report instead of printing the last good value. Until all of them are read, bytes is left
    // untouched.
    ReportLinesInputs in;
    in.ValuesMean = means_;
    in.ValuesDiff = !single_;
    // Only the fields the page shows are read, in the page's order.
    std::vector<std::pair<WebField, Extended*>> reads = {{WebField::Alpha, &in.Alpha},
                                                        {WebField::Tolerance, &in.Tolerance}};
    if (in.ValuesMean) {
        reads.push_back({WebField::Mean, &in.Mean});
        reads.push_back({WebField::StdDev, &in.StdDev});
    } else {
        reads.push_back({WebField::Proportion, &in.Proportion});
    }
    // Beta belongs to comparisons. With a single value its field is not read, so an invalid text
    // there does not stop the report.
    if (in.ValuesDiff)
        reads.push_back({WebField::Beta, &in.Beta});
    for (const auto& [field, target] : reads) {
        const std::optional<Extended> value = Read(field);
        if (!value)
            return NotAFloatMessage(fields_[int(field)].Text);
        *target = *value;
    }
    // The size is the one already computed and shown, not worked out anew for the report.
    in.SampleSizeText = Units(result_.Shown);
    in.AnalysisDescription = Units(AnalysisDescriptionText(analysis_));
    in.Title = title;
    in.StylesheetBoxEmpty = stylesheet.empty();
    in.ImageBoxEmpty = picture.empty();
    in.StylesheetFileName = stylesheet;
    in.PictureFileName = picture;
    in.PopulationSize = SpinValue(WebSpin::Population);
    // The report takes the percentage as typed, 70, where the engine's state holds 0.7.
    in.ResponseRate = SpinValue(WebSpin::Response);
    // The raw ticks go in, without the masking of Switches, so a disabled check can arrive here as
    // ticked.
    in.CorrSmallSampleSizes = Checked(WebCheck::SmallSample);
    in.OneTailedTest = Checked(WebCheck::OneTailed);
    in.CorrSmallPopulations = Checked(WebCheck::SmallPopulation);
    in.CorrNonResponse = Checked(WebCheck::NonResponse);
    in.CorrExtremeProportions = Checked(WebCheck::ExtremeProportions);
    in.MakerSiteUrl = Units(TALLYMERE_MAKER_SITE_URL);
    bytes = EncodeReportLines(BuildReportLines(in));
    return std::nullopt;
}

} // namespace tallymere
