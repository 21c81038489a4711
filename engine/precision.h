// The x87 precision the engine's figures rest on: set for each computation, or refused.
#pragma once

#include <cstdint>
#include <string_view>

namespace tallymere {

// What a computation says when it cannot run in extended precision.
inline constexpr std::string_view kNoExtendedPrecisionMessage =
    "Extended precision is not available: the floating-point unit computes with fewer than "
    "64 significant bits here, so the sample size would be wrong";

// While it lives, the x87 unit computes with a 64-bit significand and rounds to
// nearest, whatever the caller (or a library it loaded) had set; the caller's
// control word comes back when it ends. Where that setting does not take (an
// emulator that runs x87 arithmetic in double precision, as valgrind does) the
// constructor restores the caller's word and throws EngineError with
// kNoExtendedPrecisionMessage, so that no figure computed at lower precision
// is ever shown. Every engine entry point that computes opens one first; a
// nested guard costs a control-word read and one addition.
class ExtendedPrecisionGuard {
  public:
    ExtendedPrecisionGuard();
    ~ExtendedPrecisionGuard();
    ExtendedPrecisionGuard(const ExtendedPrecisionGuard&) = delete;
    ExtendedPrecisionGuard& operator=(const ExtendedPrecisionGuard&) = delete;

  private:
    std::uint16_t saved_;
    bool changed_;
};

// How the guard reads and writes the x87 control word. Tests replace it to play
// a unit that ignores part of a write; the previous access comes back.
struct X87ControlWordAccess {
    std::uint16_t (*Read)();
    void (*Write)(std::uint16_t);
};
X87ControlWordAccess ReplaceX87ControlWordAccess(X87ControlWordAccess access);

} // namespace tallymere
