// Prints every figure the engine and the number text give for random scenarios, to compare two builds.
//
// Usage: tallymere_engine_figures COUNT [SEED]. One line per scenario: the inputs, the base
// size, the diagnostics, each correction's size, the label or the error, and the number
// reader's and formatter's answers for the scenario's field texts, all reals in hexadecimal.
// The same seed gives the same scenarios on every processor, so that the output of a
// software-extended or aarch64 build can be compared byte for byte with the x87 build's.
#include "engine/engine_error.h"
#include "engine/extended.h"
#include "engine/number_text.h"
#include "engine/sample_size.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace tallymere;

namespace {

// A generator of its own, so that the scenarios do not depend on a library's.
class Draw {
  public:
    explicit Draw(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return state_ >> 16;
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
    // A typed figure: up to `digits` significant digits, scaled by 10^-scale.
    std::string Figure(int whole, int decimals) {
        std::string t = std::to_string(Below(whole));
        if (decimals > 0) {
            t += '.';
            for (int i = 0; i < decimals; ++i)
                t += static_cast<char>('0' + Below(10));
        }
        return t;
    }

  private:
    std::uint64_t state_;
};

struct Printer : EngineListener {
    std::string line;
    void ShowMessage(std::string_view message) override {
        line += " msg=";
        line.append(message);
    }
    void PublishDiagnostics(double spread, double z, double tolerance) override {
        Real("spread", spread);
        Real("z", z);
        Real("tol", tolerance);
    }
    void Real(const char* name, double value) {
        char buf[64];
        std::snprintf(buf, sizeof buf, " %s=%a", name, value);
        line += buf;
    }
    void Text(const char* name, const std::string& text) {
        line += ' ';
        line += name;
        line += '=';
        line += text;
    }
};

// The field's text read as the window reads it, and shown back in every format.
double ReadField(Printer& p, const char* name, const std::string& text) {
    p.Text(name, text);
    const std::optional<Extended> value = ParseFloat(text, '.');
    if (!value) {
        p.Text("unread", text);
        return 0;
    }
    p.Text("g", FormatFloat(*value, ntGeneral, 18, 0, '.'));
    p.Text("e", FormatFloat(*value, ntExponent, 15, 2, '.'));
    p.Text("f", FormatFloat(*value, ntFixed, 18, 4, '.'));
    return static_cast<double>(*value);
}

void Scenario(Draw& draw, Printer& p) {
    SampleSizeInputs in;
    in.AnalysisType = static_cast<TAnalysisType>(draw.Below(4));
    p.line = std::to_string(in.AnalysisType);
    in.Alpha = ReadField(p, "alpha", draw.Figure(1, 1 + draw.Below(4)));
    in.Beta = ReadField(p, "beta", draw.Figure(1, 1 + draw.Below(4)));
    // One draw per statement: the order in which a call's arguments are evaluated differs
    // between compilers, and with it the scenarios.
    const int toleranceWhole = draw.Below(3) == 0 ? 20 : 1;
    in.Tolerance = ReadField(p, "tolerance", draw.Figure(toleranceWhole, 1 + draw.Below(5)));
    const int sdWhole = draw.Below(2) ? 10 : 1000;
    in.StdDev = ReadField(p, "sd", draw.Figure(sdWhole, draw.Below(6)));
    in.Proportion = ReadField(p, "proportion", draw.Figure(1, 1 + draw.Below(3)));
    in.OneTailed = draw.Below(2);
    in.CorrectExtremeProportions = draw.Below(2);
    in.PopulationSize = draw.Below(3) == 0 ? draw.Below(2000) : draw.Below(100000000);
    in.ResponseRate = static_cast<double>(Extended(1 + draw.Below(100)) / 100);
    in.Ready = true;
    CorrectionSwitches switches;
    switches.SmallSample = draw.Below(2);
    switches.SmallPopulation = draw.Below(2);
    switches.NonResponse = draw.Below(2);
    p.line += " switches=" + std::to_string(switches.SmallSample) +
              std::to_string(switches.SmallPopulation) + std::to_string(switches.NonResponse);
    double size = 0;
    SampleSizeTrace trace;
    try {
        const std::optional<std::string> label = DetermineSampleSize(in, switches, size, &p, &trace);
        p.Text("label", label.value_or("none"));
    } catch (const EngineError& e) {
        p.Text("error", e.what());
    }
    p.Real("size", size);
    p.Real("base", trace.BaseSize);
    for (int i = 0; i < trace.StepCount; ++i)
        p.Real(SizeStepName(trace.Steps[i].Kind), trace.Steps[i].Size);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s COUNT [SEED]\n", argv[0]);
        return 2;
    }
    const long count = std::strtol(argv[1], nullptr, 10);
    Draw draw(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1);
    Printer p;
    for (long i = 0; i < count; ++i) {
        Scenario(draw, p);
        std::puts(p.line.c_str());
    }
    return 0;
}
