// Helpers shared by the widget tests: a beep counter, a fake repetition clock, exact reals.
#pragma once

#include "engine/extended.h"
#include "engine/number_text.h"
#include "widgets/beep.h"
#include "widgets/repeat_timer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace widget_tests {

// Counts beeps instead of sounding them, for as long as it lives.
class BeepCounter {
  public:
    BeepCounter() : previous_(tallymere::SetBeepHook([this] { ++count_; })) {}
    ~BeepCounter() { tallymere::SetBeepHook(std::move(previous_)); }
    BeepCounter(const BeepCounter&) = delete;
    BeepCounter& operator=(const BeepCounter&) = delete;

    int Count() const { return count_; }

  private:
    int count_ = 0;
    tallymere::BeepHook previous_;
};

// A clock that moves only when told: the spin button's timer runs on it, so
// a 650 ms hold takes no real time.
class FakeClock {
  public:
    // A timer for the spin button to own; it shares this clock's state.
    std::unique_ptr<tallymere::TRepeatTimer> MakeTimer() { return std::make_unique<Timer>(state_); }

    // Moves the time on by milliseconds, firing what falls due on the way.
    void Advance(int milliseconds) {
        const int target = state_->now + milliseconds;
        while (state_->due && *state_->due <= target) {
            state_->now = *state_->due;
            std::function<void()> call = std::move(state_->call);
            state_->due.reset();
            state_->call = nullptr;
            call(); // may start the timer again, spend time, or throw
        }
        state_->now = std::max(state_->now, target);
    }

    bool Pending() const { return state_->due.has_value(); }

    // Time that passes inside a handler, firing nothing: what a slow handler costs.
    void Spend(int milliseconds) { state_->now += milliseconds; }
    int Now() const { return state_->now; }

  private:
    struct State {
        int now = 0;
        std::optional<int> due;
        std::function<void()> call;
    };

    class Timer : public tallymere::TRepeatTimer {
      public:
        explicit Timer(std::shared_ptr<State> state) : state_(std::move(state)) {}
        long long Now() const override { return state_->now * 1000000LL; }
        void Start(int milliseconds, std::function<void()> onTimeout) override {
            state_->due = state_->now + milliseconds;
            state_->call = std::move(onTimeout);
        }
        void Stop() override {
            state_->due.reset();
            state_->call = nullptr;
        }

      private:
        std::shared_ptr<State> state_;
    };

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// One key press and release that types text with modifiers held, as a
// keyboard layout or an input of the platform would deliver it.
inline void TypeKey(QWidget* widget, int key, const QString& text, int modifiers) {
    QTest::sendKeyEvent(QTest::Click,
                        widget,
                        static_cast<Qt::Key>(key),
                        text,
                        static_cast<Qt::KeyboardModifiers>(modifiers));
}

// Pastes text into widget through the clipboard and Ctrl+V.
inline void Paste(QWidget* widget, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
}

// Longer than QLineEdit's default limit of 32767 characters.
inline QString LongText(const QString& tail) {
    return QString(40000, u'0') + tail;
}

// The extended real nearest a decimal text, as a field holds a typed value.
inline tallymere::Extended Ext(const QString& text) {
    return tallymere::ParseFloat(text.toStdString(), '.').value();
}

// An extended real with all its digits, for failure messages.
inline QString Show(tallymere::Extended value) {
    return QString::fromStdString(tallymere::FormatFloat(value, tallymere::ntGeneral, 18, 0, '.'));
}

} // namespace widget_tests
