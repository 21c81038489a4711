// The software extended real beside the x87 unit: each operation the engine and the number text use.
#include "engine/extended.h"
#include "engine/soft_extended.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdlib>
#include <string>

using namespace tallymere;

namespace {

// Each operation is timed on the x87 unit's long double and on SoftExtended, under names that
// differ only after the slash, so the pairs can be compared directly. One template serves the
// arithmetic for both types; square root, reading and writing have a function for each side,
// because the calls differ. Results go through DoNotOptimize so that the work is not dropped as
// unused.
template <typename Real> void BM_Arithmetic(benchmark::State& state) {
    Real a = 0.3L, b = 1.13L, c = 7.7L;
    for (auto _ : state) {
        // Every step below depends on a, so hiding its value forces the whole expression to be
        // worked out again, although b and c stay known.
        benchmark::DoNotOptimize(a);
        const Real v = (b * a + c) / (a + 1) - a;
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_Arithmetic<long double>)->Name("four_operations/x87");
BENCHMARK(BM_Arithmetic<SoftExtended>)->Name("four_operations/software");

void BM_SquareRootX87(benchmark::State& state) {
    long double a = 96.04L;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(std::sqrt(a));
    }
}
BENCHMARK(BM_SquareRootX87)->Name("square_root/x87");

void BM_SquareRootSoft(benchmark::State& state) {
    SoftExtended a = 96.04L;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(SquareRoot(a));
    }
}
BENCHMARK(BM_SquareRootSoft)->Name("square_root/software");

void BM_ReadX87(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(std::strtold("0.0512", nullptr));
}
BENCHMARK(BM_ReadX87)->Name("read_0.0512/x87");

void BM_ReadSoft(benchmark::State& state) {
    // Built outside the loop, so that only the conversion is timed.
    const std::string text = "0.0512";
    for (auto _ : state)
        benchmark::DoNotOptimize(SoftFromDecimal(text));
}
BENCHMARK(BM_ReadSoft)->Name("read_0.0512/software");

void BM_WriteX87(benchmark::State& state) {
    long double x = 0.0512L;
    char buf[64];
    for (auto _ : state) {
        benchmark::DoNotOptimize(x);
        // The precision counts digits after the point: 17 and the one before it make the 18 of the
        // benchmark's name.
        benchmark::DoNotOptimize(
            std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 17).ptr);
    }
}
BENCHMARK(BM_WriteX87)->Name("write_18_digits/x87");

void BM_WriteSoft(benchmark::State& state) {
    const SoftExtended x = 0.0512L;
    for (auto _ : state)
        benchmark::DoNotOptimize(SoftScientific18(x));
}
BENCHMARK(BM_WriteSoft)->Name("write_18_digits/software");

} // namespace
