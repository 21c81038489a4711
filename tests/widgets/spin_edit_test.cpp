// Tests of TSpinEdit: reading its text, writing in range, leaving it, stepping, the key filter.
#include "test_suites.h"
#include "widget_test_support.h"

#include "widgets/decimal_separator.h"
#include "widgets/spin_button.h"
#include "widgets/spin_edit.h"

#include <QSignalSpy>
#include <QTest>

#include <limits>

using namespace tallymere;
using widget_tests::BeepCounter;
using widget_tests::FakeClock;
using widget_tests::LongText;
using widget_tests::Paste;
using widget_tests::TypeKey;

namespace {

// Runs TSpinEdit through QtTest and compares its text, its Value(), the number of OnChange signals
// and the number of beeps with expected results. A method ending in _data fills a table, and the
// method without that ending runs once per row, fetching the columns by name; a row has to stream
// its values in the order the columns were added. The decimal separator lives outside the fields,
// so init() and cleanup() set and reset it around each run. Tests that depend on focus use a Bench
// with an active window, while the others send events straight to a lone field.
constexpr int kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr int kIntMin = std::numeric_limits<std::int32_t>::min();

// The population field's range, the response field's, and none.
struct Range {
    int min;
    int max;
};
constexpr Range kPopulation{1, 1000000};
constexpr Range kResponse{1, 100};
// With both bounds at 0 nothing is limited: the rows on this range expect -5 and both int extremes
// to stay as they are.
constexpr Range kNone{0, 0};
constexpr Range kReversed{10, 5}; // a lower bound above the upper one

// Has to run before the first RangeRow() of a table, because RangeRow() streams min and max as the
// first two values of a row.
void AddRangeColumns() {
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
}

// Returns the open row so that the caller streams the remaining columns after the two bounds.
QTestData& RangeRow(const char* name, Range range) {
    return QTest::newRow(name) << range.min << range.max;
}

// A spin field in a shown, active window, with a second field to move to.
struct Bench {
    Bench(int min, int max) {
        // The window owns both fields as their parent, so the raw pointers are never deleted here.
        // Tab follows the order of creation, so edit has to be made before other for Tab to lead
        // from one to the other.
        edit = new TSpinEdit(&window);
        edit->setGeometry(0, 0, 217, 22);
        edit->SetMinValue(min);
        edit->SetMaxValue(max);
        other = new TSpinEdit(&window);
        other->setGeometry(0, 30, 217, 22);
        window.show();
    }

    // Keyboard focus needs an active window. The wait can time out and return false, so callers
    // check the result before they rely on focus.
    bool Activate() {
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    QWidget window;
    TSpinEdit* edit;
    TSpinEdit* other;
};

} // namespace

class SpinEditTest : public QObject {
    Q_OBJECT

  private slots:
    // QtTest calls this before each row, not once per table. keyFilter() replaces the point
    // afterwards with the separator of its row.
    void init() { SetDecimalSeparator(u'.'); }
    void cleanup() { ResetDecimalSeparator(); }

