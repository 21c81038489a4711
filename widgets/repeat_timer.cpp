// The clock behind a held spin button's repetition, replaceable so tests need no real waiting.
#include "widgets/repeat_timer.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace tallymere {

namespace {

class TQtRepeatTimer : public TRepeatTimer {
  public:
    explicit TQtRepeatTimer(QObject* owner) : timer_(new QTimer(owner)) {
        clock_.start();
        timer_->setSingleShot(true);
        timer_->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer_, &QTimer::timeout, timer_, [this] {
            // The callback may start the timer again, replacing itself.
            const std::function<void()> call = onTimeout_;
            if (call)
                call();
        });
    }

    ~TQtRepeatTimer() override { delete timer_; }
    TQtRepeatTimer(const TQtRepeatTimer&) = delete;
    TQtRepeatTimer& operator=(const TQtRepeatTimer&) = delete;

    long long Now() const override { return clock_.nsecsElapsed(); }

    void Start(int milliseconds, std::function<void()> onTimeout) override {
        onTimeout_ = std::move(onTimeout);
        if (timer_)
            timer_->start(milliseconds);
    }

    void Stop() override {
        if (timer_)
            timer_->stop();
        onTimeout_ = nullptr;
    }

  private:
    // Deleted with this or with its owner, whichever goes first.
    QPointer<QTimer> timer_;
    std::function<void()> onTimeout_;
    QElapsedTimer clock_;
};

} // namespace

std::unique_ptr<TRepeatTimer> MakeQtRepeatTimer(QObject* owner) {
    return std::make_unique<TQtRepeatTimer>(owner);
}

} // namespace tallymere
