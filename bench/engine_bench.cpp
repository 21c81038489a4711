// One whole recomputation per analysis, with and without the diagnostic texts.
#include "engine/number_text.h"
#include "engine/sample_size.h"
#include "startup_inputs.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace tallymere;

namespace {

// Formats the three values as the window's listener does.
struct FormattingListener : EngineListener {
    std::string var, conf, tol;
    void ShowMessage(std::string_view) override {}
    void PublishDiagnostics(double spread, double z, double tolerance) override {
        var = FormatDiagnostic(spread);
        conf = FormatDiagnostic(z);
        tol = FormatDiagnostic(tolerance);
    }
};

void Compute(benchmark::State& state, bool withListener) {
    // The benchmark's argument is the enumerator's own value.
    const auto type = static_cast<TAnalysisType>(state.range(0));
    SampleSizeInputs in = tallymere::test::StartUpInputs(type);
    // The first correction is switched on for the single-group analyses only; the other two are on
    // for all.
    const CorrectionSwitches sw{type == atSingleMean || type == atSingleProportion, true, true};
    FormattingListener listener;
    double size = 0;
    for (auto _ : state) {
        // Makes the inputs look changed on each pass, so the compiler cannot compute the size once
        // and reuse it.
        benchmark::DoNotOptimize(in);
        // The null listener is the only difference between the two benchmarks, so the gap between
        // their times is the cost of the diagnostic texts.
        auto shown = DetermineSampleSize(in, sw, size, withListener ? &listener : nullptr);
        benchmark::DoNotOptimize(shown);
    }
}

void BM_WithDiagnostics(benchmark::State& state) {
    Compute(state, true);
}
void BM_WithoutListener(benchmark::State& state) {
    Compute(state, false);
}

// Covers each integer from first to last, both included.
BENCHMARK(BM_WithDiagnostics)->DenseRange(atSingleMean, atProportionDifference);
BENCHMARK(BM_WithoutListener)->DenseRange(atSingleMean, atProportionDifference);

} // namespace
