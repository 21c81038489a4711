// Sets the x87 control word for a computation and checks that the setting took.
#include "engine/precision.h"

#include "engine/engine_error.h"

#include <string>

#if defined(__i386__) || defined(__x86_64__)
#include <fpu_control.h>

namespace tallymere {
namespace {

constexpr std::uint16_t kPrecisionMask = _FPU_EXTENDED; // both precision bits
constexpr std::uint16_t kRoundingMask = _FPU_RC_ZERO;   // both rounding bits

std::uint16_t ReadHardware() {
    fpu_control_t word;
    _FPU_GETCW(word);
    return static_cast<std::uint16_t>(word);
}

void WriteHardware(std::uint16_t value) {
    fpu_control_t word = value;
    _FPU_SETCW(word);
}

X87ControlWordAccess g_access{ReadHardware, WriteHardware};

// 1 + 2^-63 is exact with a 64-bit significand and rounds back to 1 with 53
// bits or fewer. The operands are read through volatile so that the sum is
// formed at run time, under the control word in force.
// The x87 unit is checked even where the engine computes in software.
bool ComputesInExtendedPrecision() {
    volatile long double one = 1.0L;
    volatile long double lastBit = 0x1p-63L;
    volatile long double sum = one + lastBit;
    return sum != one;
}

} // namespace

ExtendedPrecisionGuard::ExtendedPrecisionGuard() : saved_(g_access.Read()) {
    const std::uint16_t wanted = static_cast<std::uint16_t>(
        (saved_ & ~(kPrecisionMask | kRoundingMask)) | _FPU_EXTENDED | _FPU_RC_NEAREST);
    changed_ = wanted != saved_;
    if (changed_)
        g_access.Write(wanted);
    if (!ComputesInExtendedPrecision()) {
        if (changed_)
            g_access.Write(saved_);
        throw EngineError(std::string(kNoExtendedPrecisionMessage));
    }
}

ExtendedPrecisionGuard::~ExtendedPrecisionGuard() {
    if (changed_)
        g_access.Write(saved_);
}

X87ControlWordAccess ReplaceX87ControlWordAccess(X87ControlWordAccess access) {
    const X87ControlWordAccess previous = g_access;
    g_access = access;
    return previous;
}

} // namespace tallymere
#else
// Without an x87 unit there is no control word: the software type needs none.
namespace tallymere {

ExtendedPrecisionGuard::ExtendedPrecisionGuard() : saved_(0), changed_(false) {}

ExtendedPrecisionGuard::~ExtendedPrecisionGuard() = default;

X87ControlWordAccess ReplaceX87ControlWordAccess(X87ControlWordAccess access) {
    return access;
}

} // namespace tallymere
#endif
