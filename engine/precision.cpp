// Sets the floating-point units for a computation, checks that the setting took, puts it back.
#include "engine/precision.h"

#include <cfenv>
#include <string>

#if defined(__i386__) || defined(__x86_64__)
#include <fpu_control.h>
#if defined(__SSE__)
#include <xmmintrin.h>
#define TALLYMERE_HAS_MXCSR 1
#endif
#endif

namespace tallymere {
namespace {

#if defined(__i386__) || defined(__x86_64__)

// The x87 control word: exception masks in bits 0-5, precision in 8-9, rounding in 10-11.
constexpr std::uint16_t kX87Masks = 0x3f;
constexpr std::uint16_t kX87Precision = _FPU_EXTENDED; // both precision bits
constexpr std::uint16_t kX87Rounding = _FPU_RC_ZERO;   // both rounding bits

std::uint16_t ReadX87() {
    fpu_control_t word;
    _FPU_GETCW(word);
    return static_cast<std::uint16_t>(word);
}

void WriteX87(std::uint16_t value) {
    fpu_control_t word = value;
    _FPU_SETCW(word);
}

X87ControlWordAccess g_x87{ReadX87, WriteX87};

std::uint16_t WantedX87(std::uint16_t word) {
    return static_cast<std::uint16_t>((word & ~(kX87Precision | kX87Rounding)) | _FPU_EXTENDED |
                                      _FPU_RC_NEAREST | kX87Masks);
}

// 1 + 2^-63 is exact with a 64-bit significand and rounds back to 1 with 53 bits or fewer.
// The x87 unit serves long double whatever type the engine's Extended is, so the check is
// made on long double. The operands are read through volatile so that the sum is formed at
// run time, under the control word in force.
bool X87HasExtendedPrecision() {
    volatile long double one = 1.0L;
    volatile long double lastBit = 0x1p-63L;
    volatile long double sum = one + lastBit;
    return sum != one;
}

// Three quarters of a unit in the last place goes up to the next number from 1 and down to
// the next from -1 only when rounding to nearest.
bool X87RoundsToNearest() {
    volatile long double one = 1.0L;
    volatile long double part = 0x3p-65L;
    volatile long double up = one + part;
    volatile long double down = -one - part;
    return up == 1.0L + 0x1p-63L && down == -1.0L - 0x1p-63L;
}

#endif

#if defined(TALLYMERE_HAS_MXCSR)

// MXCSR: flags in bits 0-5, denormals-are-zero 6, masks 7-12, rounding 13-14, flush-to-zero 15.
constexpr std::uint32_t kSseDenormalsAreZero = 0x0040;
constexpr std::uint32_t kSseMasks = 0x1f80;
constexpr std::uint32_t kSseRounding = 0x6000;
constexpr std::uint32_t kSseFlushToZero = 0x8000;

std::uint32_t ReadSse() {
    return _mm_getcsr();
}

void WriteSse(std::uint32_t value) {
    _mm_setcsr(value);
}

SseControlAccess g_sse{ReadSse, WriteSse};

std::uint32_t WantedSse(std::uint32_t word) {
    return (word & ~(kSseDenormalsAreZero | kSseRounding | kSseFlushToZero)) | kSseMasks;
}

#elif defined(__aarch64__)

// FPCR: trap enables in bits 8-12 and 15, FZ16 19, rounding 22-23, flush-to-zero 24.
constexpr std::uint64_t kFpcrTraps = 0x9f00;
constexpr std::uint64_t kFpcrClear = kFpcrTraps | (1u << 19) | (3u << 22) | (1u << 24);

std::uint64_t ReadFpcr() {
    std::uint64_t value;
    asm volatile("mrs %0, fpcr" : "=r"(value));
    return value;
}

void WriteFpcr(std::uint64_t value) {
    asm volatile("msr fpcr, %0" : : "r"(value));
}

#endif

// The same test in double, which SSE (or the only unit elsewhere) computes.
bool DoubleRoundsToNearest() {
    volatile double one = 1.0;
    volatile double part = 0x3p-54;
    volatile double up = one + part;
    volatile double down = -one - part;
    return up == 1.0 + 0x1p-52 && down == -1.0 - 0x1p-52;
}

// A subnormal result stays (no flush to zero), and a subnormal operand counts (no
// denormals-are-zero).
bool DoubleKeepsSubnormals() {
    volatile double smallestNormal = 0x1p-1022;
    volatile double half = 0.5;
    volatile double subnormal = 0x1p-1074;
    volatile double halved = smallestNormal * half;
    volatile double doubled = subnormal + subnormal;
    return halved != 0 && doubled == 0x1p-1073;
}

} // namespace

FloatingPointEnvironment::FloatingPointEnvironment() {
    bool traps = false;
#if defined(__i386__) || defined(__x86_64__)
    savedX87_ = g_x87.Read();
    const std::uint16_t x87 = WantedX87(static_cast<std::uint16_t>(savedX87_));
    traps = (savedX87_ & kX87Masks) != kX87Masks;
#endif
#if defined(TALLYMERE_HAS_MXCSR)
    savedSse_ = g_sse.Read();
    const std::uint32_t sse = WantedSse(savedSse_);
    traps = traps || (savedSse_ & kSseMasks) != kSseMasks;
#elif defined(__aarch64__)
    const std::uint64_t fpcr = ReadFpcr();
    savedSse_ = static_cast<std::uint32_t>(fpcr);
    traps = (fpcr & kFpcrTraps) != 0;
#else
    savedRounding_ = std::fegetround();
#endif
    // Flags raised before are the caller's; only those raised inside are dropped at the end.
    if (traps)
        trappedFlags_ = std::fetestexcept(FE_ALL_EXCEPT);
#if defined(__i386__) || defined(__x86_64__)
    changedX87_ = x87 != savedX87_;
    if (changedX87_)
        g_x87.Write(x87);
#endif
#if defined(TALLYMERE_HAS_MXCSR)
    changedSse_ = sse != savedSse_;
    if (changedSse_)
        g_sse.Write(sse);
#elif defined(__aarch64__)
    changedSse_ = (fpcr & kFpcrClear) != 0;
    if (changedSse_)
        WriteFpcr(fpcr & ~kFpcrClear);
#else
    changedSse_ = savedRounding_ != FE_TONEAREST;
    if (changedSse_)
        std::fesetround(FE_TONEAREST);
#endif
}

FloatingPointEnvironment::~FloatingPointEnvironment() {
    if (trappedFlags_ >= 0)
        std::feclearexcept(FE_ALL_EXCEPT & ~trappedFlags_);
#if defined(__i386__) || defined(__x86_64__)
    if (changedX87_)
        g_x87.Write(static_cast<std::uint16_t>(savedX87_));
#endif
    if (!changedSse_)
        return;
#if defined(TALLYMERE_HAS_MXCSR)
    g_sse.Write(savedSse_);
#elif defined(__aarch64__)
    WriteFpcr((ReadFpcr() & ~kFpcrClear) | (savedSse_ & kFpcrClear));
#else
    std::fesetround(savedRounding_);
#endif
}

std::string_view FloatingPointEnvironment::Refusal() {
#if defined(__i386__) || defined(__x86_64__)
    if (!X87HasExtendedPrecision())
        return kNoExtendedPrecisionMessage;
    if (!X87RoundsToNearest())
        return kNoNearestRoundingMessage;
#endif
    if (!DoubleRoundsToNearest() || !DoubleKeepsSubnormals())
        return kNoNearestRoundingMessage;
    return {};
}

ExtendedPrecisionGuard::ExtendedPrecisionGuard() {
    // The environment member is destroyed on the throw, which puts the caller's setting back.
    if (const std::string_view refusal = FloatingPointEnvironment::Refusal(); !refusal.empty())
        throw PrecisionRefusal(std::string(refusal));
}

#if defined(__i386__) || defined(__x86_64__)
X87ControlWordAccess ReplaceX87ControlWordAccess(X87ControlWordAccess access) {
    const X87ControlWordAccess previous = g_x87;
    g_x87 = access;
    return previous;
}
#endif

#if defined(TALLYMERE_HAS_MXCSR)
SseControlAccess ReplaceSseControlAccess(SseControlAccess access) {
    const SseControlAccess previous = g_sse;
    g_sse = access;
    return previous;
}
#endif

} // namespace tallymere
