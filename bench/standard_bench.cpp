// Sweeps and inverse questions: 100,000 sweep rows through tallymere-cli's loop, 100,000 tolerance
// solves.
#include "cli/sweep.h"
#include "engine/inverse.h"

#include <benchmark/benchmark.h>

#include <string>
#include <variant>

using namespace tallymere;
using namespace tallymere::cli;

namespace {

// Counts the bytes written and drops them.
class CountingSink : public TextSink {
  public:
    bool Write(std::string_view text) override {
        bytes_ += text.size();
        return true;
    }
    std::size_t bytes_ = 0;
};

struct SweepRun {
    const char* sweep;
    SizeMethod method;
    SolveFor solve;
    TAnalysisType analysis;
};

// 0.01 + i 1e-6 for i = 0..99,999 and sizes 1..100,000: 100,000 rows each.
const SweepRun kSweeps[] = {
    {"tolerance=0.01:0.109999:0.000001", SizeMethod::Program, SolveFor::None, atSingleMean},
    {"tolerance=0.01:0.109999:0.000001",
     SizeMethod::Standard,
     SolveFor::None,
     atProportionDifference},
    {"sample-size=1:100000:1", SizeMethod::Program, SolveFor::Tolerance, atSingleMean},
    {"sample-size=1:100000:1", SizeMethod::Standard, SolveFor::Tolerance, atProportionDifference},
};

void BM_Sweep(benchmark::State& state) {
    const SweepRun& run = kSweeps[state.range(0)];
    MethodChoice choice;
    choice.Method = run.method;
    choice.Solve = run.solve;
    Scenario scenario; // the window's start-up values, in a population no solve reaches
    scenario.Analysis = run.analysis;
    scenario.Population = 1000000;
    const auto parsed = ParseSweep(run.sweep, choice);
    const SweepSpec& sweep = std::get<SweepSpec>(parsed);
    for (auto _ : state) {
        CountingSink out, err;
        RunSweep(sweep, scenario, choice, out, err);
        benchmark::DoNotOptimize(out.bytes_);
    }
    state.SetItemsProcessed(state.iterations() * (sweep.Steps + 1));
    state.SetLabel(std::string(SizeMethodName(run.method)) + " " + run.sweep);
}
BENCHMARK(BM_Sweep)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// 100,000 tolerance solves in the engine, sizes 1..100,000, with the window's start-up
// corrections (small sample and small population) for the program's method, in a population
// that bounds none of them.
void BM_ToleranceSolves(benchmark::State& state) {
    const SizeMethod method = state.range(0) ? SizeMethod::Standard : SizeMethod::Program;
    SampleSizeInputs in;
    in.AnalysisType = state.range(0) ? atProportionDifference : atSingleMean;
    in.Alpha = 0.05;
    in.Beta = 0.2;
    in.StdDev = 1.5;
    in.Proportion = 0.5;
    in.PopulationSize = 1000000;
    in.ResponseRate = 0.7;
    const CorrectionSwitches switches{!state.range(0), true, false};
    const StandardOptions options{1, true};
    for (auto _ : state) {
        double sum = 0;
        for (int n = 1; n <= 100000; ++n)
            sum += SolveTolerance(method, in, switches, options, n).value_or(0);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
    state.SetLabel(SizeMethodName(method));
}
BENCHMARK(BM_ToleranceSolves)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

} // namespace
