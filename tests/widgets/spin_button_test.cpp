// Tests of TSpinButton: clicks, repetition of a held half on a fake clock, focus, accessibility.
#include "test_suites.h"
#include "widget_test_support.h"

#include "widgets/decimal_separator.h"
#include "widgets/float_edit.h"
#include "widgets/spin_button.h"
#include "widgets/stepping.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>
#include <stdexcept>
#include <vector>

using namespace tallymere;
using widget_tests::FakeClock;

namespace {

// Positions in the button's own coordinates, chosen for the 15 by 20 pixels it has in both
// benches: y of 4 is in the upper half, 15 in the lower, and x of 40 is beyond the right edge.
const QPoint kUpHalf(7, 4);
const QPoint kDownHalf(7, 15);
const QPoint kOutside(40, 4);

// A spin button in a shown window, beside a field it gives the focus to,
// its repetition on a fake clock.
struct Bench {
    Bench() {
        window.resize(120, 60);
        field = new TFloatEdit(&window);
        field->setGeometry(0, 0, 60, 22);
        other = new QLineEdit(&window);
        other->setGeometry(0, 30, 60, 22);
        button = new TSpinButton(&window);
        button->setGeometry(60, 1, 15, 20);
        button->SetFocusControl(field);
        // Replaces the real timer, so time passes only when a test calls Advance or Spend, and a
        // hold of 1000 ms takes no real waiting.
        button->SetRepeatTimer(clock.MakeTimer());
        window.show();
    }

    // Only the tests that depend on focus or on window activation call this. It returns false if
    // the window does not become active in time, so callers wrap it in QVERIFY.
    bool Activate() {
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    // Parent of the field, the line edit and the button, which it deletes; the raw pointers below
    // are never deleted by hand.
    QWidget window;
    TFloatEdit* field;
    QLineEdit* other;
    TSpinButton* button;
    FakeClock clock;
};

} // namespace

class SpinButtonTest : public QObject {
    Q_OBJECT

  private slots:
    // The bench contains a TFloatEdit, and heldUpHalfStepsField compares its text, so the
    // separator must not come from the machine's locale.
    void init() { SetDecimalSeparator(u'.'); }
    void cleanup() { ResetDecimalSeparator(); }

