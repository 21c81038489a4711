// The clock behind a held spin button's repetition, replaceable so tests need no real waiting.
#include "widgets/repeat_timer.h"

#include <QTimer>

#include <utility>

namespace tallymere {

namespace {

class TQtRepeatTimer : public TRepeatTimer {
  public:
    TQtRepeatTimer() {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            // The callback may start the timer again, replacing itself.
            const std::function<void()> call = onTimeout_;
            if (call)
                call();
        });
    }

    void Start(int milliseconds, std::function<void()> onTimeout) override {
        onTimeout_ = std::move(onTimeout);
        timer_.start(milliseconds);
    }

    void Stop() override {
        timer_.stop();
        onTimeout_ = nullptr;
    }

  private:
    QTimer timer_;
    std::function<void()> onTimeout_;
};

} // namespace

std::unique_ptr<TRepeatTimer> MakeQtRepeatTimer() {
    return std::make_unique<TQtRepeatTimer>();
}

} // namespace tallymere
