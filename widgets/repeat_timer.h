// The clock behind a held spin button's repetition, replaceable so tests need no real waiting.
#pragma once

#include <functional>
#include <memory>

class QObject;

namespace tallymere {

// A one-shot timer: Start calls onTimeout once after the given time, in the
// GUI thread, unless Stop or a new Start comes first. Now reads the same
// clock, so repeats can be placed on a fixed grid whatever their handlers take.
class TRepeatTimer {
  public:
    virtual ~TRepeatTimer() = default;
    // Nanoseconds on a monotonic clock, from an arbitrary start.
    virtual long long Now() const = 0;
    virtual void Start(int milliseconds, std::function<void()> onTimeout) = 0;
    virtual void Stop() = 0;
};

// The real one, on a precise QTimer that is a child of owner: Qt's default
// coarse timer may fire up to 5 % early, a 400 ms pause after 380 ms.
std::unique_ptr<TRepeatTimer> MakeQtRepeatTimer(QObject* owner);

} // namespace tallymere
