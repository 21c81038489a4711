// TSpinButton: an up/down button pair that repeats while held.
#pragma once

#include "widgets/repeat_timer.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace tallymere {

class TSpinHalf;

// Up half above down half. A click (press and release on a half) raises
// OnUpClick or OnDownClick once. Held, the event is raised again after 400 ms
// and then every 100 ms while the pointer is on the pressed half, and once
// more at a release on that half: a 650 ms press raises it 4 times.
//
// A press first gives the keyboard focus to FocusControl when that control
// can take it by Tab and does not have it; the pair itself never takes the
// focus. If a handler throws during the repetition, the press ends and the
// exception goes on to the caller. The halves are buttons to assistive
// technology, named "Up" and "Down".
class TSpinButton : public QWidget {
    Q_OBJECT

  public:
    explicit TSpinButton(QWidget* parent = nullptr);
    ~TSpinButton() override;

    QWidget* FocusControl() const { return focusControl_; }
    void SetFocusControl(QWidget* control);

    // Replaces the repetition's clock (tests install a fake one).
    void SetRepeatTimer(std::unique_ptr<TRepeatTimer> timer);

    QSize sizeHint() const override;

    // Repetition timing, in milliseconds.
    static constexpr int kFirstRepeatDelay = 400;
    static constexpr int kRepeatInterval = 100;

  signals:
    void OnUpClick();
    void OnDownClick();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    friend class TSpinHalf;

    TSpinHalf* HalfAt(const QPoint& pos) const;
    int UpHeight() const { return height() / 2; }
    bool IsShownDown(const TSpinHalf* half) const;
    void Raise(const TSpinHalf* half);
    void Tick();
    void ScheduleNextRepeat();
    void EndPress();
    void SetPointerOnHalf(bool on);

    TSpinHalf* up_;
    TSpinHalf* down_;
    QPointer<QWidget> focusControl_;
    std::unique_ptr<TRepeatTimer> timer_;
    TSpinHalf* pressed_ = nullptr; // the half held down, if any
    bool pointerOnPressed_ = false;
    long long nextDue_ = 0; // when the coming repeat is due, in ns on timer_'s clock
};

} // namespace tallymere
