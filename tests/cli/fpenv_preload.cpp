// A library preloaded into the built program to change its floating-point setting before main.
//
// TALLYMERE_TEST_FPENV names the change, as a driver or plug-in loaded into the process would
// make it: x87-24, x87-53 (precision), x87-down, x87-up, x87-zero (x87 rounding alone),
// sse-down, sse-up, sse-zero (SSE rounding alone), sse-ftz (flush-to-zero and
// denormals-are-zero), down, up, zero (fesetround: both units), traps (invalid and
// division by zero unmasked in both units). Anything else changes nothing.
#include <cfenv>
#include <cstdlib>
#include <cstring>

#include <fpu_control.h>
#include <xmmintrin.h>

namespace {

void SetX87(unsigned clear, unsigned set) {
    fpu_control_t word;
    _FPU_GETCW(word);
    word = (word & ~clear) | set;
    _FPU_SETCW(word);
}

void SetSse(unsigned clear, unsigned set) {
    _mm_setcsr((_mm_getcsr() & ~clear) | set);
}

constexpr unsigned kX87Precision = _FPU_EXTENDED;
constexpr unsigned kX87Rounding = _FPU_RC_ZERO;
constexpr unsigned kSseRounding = 0x6000;

__attribute__((constructor)) void ChangeFloatingPointSetting() {
    const char* mode = std::getenv("TALLYMERE_TEST_FPENV");
    if (!mode)
        return;
    const auto is = [mode](const char* name) { return std::strcmp(mode, name) == 0; };
    if (is("x87-24"))
        SetX87(kX87Precision, _FPU_SINGLE);
    else if (is("x87-53"))
        SetX87(kX87Precision, _FPU_DOUBLE);
    else if (is("x87-down"))
        SetX87(kX87Rounding, _FPU_RC_DOWN);
    else if (is("x87-up"))
        SetX87(kX87Rounding, _FPU_RC_UP);
    else if (is("x87-zero"))
        SetX87(kX87Rounding, _FPU_RC_ZERO);
    else if (is("sse-down"))
        SetSse(kSseRounding, 0x2000);
    else if (is("sse-up"))
        SetSse(kSseRounding, 0x4000);
    else if (is("sse-zero"))
        SetSse(kSseRounding, 0x6000);
    else if (is("sse-ftz"))
        SetSse(0, 0x8040);
    else if (is("down"))
        std::fesetround(FE_DOWNWARD);
    else if (is("up"))
        std::fesetround(FE_UPWARD);
    else if (is("zero"))
        std::fesetround(FE_TOWARDZERO);
    else if (is("traps")) {
        SetX87(_FPU_MASK_IM | _FPU_MASK_ZM, 0);
        SetSse(0x0280, 0); // the invalid and division-by-zero masks
    }
}

} // namespace