    void pressAndRelease_data();
    void pressAndRelease();
    void repeatsOnlyWhilePointerOnHalf();
    void heldUpHalfStepsField();
    void slowHandlerKeepsRhythm_data();
    void slowHandlerKeepsRhythm();
    void throwingHandlerEndsPress();
    void deactivationEndsPress();
    void pressMovesFocus_data();
    void pressMovesFocus();
    void halvesAreAccessible();
    void realClockIsPrecise();
    void realClockNeverEarly();
};

// Repeats fall at 400 ms and then every 100 ms, and a release on the pressed half adds one click.
// A hold of 650 ms gives 400, 500 and 600 plus the release, so 4; released outside, the same hold
// gives 3.
void SpinButtonTest::pressAndRelease_data() {
    QTest::addColumn<bool>("upHalf");
    QTest::addColumn<int>("holdMs");
    QTest::addColumn<bool>("releaseOnHalf");
    QTest::addColumn<int>("raised");
    QTest::newRow("click_up") << true << 0 << true << 1;
    QTest::newRow("click_down") << false << 0 << true << 1;
    // With the next row this pins down the initial delay: at 399 ms there is only the click of the
    // release, at 400 ms the first repeat has come as well.
    QTest::newRow("hold_399") << true << 399 << true << 1;
    QTest::newRow("hold_400") << true << 400 << true << 2;
    QTest::newRow("hold_650") << true << 650 << true << 4;
    QTest::newRow("hold_650_down") << false << 650 << true << 4;
    QTest::newRow("hold_1000") << true << 1000 << true << 8;
    QTest::newRow("click_released_outside") << true << 0 << false << 0;
    QTest::newRow("hold_650_released_outside") << true << 650 << false << 3;
}

void SpinButtonTest::pressAndRelease() {
    QFETCH(bool, upHalf);
    QFETCH(int, holdMs);
    QFETCH(bool, releaseOnHalf);
    QFETCH(int, raised);
    Bench bench;
    QSignalSpy ups(bench.button, &TSpinButton::OnUpClick);
    QSignalSpy downs(bench.button, &TSpinButton::OnDownClick);
    const QPoint half = upHalf ? kUpHalf : kDownHalf;
    QTest::mousePress(bench.button, Qt::LeftButton, {}, half);
    QCOMPARE(ups.count() + downs.count(), 0); // a press alone raises nothing
    bench.clock.Advance(holdMs);
    // The pointer leaves after the hold, so the repeats already raised still count and only the
    // click of the release is lost.
    if (!releaseOnHalf)
        QTest::mouseMove(bench.button, kOutside);
    QTest::mouseRelease(bench.button, Qt::LeftButton, {}, releaseOnHalf ? half : kOutside);
    QCOMPARE((upHalf ? ups : downs).count(), raised);
    QCOMPARE((upHalf ? downs : ups).count(), 0);
    QVERIFY(!bench.clock.Pending()); // the release ends the repetition
}

// "raisedAt" lists the fake clock's times within one second of holding, for handlers that take the
// given time.
void SpinButtonTest::slowHandlerKeepsRhythm_data() {
    QTest::addColumn<int>("handlerMs");
    QTest::addColumn<QList<int>>("raisedAt");
    QTest::newRow("instant") << 0 << QList<int>{400, 500, 600, 700, 800, 900, 1000};
    QTest::newRow("2ms") << 2 << QList<int>{400, 500, 600, 700, 800, 900, 1000};
    QTest::newRow("99ms") << 99 << QList<int>{400, 500, 600, 700, 800, 900, 1000};
    // A handler longer than the interval (a message box) skips the missed repeats.
    QTest::newRow("250ms") << 250 << QList<int>{400, 700, 1000};
}

// Each repeat is due a whole number of intervals after the first, however
// long the handlers before it took.
void SpinButtonTest::slowHandlerKeepsRhythm() {
    QFETCH(int, handlerMs);
    QFETCH(QList<int>, raisedAt);
    Bench bench;
    QList<int> times;
    connect(bench.button, &TSpinButton::OnUpClick, bench.button, [&] {
        // The time is noted before the handler spends any, so the list holds the starts of the
        // handlers and not their ends.
        times << bench.clock.Now();
        bench.clock.Spend(handlerMs);
    });
    QTest::mousePress(bench.button, Qt::LeftButton, {}, kUpHalf);
    bench.clock.Advance(1000);
    QCOMPARE(times, raisedAt);
    // Leaving the half first ends the press without raising another click.
    QTest::mouseMove(bench.button, kOutside);
    QTest::mouseRelease(bench.button, Qt::LeftButton, {}, kOutside);
}

// Moving to the other half neither ends the press nor hands it over: the down half raises nothing,
// and the up half resumes once the pointer is back.
void SpinButtonTest::repeatsOnlyWhilePointerOnHalf() {
    Bench bench;
    QSignalSpy ups(bench.button, &TSpinButton::OnUpClick);
    QSignalSpy downs(bench.button, &TSpinButton::OnDownClick);
    QTest::mousePress(bench.button, Qt::LeftButton, {}, kUpHalf);
    bench.clock.Advance(450); // 400
    QTest::mouseMove(bench.button, kDownHalf);
    bench.clock.Advance(300); // 500, 600, 700: pointer elsewhere
    QTest::mouseMove(bench.button, kUpHalf);
    bench.clock.Advance(100); // 800
    QTest::mouseRelease(bench.button, Qt::LeftButton, {}, kUpHalf);
    // The three are the repeats at 400 and 800 ms and the click of the release. The return at 750
    // ms did not start a new delay of 400 ms, as the rhythm ran on meanwhile.
    QCOMPARE(ups.count(), 3);
    QCOMPARE(downs.count(), 0);
}

void SpinButtonTest::heldUpHalfStepsField() {
    Bench bench;
    // Maximum before minimum, since a minimum above the present maximum would be lowered to it.
    bench.field->SetMaxValue(1);
    bench.field->SetMinValue(0.001L);
    bench.field->SetValue(0.05L);
    connect(
        bench.button, &TSpinButton::OnUpClick, bench.field, [&] { StepUp(*bench.field, 0.01); });
    QSignalSpy changes(bench.field, &TFloatEdit::OnChange);
    QTest::mousePress(bench.button, Qt::LeftButton, {}, kUpHalf);
    bench.clock.Advance(650);
    QTest::mouseRelease(bench.button, Qt::LeftButton, {}, kUpHalf);
    // Repeats at 400, 500 and 600 ms step 0.05 to 0.06, 0.07 and 0.08, and the release makes it
    // 0.09. The step is a double, but its rounding error stays out of the displayed digits.
    QCOMPARE(bench.field->text(), QStringLiteral("0.09"));
    QCOMPARE(changes.count(), 4);
}

// An exception from a handler, such as the error of reading a malformed field, must reach the
// caller and end the press, or the held button would raise the same error every 100 ms.
void SpinButtonTest::throwingHandlerEndsPress() {
    Bench bench;
    int calls = 0;
    connect(bench.button, &TSpinButton::OnUpClick, bench.button, [&] {
        // The first call, at 400 ms, passes, and the second, at 500 ms, throws, so the failure
        // falls in the middle of a running repetition.
        if (++calls == 2)
            throw std::runtime_error("'x' is not a valid floating point value");
    });
    QTest::mousePress(bench.button, Qt::LeftButton, {}, kUpHalf);
    bench.clock.Advance(400);
    QCOMPARE(calls, 1);
    // The clock runs the handler from within Advance, so the exception comes out of this very
    // call.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, bench.clock.Advance(100));
    QCOMPARE(calls, 2);
    bench.clock.Advance(1000);
    QTest::mouseRelease(bench.button, Qt::LeftButton, {}, kUpHalf);
    QCOMPARE(calls, 2); // no more repetition, and the release raises nothing
    QVERIFY(!bench.clock.Pending());

    // The next press works as usual.
    QTest::mouseClick(bench.button, Qt::LeftButton, {}, kUpHalf);
    QCOMPARE(calls, 3);
}

void SpinButtonTest::deactivationEndsPress() {
    // A handler that shows a message box takes the release away from the
    // button; the press must not repeat on behind the box.
    Bench bench;
    QVERIFY(bench.Activate());
    // Has no parent and so is a window of its own; making it active deactivates the window of the
    // button.
    QWidget box;
    box.resize(50, 50);
    int calls = 0;
    // Waits inside the handler until the box is active, so the deactivation reaches the button
    // while its click is still being handled. The timer must not be started again when the handler
    // returns.
    connect(bench.button, &TSpinButton::OnUpClick, bench.button, [&] {
        ++calls;
        box.show();
        box.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&box));
    });
    QTest::mousePress(bench.button, Qt::LeftButton, {}, kUpHalf);
    bench.clock.Advance(400);
    QCOMPARE(calls, 1);
    QVERIFY(!bench.clock.Pending());
    bench.clock.Advance(1000);
    // The press ended with the deactivation, so this late release belongs to no press and raises
    // nothing.
    QTest::mouseRelease(bench.button, Qt::LeftButton, {}, kUpHalf);
    QCOMPARE(calls, 1);
}

