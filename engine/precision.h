// The floating-point setting the engine's figures rest on: set for each computation, or refused.
#pragma once

#include "engine/engine_error.h"

#include <cstdint>
#include <string_view>

namespace tallymere {

// What a computation says when it cannot run in extended precision.
inline constexpr std::string_view kNoExtendedPrecisionMessage =
    "Extended precision is not available: the floating-point unit computes with fewer than "
    "64 significant bits here, so the sample size would be wrong";

// What a computation says when the unit keeps another rounding than to nearest, or flushes
// tiny numbers to zero, whatever is written to it.
inline constexpr std::string_view kNoNearestRoundingMessage =
    "Rounding to nearest is not available: the floating-point unit rounds otherwise here, or "
    "flushes tiny numbers to zero, so the sample size would be wrong";

// The error of a computation refused because the setting above cannot be had; callers that
// turn other engine errors into "no size here" let this one through.
class PrecisionRefusal : public EngineError {
  public:
    using EngineError::EngineError;
};

// While it lives, floating-point work runs in the setting the engine's figures were designed
// in, whatever the caller (or a library it loaded) had set: on x86 the x87 unit with a 64-bit
// significand, and both the x87 unit and SSE rounding to nearest, keeping subnormal numbers
// (no flush-to-zero, no denormals-are-zero) and with every exception masked, so that the
// infinities and NaNs the formulas rely on never trap. Elsewhere only the rounding mode (and
// on ARM64 the flush-to-zero bit and traps) is set. The caller's setting comes back when it
// ends, and exception flags raised inside are dropped where the caller had traps enabled, so
// that no trap fires later on its behalf. It never throws; Refusal() tells whether the
// setting took. Number text opens one for each conversion; computations open the guard
// below, which refuses.
class FloatingPointEnvironment {
  public:
    FloatingPointEnvironment();
    ~FloatingPointEnvironment();
    FloatingPointEnvironment(const FloatingPointEnvironment&) = delete;
    FloatingPointEnvironment& operator=(const FloatingPointEnvironment&) = delete;

    // Runs a few operations whose results tell the precision and rounding in force, and
    // returns the message of what did not take (an emulator that runs x87 arithmetic in
    // double precision, as valgrind does), or an empty view when all did.
    static std::string_view Refusal();

  private:
    // Each platform uses some of these only.
    [[maybe_unused]] std::uint32_t savedX87_ = 0;
    [[maybe_unused]] std::uint32_t savedSse_ = 0;
    [[maybe_unused]] int savedRounding_ = 0;
    int trappedFlags_ = -1; // flags raised before, where traps are on; -1 otherwise
    [[maybe_unused]] bool changedX87_ = false;
    bool changedSse_ = false;
};

// A FloatingPointEnvironment that throws PrecisionRefusal (with kNoExtendedPrecisionMessage
// or kNoNearestRoundingMessage) where the setting does not take, after putting the caller's
// setting back, so that no figure computed otherwise is ever shown. Every engine entry point
// that computes opens one first; a nested guard costs two control reads and a few additions.
class ExtendedPrecisionGuard {
  public:
    ExtendedPrecisionGuard();
    ExtendedPrecisionGuard(const ExtendedPrecisionGuard&) = delete;
    ExtendedPrecisionGuard& operator=(const ExtendedPrecisionGuard&) = delete;

  private:
    FloatingPointEnvironment environment_;
};

#if defined(__i386__) || defined(__x86_64__)
// How the environment reads and writes the x87 control word and the SSE control and status
// register (MXCSR). Tests replace them to play a unit that ignores part of a write; the
// previous access comes back.
struct X87ControlWordAccess {
    std::uint16_t (*Read)();
    void (*Write)(std::uint16_t);
};
X87ControlWordAccess ReplaceX87ControlWordAccess(X87ControlWordAccess access);
#endif

#if defined(__SSE__) && (defined(__i386__) || defined(__x86_64__))
struct SseControlAccess {
    std::uint32_t (*Read)();
    void (*Write)(std::uint32_t);
};
SseControlAccess ReplaceSseControlAccess(SseControlAccess access);
#endif

} // namespace tallymere
