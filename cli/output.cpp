// Writes a single result as text, JSON or CSV; numbers only through to_chars and the engine.
#include "cli/output.h"

#include "cli/csv.h"

#include <charconv>
#include <cmath>

namespace tallymere::cli {
namespace {

// FormatCalculation prints Shown by itself for text, while Json and Csv add the base size, three
// diagnostics and the steps from the trace. When the engine published no figures, Json writes null
// for each and Csv leaves the fields empty. AppendDouble17 converts the numbers here and in the
// method results, so both print doubles alike.
void AppendJsonNumber(std::string& out, double value) {
    if (std::isfinite(value))
        AppendDouble17(out, value);
    else
        out += "null"; // JSON has no infinities
}

// The member pointer picks which diagnostic to write. The key is inserted unescaped, so it must be
// plain text.
void AppendJsonFigure(std::string& out,
                      std::string_view key,
                      const Calculation& c,
                      double Diagnostics::*field) {
    out += ",\"";
    out.append(key);
    out += "\":";
    if (c.Figures)
        AppendJsonNumber(out, (*c.Figures).*field);
    else
        out += "null";
}

std::string Json(const Calculation& c) {
    std::string out = "{\"sample_size\":";
    // Inserted without quotes, so Shown has to be valid as a JSON number.
    out += c.Shown;
    out += ",\"base_size\":";
    AppendJsonNumber(out, c.Trace.BaseSize);
    AppendJsonFigure(out, "critical_value", c, &Diagnostics::CriticalValue);
    AppendJsonFigure(out, "spread", c, &Diagnostics::Spread);
    AppendJsonFigure(out, "tolerance", c, &Diagnostics::Tolerance);
    out += ",\"steps\":[";
    for (int i = 0; i < c.Trace.StepCount; ++i) {
        const SampleSizeTrace::Step& step = c.Trace.Steps[i];
        if (i > 0)
            out += ',';
        out += "{\"name\":\"";
        out += SizeStepName(step.Kind); // plain ASCII words, nothing to escape
        out += "\",\"size\":";
        AppendJsonNumber(out, step.Size);
        out += '}';
    }
    out += "]}\n";
    return out;
}

std::string Csv(const Calculation& c) {
    std::string out = "sample_size,base_size,critical_value,spread,tolerance,steps\n";
    out += c.Shown;
    out += ',';
    AppendDouble17(out, c.Trace.BaseSize);
    for (double Diagnostics::*field :
         {&Diagnostics::CriticalValue, &Diagnostics::Spread, &Diagnostics::Tolerance}) {
        // The comma comes before the test, so missing figures still leave six fields under the six
        // names.
        out += ',';
        if (c.Figures)
            AppendDouble17(out, (*c.Figures).*field);
    }
    std::string steps;
    for (int i = 0; i < c.Trace.StepCount; ++i) {
        if (i > 0)
            steps += ';';
        steps += SizeStepName(c.Trace.Steps[i].Kind);
        steps += '=';
        AppendDouble17(steps, c.Trace.Steps[i].Size);
    }
    out += ',';
    AppendCsvField(out, steps);
    out += '\n';
    return out;
}

} // namespace

// Seventeen digits expose the stored value: 0.1 is written as 0.10000000000000001. The longest
// result, with sign and three-digit exponent, has 24 characters, so the buffer suffices and the
// error code is not examined.
void AppendDouble17(std::string& out, double value) {
    char buf[32];
    const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 17);
    out.append(buf, result.ptr);
}

std::string FormatCalculation(const Calculation& c, OutputFormat format) {
    switch (format) {
    case OutputFormat::Text:
        return c.Shown + '\n';
    case OutputFormat::Json:
        return Json(c);
    case OutputFormat::Csv:
        return Csv(c);
    }
    return {};
}

} // namespace tallymere::cli
