// TSpinButton: an up/down button pair that repeats while held.
#include "widgets/spin_button.h"

#include "widgets/spin_half.h"

#include <QMouseEvent>

namespace tallymere {

namespace {
constexpr long long kNsPerMs = 1000000;
} // namespace

TSpinButton::TSpinButton(QWidget* parent)
    : QWidget(parent), up_(new TSpinHalf(TSpinHalf::Up, this)),
      down_(new TSpinHalf(TSpinHalf::Down, this)), timer_(MakeQtRepeatTimer(this)) {
    setFocusPolicy(Qt::NoFocus);
    connect(up_, &QAbstractButton::clicked, this, [this] { Raise(up_); });
    connect(down_, &QAbstractButton::clicked, this, [this] { Raise(down_); });
    resize(sizeHint());
}

TSpinButton::~TSpinButton() = default;

void TSpinButton::SetFocusControl(QWidget* control) {
    focusControl_ = control;
}

void TSpinButton::SetRepeatTimer(std::unique_ptr<TRepeatTimer> timer) {
    EndPress();
    timer_ = std::move(timer);
}

QSize TSpinButton::sizeHint() const {
    return QSize(15, 20);
}

TSpinHalf* TSpinButton::HalfAt(const QPoint& pos) const {
    if (!rect().contains(pos))
        return nullptr;
    return pos.y() < UpHeight() ? up_ : down_;
}

bool TSpinButton::IsShownDown(const TSpinHalf* half) const {
    return half == pressed_ && pointerOnPressed_;
}

void TSpinButton::Raise(const TSpinHalf* half) {
    if (half == up_)
        emit OnUpClick();
    else
        emit OnDownClick();
}

void TSpinButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    TSpinHalf* half = HalfAt(event->position().toPoint());
    if (!half)
        return;
    QWidget* control = focusControl_;
    if (control && !control->hasFocus() && control->isEnabled() && control->isVisible() &&
        (control->focusPolicy() & Qt::TabFocus)) {
        control->setFocus(Qt::MouseFocusReason);
        // Leaving the old field may have run handlers that hid or disabled us.
        if (!isVisible() || !isEnabled())
            return;
    }
    EndPress();
    pressed_ = half;
    SetPointerOnHalf(true);
    nextDue_ = timer_->Now() + kFirstRepeatDelay * kNsPerMs;
    timer_->Start(kFirstRepeatDelay, [this] { Tick(); });
}

void TSpinButton::mouseMoveEvent(QMouseEvent* event) {
    if (pressed_)
        SetPointerOnHalf(HalfAt(event->position().toPoint()) == pressed_);
}

void TSpinButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_)
        return;
    TSpinHalf* half = pressed_;
    const bool onHalf = HalfAt(event->position().toPoint()) == half;
    EndPress();
    if (onHalf)
        Raise(half);
}

void TSpinButton::Tick() {
    if (!pressed_)
        return;
    if (pointerOnPressed_) {
        // The timer is idle while the handler runs, so a modal box inside it
        // cannot bring the next tick in underneath.
        const QPointer<TSpinButton> alive(this);
        try {
            Raise(pressed_);
        } catch (...) {
            if (alive)
                EndPress();
            throw;
        }
        if (!alive || !pressed_)
            return; // the handler ended the press
    }
    ScheduleNextRepeat();
}

// Repeats keep the rhythm of the first one: the time a handler takes is not
// added to every interval. After a handler that outlasted intervals (a message
// box), the missed repeats are skipped rather than fired in a burst.
void TSpinButton::ScheduleNextRepeat() {
    constexpr long long interval = kRepeatInterval * kNsPerMs;
    const long long now = timer_->Now();
    nextDue_ += interval;
    if (nextDue_ < now)
        nextDue_ += (now - nextDue_ + interval - 1) / interval * interval;
    // Whole milliseconds, rounded up: a repeat may come late, never early.
    timer_->Start(static_cast<int>((nextDue_ - now + kNsPerMs - 1) / kNsPerMs), [this] { Tick(); });
}

void TSpinButton::EndPress() {
    if (timer_)
        timer_->Stop();
    pressed_ = nullptr;
    SetPointerOnHalf(false);
}

void TSpinButton::SetPointerOnHalf(bool on) {
    if (on == pointerOnPressed_)
        return;
    pointerOnPressed_ = on;
    up_->update();
    down_->update();
}

void TSpinButton::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    up_->setGeometry(0, 0, width(), UpHeight());
    down_->setGeometry(0, UpHeight(), width(), height() - UpHeight());
}

bool TSpinButton::event(QEvent* event) {
    // A release that goes to another window (a message box raised by a
    // handler) never reaches us: end the press rather than repeat on.
    if (event->type() == QEvent::WindowDeactivate)
        EndPress();
    return QWidget::event(event);
}

void TSpinButton::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        EndPress();
}

void TSpinButton::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    EndPress();
}

} // namespace tallymere
