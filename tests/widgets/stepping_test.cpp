// Tests of StepUp and StepDown on the calculator's ranges: where stepping stops, what it shows.
#include "test_suites.h"
#include "widget_test_support.h"

#include "widgets/conversion_error.h"
#include "widgets/decimal_separator.h"
#include "widgets/float_edit.h"
#include "widgets/stepping.h"

#include <QSignalSpy>
#include <QTest>

using namespace tallymere;
using widget_tests::Ext;
using widget_tests::Show;

namespace {

constexpr double kStepSize = 0.01; // the calculator's step

// A field with the range of one of the calculator's fields.
struct FieldRange {
    // Bounds are kept as decimal text so that Ext() gives the extended real nearest to it. A
    // double would bring its own rounding error, and a bound of 0.01 would no longer equal a typed
    // 0.01.
    const char* min;
    const char* max;
};

const FieldRange kAlpha{"0.001", "1"}; // beta alike
const FieldRange kTolerance{"0.01", "10000"};
const FieldRange kProportion{"0.01", "0.99"};
const FieldRange kStdDev{"0.001", "2147483647"};
const FieldRange kMean{"-2147483648", "2147483647"};
const FieldRange kNone{"0", "0"};

void SetRange(TFloatEdit& field, const QString& min, const QString& max) {
    // Upper bound first, so a lower bound above 0 is not pulled down to 0.
    field.SetMaxValue(Ext(max));
    field.SetMinValue(Ext(min));
}

void Step(TFloatEdit& field, bool up) {
    if (up)
        StepUp(field, kStepSize);
    else
        StepDown(field, kStepSize);
}

void AddRangeColumns() {
    QTest::addColumn<QString>("min");
    QTest::addColumn<QString>("max");
}

QTestData& RangeRow(const char* name, const FieldRange& range) {
    return QTest::newRow(name) << QString::fromLatin1(range.min) << QString::fromLatin1(range.max);
}

} // namespace

class SteppingTest : public QObject {
    Q_OBJECT

  private slots:
    void init() { SetDecimalSeparator(u'.'); }
    void cleanup() { ResetDecimalSeparator(); }

    void repeatedStepsStop_data();
    void repeatedStepsStop();
    void oneStep_data();
    void oneStep();
    void textNotANumber_data();
    void textNotANumber();
};

void SteppingTest::repeatedStepsStop_data() {
    AddRangeColumns();
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("end");
    // 0.02 steps to 0.01, which is above the lower bound 0.001. The next step would land just
    // below 0, so it is refused and 0.001 is never shown.
    RangeRow("alpha_down", kAlpha) << "0.05" << false << "0.01";
    RangeRow("beta_down", kAlpha) << "0.2" << false << "0.01";
    // 0.02 minus the step is about 2E-19 below the lower bound 0.01, so stepping stops one step
    // early.
    RangeRow("tolerance_down", kTolerance) << "0.3" << false << "0.02";
    RangeRow("proportion_down", kProportion) << "0.5" << false << "0.02";
    RangeRow("stddev_down", kStdDev) << "1.5" << false << "0.01";
    RangeRow("alpha_up", kAlpha) << "0.05" << true << "0.99";
    RangeRow("beta_up", kAlpha) << "0.2" << true << "0.99";
    // 0.98 plus the step lands just above the upper bound 0.99 and is refused.
    RangeRow("proportion_up", kProportion) << "0.5" << true << "0.98";
    // Near 10000 neighbouring extended reals are about 9E-16 apart, so the surplus of the step is
    // rounded away and the bound itself is reached.
    RangeRow("tolerance_up", kTolerance) << "9999.9" << true << "10000";
    RangeRow("mean_up", kMean) << "2147483646.9" << true << "2147483647";
    RangeRow("mean_down", kMean) << "-2147483647.9" << false << "-2147483648";
}

void SteppingTest::repeatedStepsStop() {
    QFETCH(QString, min);
    QFETCH(QString, max);
    QFETCH(QString, start);
    QFETCH(bool, up);
    QFETCH(QString, end);
    TFloatEdit field;
    SetRange(field, min, max);
    field.SetValue(Ext(start));
    QSignalSpy changes(&field, &TFloatEdit::OnChange);
    // The limit ends the loop if steps are never refused. The longest run, from 1.5 down to 0.01,
    // takes 149 steps and one refusal.
    for (int i = 0; i < 200; ++i) {
        const int before = changes.count();
        const QString text = field.text();
        Step(field, up);
        // A missing signal is how a refused step is recognised.
        if (changes.count() == before) {
            QCOMPARE(field.text(), text); // a refused step touches nothing
            break;
        }
        QCOMPARE(changes.count(), before + 1); // one event per taken step
    }
    QCOMPARE(field.text(), end);
}