    void readsText_data();
    void readsText();
    void writeHoldsToRange_data();
    void writeHoldsToRange();
    void leavingWritesBack_data();
    void leavingWritesBack();
    void arrowKeysStep_data();
    void arrowKeysStep();
    void readOnlyBeeps();
    void ownButtonsStep();
    void keyFilter_data();
    void keyFilter();
    void typedWithModifiers_data();
    void typedWithModifiers();
    void longPasteReadWhole_data();
    void longPasteReadWhole();
};

// Value() reports what the text says without holding it to the range. Text that is not a whole
// number within int gives the lower bound instead, which is 1 for kResponse.
void SpinEditTest::readsText_data() {
    AddRangeColumns();
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    RangeRow("above_range_as_typed", kPopulation) << "2000000" << 2000000;
    RangeRow("below_range_as_typed", kResponse) << "0" << 0;
    RangeRow("empty", kResponse) << "" << 1;
    RangeRow("fraction", kResponse) << "1.5" << 1;
    RangeRow("leading_spaces", kResponse) << "  42" << 42;
    // Spaces before the number are skipped, but one after it makes the whole text unreadable: the
    // result is the lower bound 1, not 42.
    RangeRow("trailing_space", kResponse) << "42 " << 1;
    RangeRow("plus", kResponse) << "+7" << 7;
    RangeRow("minus", kResponse) << "-7" << -7;
    RangeRow("lone_sign", kResponse) << "-" << 1;
    // A dollar sign, 0x or x in either case starts a hexadecimal number: 1 * 16 + 10 = 26.
    RangeRow("dollar_hex", kResponse) << "$1A" << 26;
    RangeRow("zero_x_hex", kResponse) << "0x1a" << 26;
    RangeRow("x_hex", kResponse) << "X1F" << 31;
    // The sign stands before the prefix and applies to the whole number: -(1 * 16 + 0) = -16.
    RangeRow("negative_hex", kResponse) << "-$10" << -16;
    RangeRow("prefix_alone", kResponse) << "0x" << 1;
    RangeRow("hex_digit_in_decimal", kResponse) << "1A" << 1;
    RangeRow("int_max", kNone) << "2147483647" << kIntMax;
    RangeRow("int_min", kNone) << "-2147483648" << kIntMin;
    RangeRow("above_int_max", kResponse) << "2147483648" << 1;
    RangeRow("below_int_min", kResponse) << "-2147483649" << 1;
    // Hexadecimal 80000000 is 2147483648, one more than an int holds. It counts as unreadable and
    // does not wrap round to -2147483648.
    RangeRow("hex_above_int_max", kResponse) << "$80000000" << 1;
    RangeRow("many_digits", kResponse) << "99999999999999999999999" << 1;
    RangeRow("fullwidth_digit", kResponse) << QString::fromUtf16(u"\uff11") << 1;
}

void SpinEditTest::readsText() {
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(QString, text);
    QFETCH(int, value);
    TSpinEdit edit;
    edit.SetMinValue(min);
    edit.SetMaxValue(max);
    edit.setText(text);
    // Attached after setText(), so that only signals caused by reading are counted.
    QSignalSpy changes(&edit, &TSpinEdit::OnChange);
    QCOMPARE(edit.Value(), value);
    // Reading must not correct the field: text that is out of range or unreadable stays as it was,
    // and no signal goes out.
    QCOMPARE(edit.text(), text);
    QCOMPARE(changes.count(), 0);
}

void SpinEditTest::writeHoldsToRange_data() {
    AddRangeColumns();
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    RangeRow("in_range", kPopulation) << "1000" << 10000 << "10000";
    RangeRow("above", kPopulation) << "1000" << 5000000 << "1000000";
    RangeRow("below", kResponse) << "70" << 0 << "1";
    RangeRow("same_text", kResponse) << "70" << 70 << "70";
    // 101 is held to 100, which the field already shows. The comparison that decides on a signal
    // is therefore between texts after the limit is applied, and none is sent.
    RangeRow("clamped_to_shown", kResponse) << "100" << 101 << "100";
    RangeRow("no_range", kNone) << "0" << -5 << "-5";
    // Below the lower bound first, then above the upper one.
    RangeRow("reversed_between", kReversed) << "0" << 7 << "10";
    // 3 is below the lower bound 10 and becomes 10. It is not then brought down to the upper bound
    // 5.
    RangeRow("reversed_below", kReversed) << "0" << 3 << "10";
    // 12 passes the lower bound 10 and is above 5, so it becomes 5, although 5 is itself below the
    // lower bound.
    RangeRow("reversed_above", kReversed) << "0" << 12 << "5";
}

void SpinEditTest::writeHoldsToRange() {
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(QString, start);
    QFETCH(int, value);
    QFETCH(QString, text);
    TSpinEdit edit;
    edit.SetMinValue(min);
    edit.SetMaxValue(max);
    edit.setText(start);
    QSignalSpy changes(&edit, &TSpinEdit::OnChange);
    edit.SetValue(value);
    QCOMPARE(edit.text(), text);
    // One write gives at most one signal, and none when the text stays the same.
    QCOMPARE(changes.count(), text == start ? 0 : 1);
}

void SpinEditTest::leavingWritesBack_data() {
    AddRangeColumns();
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    RangeRow("above", kPopulation) << "2000000"
                                   << "1000000";
    RangeRow("below", kResponse) << "0"
                                 << "1";
    RangeRow("negative", kResponse) << "-5"
                                    << "1";
    RangeRow("in_range", kResponse) << "70"
                                    << "70";
    // Unreadable text is left for the user to see. Value() would give 1 for it, but leaving the
    // field does not write that 1 back.
    RangeRow("not_a_number", kResponse) << "1.5"
                                        << "1.5";
    RangeRow("empty", kResponse) << ""
                                 << "";
    RangeRow("no_range", kNone) << "-5"
                                << "-5";
    // 7 is below the lower bound 10, so leaving applies the same order of checks as SetValue().
    RangeRow("reversed_bounds", kReversed) << "7"
                                           << "10";
}

void SpinEditTest::leavingWritesBack() {
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    Bench bench(min, max);
    QVERIFY(bench.Activate());
    bench.edit->setFocus();
    bench.edit->clear();
    QTest::keyClicks(bench.edit, typed);
    // While the field has the focus, a number outside the range may stand; the limit is applied
    // only on leaving.
    QCOMPARE(bench.edit->text(), typed);
    // Attached after the typing, so that the count covers the loss of focus alone.
    QSignalSpy changes(bench.edit, &TSpinEdit::OnChange);
    QTest::keyClick(bench.edit, Qt::Key_Tab);
    QVERIFY(bench.other->hasFocus());
    QCOMPARE(bench.edit->text(), shown);
    QCOMPARE(changes.count(), shown == typed ? 0 : 1);
}

void SpinEditTest::arrowKeysStep_data() {
    AddRangeColumns();
    QTest::addColumn<int>("increment");
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("text");
    RangeRow("up", kResponse) << 1 << "70" << true << "71";
    RangeRow("down", kResponse) << 1 << "70" << false << "69";
    RangeRow("up_at_max", kPopulation) << 1 << "1000000" << true << "1000000";
    RangeRow("down_at_min", kResponse) << 1 << "1" << false << "1";
    // A step up can lower the number: 2000000 is already above the range, and the result is held
    // to 1000000.
    RangeRow("up_from_above_range", kPopulation) << 1 << "2000000" << true << "1000000";
    // Empty text reads as the lower bound 1, and 1 - 1 = 0 is held to 1 again. The text still
    // changes from empty to 1, so one signal is expected.
    RangeRow("down_from_empty", kResponse) << 1 << "" << false << "1";
    // 95 + 10 = 105 is held to 100; the step is shortened, not refused.
    RangeRow("increment_ten", kResponse) << 10 << "95" << true << "100";
    // One more than this does not fit in an int. Without a range the step has to stop at the limit
    // of the type instead of overflowing.
    RangeRow("no_range_at_int_max", kNone) << 1 << "2147483647" << true << "2147483647";
    RangeRow("no_range_at_int_min", kNone) << 1 << "-2147483648" << false << "-2147483648";
}

void SpinEditTest::arrowKeysStep() {
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, increment);
    QFETCH(QString, start);
    QFETCH(bool, up);
    QFETCH(QString, text);
    BeepCounter beeps;
    TSpinEdit edit;
    edit.SetMinValue(min);
    edit.SetMaxValue(max);
    edit.SetIncrement(increment);
    edit.setText(start);
    QSignalSpy changes(&edit, &TSpinEdit::OnChange);
    QTest::keyClick(&edit, up ? Qt::Key_Up : Qt::Key_Down);
    QCOMPARE(edit.text(), text);
    QCOMPARE(changes.count(), text == start ? 0 : 1);
    // Stopping at a bound is silent, unlike stepping a read-only field.
    QCOMPARE(beeps.Count(), 0);
}