// The focus goes to the field only if that is enabled and can be reached with Tab. Qt::StrongFocus
// includes the Tab key, Qt::ClickFocus does not.
void SpinButtonTest::pressMovesFocus_data() {
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("policy");
    QTest::addColumn<bool>("focused");
    QTest::newRow("tab_stop") << true << int(Qt::StrongFocus) << true;
    QTest::newRow("disabled") << false << int(Qt::StrongFocus) << false;
    QTest::newRow("no_tab_stop") << true << int(Qt::ClickFocus) << false;
}

void SpinButtonTest::pressMovesFocus() {
    QFETCH(bool, enabled);
    QFETCH(int, policy);
    QFETCH(bool, focused);
    Bench bench;
    QVERIFY(bench.Activate());
    bench.field->setEnabled(enabled);
    bench.field->setFocusPolicy(static_cast<Qt::FocusPolicy>(policy));
    // Gives the focus a known place to start from, so a press that moves nothing can be told from
    // one that does.
    bench.other->setFocus();
    QVERIFY(bench.other->hasFocus());
    bool focusedBeforeClick = false;
    connect(bench.button, &TSpinButton::OnUpClick, bench.button, [&] {
        // Recorded inside the handler, because a handler that steps the field may rely on the
        // field having the focus by then.
        focusedBeforeClick = bench.field->hasFocus();
    });
    QTest::mousePress(bench.button, Qt::LeftButton, {}, kUpHalf);
    QCOMPARE(bench.field->hasFocus(), focused);
    QTest::mouseRelease(bench.button, Qt::LeftButton, {}, kUpHalf);
    QCOMPARE(focusedBeforeClick, focused);
    QCOMPARE(bench.other->hasFocus(), !focused);
    // In none of the rows does the button take the focus itself, even when the field cannot have
    // it.
    QVERIFY(!bench.button->hasFocus());
}

