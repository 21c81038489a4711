// Corrections of the base size; whole-number results are held as doubles.
#include "engine/corrections.h"

#include "engine/engine_error.h"
#include "engine/extended.h"

#include <cmath>

namespace tallymere {
namespace {

[[noreturn, gnu::cold, gnu::noinline]] void ThrowDivisionByZero(Extended numerator) {
    if (numerator == 0 || IsNan(numerator))
        throw EngineError("Invalid floating point operation");
    throw EngineError("Floating point division by zero");
}

// The x87 unit would trap these with the error texts the user knows.
inline Extended Divide(Extended numerator, Extended denominator) {
    if (denominator == 0) [[unlikely]]
        ThrowDivisionByZero(numerator);
    return numerator / denominator;
}

// Ceiling of the extended value, as a double; +0.0 keeps -0 from showing a sign.
double CeilingToDouble(Extended v) {
    return static_cast<double>(Ceiling(v)) + 0.0;
}

} // namespace

double KupperHafnerCorrection(double n) {
    const Extended k = RoundHalfEven(n);
    Extended v;
    if (k >= 1 && k <= 9)
        v = 1.5L * n + 4.5L;
    else if (k >= 10 && k <= 110)
        v = 1.13L * n + 7.7L;
    else if (k >= 111 && k <= 1000)
        v = 0.968L * n + 31.76L;
    else
        return n;
    return CeilingToDouble(v);
}

double SmallPopulationCorrection(double n, std::int32_t populationSize) {
    const Extended a = Divide(n, populationSize);
    const Extended b = a + 1;
    const Extended c = Divide(n, b);
    return CeilingToDouble(c);
}

double NonResponseCorrection(double n, double responseRate) {
    return CeilingToDouble(Divide(n, responseRate));
}

} // namespace tallymere