void SteppingTest::oneStep_data() {
    AddRangeColumns();
    QTest::addColumn<QString>("text"); // typed, not formatted
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("after");
    RangeRow("up_from_0_05", kAlpha) << "0.05" << true << "0.06";
    RangeRow("up_from_typed_0_050", kAlpha) << "0.050" << true << "0.06";
    // The step starts from the upper bound, not from the text: 5 is taken as 1, and 1 - 0.01 =
    // 0.99.
    RangeRow("down_from_above_max", kAlpha) << "5" << false << "0.99";
    RangeRow("up_from_above_max", kAlpha) << "5" << true << "5";
    // Steps add to the number as it is and do not snap to multiples of 0.01.
    RangeRow("up_from_0_005", kAlpha) << "0.005" << true << "0.015";
    // 0.005 - 0.01 = -0.005 is below 0.001. The refused step leaves the text alone and does not
    // raise it to the bound.
    RangeRow("down_below_min", kAlpha) << "0.005" << false << "0.005";
    RangeRow("up_onto_max", kAlpha) << "0.99" << true << "0.99"; // lands just above 1
    // The range of the mean includes 0, so the tiny difference between the two forms of 0.01 is
    // accepted and shown instead of 0.
    RangeRow("mean_down_to_residue", kMean) << "0.01" << false << "-2.08370105025E-19";
    RangeRow("mean_down_from_residue", kMean) << "-2.08370105025E-19" << false << "-0.01";
    RangeRow("mean_up_to_residue", kMean) << "-0.01" << true << "2.08370105025E-19";
    RangeRow("stddev_down_refused", kStdDev) << "0.01" << false << "0.01";
    RangeRow("tolerance_to_max", kTolerance) << "9999.99" << true << "10000";
    RangeRow("tolerance_past_max", kTolerance) << "10000" << true << "10000";
    RangeRow("mean_to_max", kMean) << "2147483646.99" << true << "2147483647";
    RangeRow("mean_to_min", kMean) << "-2147483647.99" << false << "-2147483648";
    // With both bounds at 0, stepping still treats 0 as a limit: the result would be just below 0
    // and is refused.
    RangeRow("no_range_down_below_zero", kNone) << "0.01" << false << "0.01";
    // -0.49 is below the lower bound 0 but is accepted, because a step up is refused only for
    // passing the upper bound.
    RangeRow("no_range_up_above_zero", kNone) << "-0.5" << true << "-0.49";
    RangeRow("no_range_up_past_zero", kNone) << "0" << true << "0";
}

void SteppingTest::oneStep() {
    QFETCH(QString, min);
    QFETCH(QString, max);
    QFETCH(QString, text);
    QFETCH(bool, up);
    QFETCH(QString, after);
    TFloatEdit field;
    SetRange(field, min, max);
    // setText() puts the text in as typed, so numbers outside the range, such as 5 under a maximum
    // of 1, reach the step.
    field.setText(text);
    QSignalSpy changes(&field, &TFloatEdit::OnChange);
    Step(field, up);
    QCOMPARE(field.text(), after);
    QCOMPARE(changes.count(), after == text ? 0 : 1);
}

void SteppingTest::textNotANumber_data() {
    QTest::addColumn<bool>("up");
    QTest::newRow("up") << true;
    QTest::newRow("down") << false;
}

void SteppingTest::textNotANumber() {
    QFETCH(bool, up);
    TFloatEdit field;
    SetRange(field, kAlpha.min, kAlpha.max);
    field.SetValue(0.05L);
    // Only the text becomes unreadable; the stored value stays 0.05, so the two now differ.
    field.setText("0.05x");
    QSignalSpy changes(&field, &TFloatEdit::OnChange);
    // The step has to throw before it writes anything, which the checks after the handler confirm.
    try {
        Step(field, up);
        QFAIL("the step did not fail");
    } catch (const ConversionError& e) {
        QCOMPARE(QString::fromUtf8(e.what()),
                 QStringLiteral("'0.05x' is not a valid floating point value"));
    }
    QCOMPARE(field.text(), QStringLiteral("0.05x"));
    // Compares the extended reals exactly, as the text alone would not reveal a changed stored
    // value.
    QVERIFY2(field.StoredValue() == 0.05L, qPrintable(Show(field.StoredValue())));
    QCOMPARE(changes.count(), 0);
}

int RunSteppingTests(int argc, char** argv) {
    SteppingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "stepping_test.moc"