// To assistive tools the button is a named pair with two child buttons, up first and down second,
// though the halves are not widgets of their own.
void SpinButtonTest::halvesAreAccessible() {
    Bench bench;
    bench.button->setAccessibleName(QStringLiteral("Alpha steps"));
    QSignalSpy ups(bench.button, &TSpinButton::OnUpClick);
    QSignalSpy downs(bench.button, &TSpinButton::OnDownClick);
    QAccessibleInterface* pair = QAccessible::queryAccessibleInterface(bench.button);
    QVERIFY(pair);
    QCOMPARE(pair->text(QAccessible::Name), QStringLiteral("Alpha steps"));
    QCOMPARE(pair->childCount(), 2);
    QAccessibleInterface* up = pair->child(0);
    QAccessibleInterface* down = pair->child(1);
    QCOMPARE(up->text(QAccessible::Name), QStringLiteral("Up"));
    QCOMPARE(down->text(QAccessible::Name), QStringLiteral("Down"));
    QCOMPARE(up->role(), QAccessible::Button);
    QAccessibleActionInterface* press = down->actionInterface();
    QVERIFY(press);
    press->doAction(QAccessibleActionInterface::pressAction());
    // Polls the event loop instead of comparing at once, so the press may also arrive a little
    // after doAction has returned.
    QTRY_COMPARE(downs.count(), 1);
    QCOMPARE(ups.count(), 0);
}

// A spin button in a shown window on Qt's own timer.
struct RealBench {
    RealBench() {
        button = new TSpinButton(&window);
        button->setGeometry(0, 0, 15, 20);
        window.show();
    }
    QWidget window;
    TSpinButton* button;
};

void SpinButtonTest::realClockIsPrecise() {
    // Qt's default coarse timer may fire 5 % early: a repeat after 380 ms.
    RealBench bench;
    QTest::mousePress(bench.button, Qt::LeftButton, {}, kUpHalf);
    // The timer is reached as a child object of the button, by type alone, so the test needs no
    // accessor for it.
    const auto* timer = bench.button->findChild<QTimer*>();
    QVERIFY(timer);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->timerType(), Qt::PreciseTimer);
    // Read straight after the press: the first wait is the long delay, and a precise timer is
    // required from the start, not only for the repeats.
    QCOMPARE(timer->interval(), 400);
    // Then each repeat is due 100 ms after the one before was due: at most
    // 100 ms after the previous one fired, less by what its handler took.
    QTRY_VERIFY(timer->interval() != 400);
    QVERIFY2(timer->interval() <= 100, qPrintable(QString::number(timer->interval())));
    QCOMPARE(timer->timerType(), Qt::PreciseTimer);
    QTest::mouseRelease(bench.button, Qt::LeftButton, {}, kUpHalf);
    QVERIFY(!timer->isActive());
}

void SpinButtonTest::realClockNeverEarly() {
    // A loaded machine can make a repeat late, never early: only "not
    // before" is asserted.
    RealBench bench;
    QElapsedTimer clock;
    std::vector<qint64> raisedAt; // nanoseconds since before the press
    connect(bench.button, &TSpinButton::OnUpClick, bench.button, [&] {
        raisedAt.push_back(clock.nsecsElapsed());
    });
    // Started before the press, so a measured time can only be longer than the time since the
    // press. The check for earliness then allows for that small lead and never fails because of
    // it.
    clock.start();
    QTest::mousePress(bench.button, Qt::LeftButton, {}, kUpHalf);
    // Four repeats are due after 700 ms; the limit of 20 seconds only leaves room for a slow
    // machine.
    QTRY_VERIFY_WITH_TIMEOUT(raisedAt.size() >= 4, 20000);
    // Keeps the release from adding a click, which would enter the list without being a repeat and
    // without a place on the grid.
    QTest::mouseMove(bench.button, kOutside);
    QTest::mouseRelease(bench.button, Qt::LeftButton, {}, kOutside);
    // Each repeat on its own time on the grid from the first, never before it.
    constexpr qint64 kMs = 1000000;
    // Entry i is due at 400 + 100 * i ms, so the fourth, with i = 3, may not come before 700 ms.
    // Repeats beyond the fourth are checked as well, if there were any.
    for (std::size_t i = 0; i < raisedAt.size(); ++i)
        QVERIFY2(raisedAt[i] >= (400 + 100 * qint64(i)) * kMs,
                 qPrintable(QStringLiteral("repeat %1 at %2 ns").arg(i).arg(raisedAt[i])));
}

// Called by main(), which has already created the QApplication that the widgets here need.
int RunSpinButtonTests(int argc, char** argv) {
    SpinButtonTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "spin_button_test.moc"
