// The WebAssembly module's interface: the page's calculator, its result and its report, through embind.
#include "web/web_calculator.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>

namespace {

using emscripten::val;
using tallymere::TWebCalculator;
using tallymere::WebCheck;
using tallymere::WebField;
using tallymere::WebSpin;

val OptionalMessage(const std::optional<std::string>& message) {
    return message ? val(*message) : val::null();
}

val SetField(TWebCalculator& c, int field, const std::u16string& text) {
    return OptionalMessage(c.SetFieldText(WebField(field), text));
}

val StepField(TWebCalculator& c, int field, int direction) {
    return OptionalMessage(c.StepField(WebField(field), direction));
}

std::u16string FieldText(const TWebCalculator& c, int field) {
    return c.FieldText(WebField(field));
}

void SetSpin(TWebCalculator& c, int spin, const std::u16string& text) {
    c.SetSpinText(WebSpin(spin), text);
}

std::u16string SpinText(const TWebCalculator& c, int spin) {
    return c.SpinText(WebSpin(spin));
}

void LeaveSpin(TWebCalculator& c, int spin) {
    c.LeaveSpin(WebSpin(spin));
}

void StepSpin(TWebCalculator& c, int spin, int direction) {
    c.StepSpin(WebSpin(spin), direction);
}

void SetCheck(TWebCalculator& c, int check, bool on) {
    c.SetCheck(WebCheck(check), on);
}

bool CheckEnabled(const TWebCalculator& c, int check) {
    return c.CheckEnabled(WebCheck(check));
}

// Everything the command line's JSON holds, and the messages the window would show.
val Result(const TWebCalculator& c) {
    const tallymere::WebResult& r = c.Result();
    val out = val::object();
    out.set("shown", r.Shown);
    out.set("sampleSize", r.SampleSize);
    out.set("baseSize", r.Trace.BaseSize);
    out.set("criticalValue", r.HasFigures ? val(r.CriticalValue) : val::null());
    out.set("spread", r.HasFigures ? val(r.Spread) : val::null());
    out.set("tolerance", r.HasFigures ? val(r.Tolerance) : val::null());
    val steps = val::array();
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
    if (const auto message = c.Report(title, stylesheet, picture, bytes)) {
        out.set("error", *message);
        return out;
    }
    const val view(emscripten::typed_memory_view(bytes.size(),
                                                 reinterpret_cast<const unsigned char*>(bytes.data())));
    out.set("bytes", val::global("Uint8Array").new_(view)); // a copy: bytes dies here
    return out;
}

} // namespace

EMSCRIPTEN_BINDINGS(tallymere) {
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
        .function("checkEnabled", &CheckEnabled)
        .function("result", &Result)
        .function("report", &Report);
}