void SpinEditTest::readOnlyBeeps() {
    BeepCounter beeps;
    Bench bench(kResponse.min, kResponse.max);
    FakeClock clock;
    // Replaces the real timer before the click, so that no repetition can fire on real time.
    bench.edit->Button()->SetRepeatTimer(clock.MakeTimer());
    bench.edit->SetValue(70);
    bench.edit->setReadOnly(true);
    QSignalSpy changes(bench.edit, &TSpinEdit::OnChange);
    QTest::keyClick(bench.edit, Qt::Key_Up);
    // Four pixels above the centre lies in the upper half, where the up button is.
    const QPoint up = bench.edit->Button()->rect().center() - QPoint(0, 4);
    QTest::mouseClick(bench.edit->Button(), Qt::LeftButton, {}, up);
    QCOMPARE(bench.edit->text(), QStringLiteral("70"));
    QCOMPARE(changes.count(), 0);
    // One beep for the arrow key and one for the click.
    QCOMPARE(beeps.Count(), 2);
}

void SpinEditTest::ownButtonsStep() {
    Bench bench(kResponse.min, kResponse.max);
    QVERIFY(bench.Activate());
    FakeClock clock;
    TSpinButton* button = bench.edit->Button();
    button->SetRepeatTimer(clock.MakeTimer());
    bench.edit->SetValue(70);
    // Puts the focus elsewhere first, so that the check after the press proves that the press
    // moved it.
    bench.other->setFocus();
    QSignalSpy changes(bench.edit, &TSpinEdit::OnChange);
    const QPoint up(button->width() / 2, 2);
    // Two pixels above the last row, as the up point is two pixels below the first.
    const QPoint down(button->width() / 2, button->height() - 3);

    QTest::mousePress(button, Qt::LeftButton, {}, up);
    QVERIFY(bench.edit->hasFocus()); // the field takes the focus, not the buttons
    // The fake clock fires the repetitions that fall due within the hold, which bring the field
    // from 70 to 74 in four steps.
    clock.Advance(650);
    QTest::mouseRelease(button, Qt::LeftButton, {}, up);
    QCOMPARE(bench.edit->text(), QStringLiteral("74"));
    QTest::mouseClick(button, Qt::LeftButton, {}, down);
    QCOMPARE(bench.edit->text(), QStringLiteral("73"));
    // Four signals from the hold and one from the click down: each step reports itself.
    QCOMPARE(changes.count(), 5);
}

void SpinEditTest::keyFilter_data() {
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("beeps");
    const QChar point(u'.');
    // The filter judges single characters, not the number they form, so signs pass at any place.
    QTest::newRow("digits_and_signs") << point << "+12-3"
                                      << "+12-3" << 0;
    QTest::newRow("separator_passes") << point << "1.5"
                                      << "1.5" << 0;
    QTest::newRow("comma_under_point") << point << "1,5"
                                       << "15" << 1;
    QTest::newRow("comma_separator") << QChar(u',') << "1,5"
                                     << "1,5" << 0;
    QTest::newRow("exponent") << point << "1e3"
                              << "13" << 1;
    // The dollar sign, A and x are refused one by one, giving three beeps. Hexadecimal text is
    // readable once it is in the field, but it cannot be typed.
    QTest::newRow("hex_prefix") << point << "$1Ax"
                                << "1" << 3;
    QTest::newRow("space") << point << " 1"
                           << "1" << 1;
}

void SpinEditTest::keyFilter() {
    QFETCH(QChar, separator);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(int, beeps);
    // Has to come before the typing, as it decides which of point and comma passes.
    SetDecimalSeparator(separator);
    BeepCounter counter;
    TSpinEdit edit;
    edit.clear();
    QTest::keyClicks(&edit, typed);
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(edit.text(), text);
    QCOMPARE(counter.Count(), beeps + 1); // Return beeps as well
}

void SpinEditTest::typedWithModifiers_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text"); // after typing at the end of "12"
    QTest::addColumn<int>("beeps");
    const int none = Qt::NoModifier;
    // clang-format off
    QTest::newRow("alt_letter")  << int(Qt::Key_A) << "a" << int(Qt::AltModifier) << "12" << 1;
    QTest::newRow("meta_letter") << int(Qt::Key_A) << "a" << int(Qt::MetaModifier) << "12" << 1;
    QTest::newRow("alt_digit")   << int(Qt::Key_3) << "3" << int(Qt::AltModifier) << "123" << 0;
    // Control characters go through to the line edit, which types nothing.
    QTest::newRow("ctrl_control_char")
        << int(Qt::Key_J) << "\n" << int(Qt::ControlModifier) << "12" << 0;
    QTest::newRow("left_to_right_mark")
        << int(Qt::Key_unknown) << QString::fromUtf16(u"\u200e") << none << "12" << 1;
    QTest::newRow("private_use")
        << int(Qt::Key_unknown) << QString::fromUtf16(u"\ue000") << none << "12" << 1;
    // This character takes two UTF-16 units but arrives in one key press, so it beeps once.
    QTest::newRow("outside_basic_plane")
        << int(Qt::Key_unknown) << QString::fromUtf16(u"\U0001F600") << none << "12" << 1;
    // clang-format on
}

void SpinEditTest::typedWithModifiers() {
    QFETCH(int, key);
    QFETCH(QString, typed);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(int, beeps);
    BeepCounter counter;
    TSpinEdit edit;
    // setText() leaves the cursor at the end, so an accepted 3 gives 123.
    edit.setText(QStringLiteral("12"));
    TypeKey(&edit, key, typed, modifiers);
    QCOMPARE(edit.text(), text);
    QCOMPARE(counter.Count(), beeps);
}

void SpinEditTest::longPasteReadWhole_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<int>("value");
    // Text cut at 32767 characters would hold only zeros and read as 0, so the 5 proves that the
    // end was kept.
    QTest::newRow("number") << LongText("5") << 5;
    // If the final x were cut off, the zeros would read as 0 instead of the lower bound 1.
    QTest::newRow("not_a_number") << LongText("x") << kResponse.min;
}

void SpinEditTest::longPasteReadWhole() {
    QFETCH(QString, pasted);
    QFETCH(int, value);
    TSpinEdit edit;
    edit.SetMinValue(kResponse.min);
    edit.SetMaxValue(kResponse.max);
    edit.clear();
    Paste(&edit, pasted);
    QCOMPARE(edit.text().size(), pasted.size());
    QCOMPARE(edit.Value(), value);
}

// Returns what qExec returns, which is 0 when no test failed.
int RunSpinEditTests(int argc, char** argv) {
    SpinEditTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "spin_edit_test.moc"
