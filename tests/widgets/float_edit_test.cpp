// Tests of TFloatEdit, typed into: reading, bounds, formats, change events, key filter, height.
#include "test_suites.h"
#include "widget_test_support.h"

#include "widgets/conversion_error.h"
#include "widgets/decimal_separator.h"
#include "widgets/float_edit.h"

#include <QAccessible>
#include <QLocale>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace tallymere;
using widget_tests::BeepCounter;
using widget_tests::Ext;
using widget_tests::LongText;
using widget_tests::Paste;
using widget_tests::Show;
using widget_tests::TypeKey;

using FieldOperation = std::function<void(TFloatEdit&)>;
// Lets a std::function travel through the QVariant-based data table of changeEvents. The macro
// specialises a Qt template, so it has to stay at global scope, outside the anonymous namespace
// below, and ahead of the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(FieldOperation)

namespace {

// Runs a script of writes such as "max=9 min=2 value=1", in that order.
void RunWrites(TFloatEdit& field, const QString& script) {
    // Skipping empty parts makes an empty script run no writes at all, which the row "no_range"
    // depends on to test a field with untouched bounds.
    const QStringList steps = script.split(u' ', Qt::SkipEmptyParts);
    for (const QString& step : steps) {
        const QString name = step.section(u'=', 0, 0);
        // Everything after the first "=" is converted by Ext, so "min=0.001" becomes a call of
        // SetMinValue with the Extended for 0.001. The value never passes through a double on the
        // way here.
        const Extended value = Ext(step.section(u'=', 1));
        if (name == u"min")
            field.SetMinValue(value);
        else if (name == u"max")
            field.SetMaxValue(value);
        else if (name == u"value")
            field.SetValue(value);
        else
            QFAIL(qPrintable("unknown write " + step));
    }
}

} // namespace

// Qt Test runs a slot X once for each row added by X_data, with init() before and cleanup() after
// every row. Most tests build a fresh field on the stack, so rows share no widget. What they do
// share is the decimal separator and Qt's default locale, which are global to the process.
class TFloatEditTest : public QObject {
    Q_OBJECT

  private slots:
    // Fixes the separator to a point, so that rows with texts such as "0.05" do not depend on the
    // locale of the machine. Tests of another separator override it in their own body.
    void init() { SetDecimalSeparator(u'.'); }
    // Runs after a failed row too, so a test that returns early from a QCOMPARE cannot pass its
    // separator or its German default locale on to the next one.
    void cleanup() {
        ResetDecimalSeparator();
        QLocale::setDefault(QLocale::c());
    }

    void newFieldShowsLiteral_data();
    void newFieldShowsLiteral();
    void readsText_data();
    void readsText();
    void readClampsButStoresUnclamped_data();
    void readClampsButStoresUnclamped();
    void boundWrites_data();
    void boundWrites();
    void formats_data();
    void formats();
    void unknownFormatLeavesText();
    void separatorFollowsLocaleUntilSet();
    void changeEvents_data();
    void changeEvents();
    void changeRaisedBeforeWriteReturns();
    void keyFilter_data();
    void keyFilter();
    void typedWithModifiers_data();
    void typedWithModifiers();
    void longPasteReadWhole_data();
    void longPasteReadWhole();
    void returnIsRefused_data();
    void returnIsRefused();
    void editingKeysPass();
    void tabMovesFocus();
    void windowShortcutWins();
    void heightRule_data();
    void heightRule();
    void formPropertiesAreWritable();
    void accessibleNameFromOutside();
};

// The literal "0.0" is readable only while the separator is a point. Under a comma the same text
// is no number, which makes the read of an untouched field throw.
void TFloatEditTest::newFieldShowsLiteral_data() {
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<bool>("readable");
    QTest::newRow("point") << QChar(u'.') << true;
    QTest::newRow("comma") << QChar(u',') << false;
}

void TFloatEditTest::newFieldShowsLiteral() {
    QFETCH(QChar, separator);
    QFETCH(bool, readable);
    // Set before the field is constructed, to show that the initial text is a fixed literal: even
    // under a comma it is "0.0" and not "0,0".
    SetDecimalSeparator(separator);
    TFloatEdit field;
    QCOMPARE(field.text(), QStringLiteral("0.0"));
    if (readable)
        QVERIFY(field.Value() == 0);
    else
        QVERIFY_THROWS_EXCEPTION(ConversionError, field.Value());
}

// Rows marked invalid leave "expected" empty, since readsText uses that column only on its valid
// branch.
void TFloatEditTest::readsText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("expected"); // decimal text of the value

    const QChar point(u'.');
    const QChar arabic(u'\u066b'); // ARABIC DECIMAL SEPARATOR, outside ASCII
    QTest::newRow("spaces_around") << " 1.5 " << point << true << "1.5";
    QTest::newRow("plus") << "+2" << point << true << "2";
    // Digits may be missing before the separator, and by the next row on both sides of it: "-.5"
    // reads as -0.5 and "." as 0.
    QTest::newRow("minus_point_five") << "-.5" << point << true << "-0.5";
    QTest::newRow("separator_alone") << "." << point << true << "0";
    // An exponent without digits counts as no exponent, so "1e" and "1e-" both read as 1 and do
    // not fail. A half-typed exponent is therefore still a readable number.
    QTest::newRow("exponent_empty") << "1e" << point << true << "1";
    QTest::newRow("exponent_sign_only") << "1e-" << point << true << "1";
    QTest::newRow("upper_e") << "1E3" << point << true << "1000";
    QTest::newRow("small") << "2.5e-3" << point << true << "0.0025";
    // 0.05 has no exact binary form and the comparison in readsText is exact, so the read must
    // give the very Extended that Ext gives; a near value is not enough.
    QTest::newRow("nearest_extended") << "0.05" << point << true << "0.05";
    QTest::newRow("comma_separator") << "0,05" << QChar(u',') << true << "0.05";
    // Needs a separator that does not fit in one ASCII character, so the text is built from UTF-16
    // units.
    QTest::newRow("foreign_separator")
        << QString::fromUtf16(u"1\u066b5") << arabic << true << "1.5";
    // Empty text is an error and not zero, unlike the lone separator above.
    QTest::newRow("empty") << "" << point << false << "";
    QTest::newRow("lone_sign") << "-" << point << false << "";
    QTest::newRow("no_mantissa") << "e5" << point << false << "";
    // The comma is not taken as a second way to write the separator: only the character in force
    // counts, here the point.
    QTest::newRow("comma_under_point") << "1,5" << point << false << "";
    QTest::newRow("two_separators") << "1.2.3" << point << false << "";
    QTest::newRow("trailing_letter") << "1e5x" << point << false << "";
    // A number too large for Extended is refused with the same error as malformed text; it does
    // not come back as infinity or as the largest value.
    QTest::newRow("beyond_range") << "1e5000" << point << false << "";
    QTest::newRow("point_under_foreign") << "1.5" << arabic << false << "";
    // The stand-in for a foreign separator must not pass as one.
    QTest::newRow("control_char_under_foreign")
        << QString::fromUtf16(u"1\u00015") << arabic << false << "";
    // Plain spaces around a number are skipped, as in the first row, but U+00A0 is not treated as
    // one of them.
    QTest::newRow("no_break_space") << QString::fromUtf16(u"1.5\u00a0") << point << false << "";
    // U+0661 is a digit to Unicode, yet only 0 to 9 count as digits in the field.
    QTest::newRow("arabic_digit") << QString::fromUtf16(u"\u0661") << point << false << "";
}

// Reads one text through Value() and checks three effects: the returned or reported result, the
// value kept by the field, and the text, which a read must not touch.
void TFloatEditTest::readsText() {
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QFETCH(bool, valid);
    QFETCH(QString, expected);
    TFloatEdit field;
    // Puts a known value in the field that no row expects. After a good read StoredValue() has
    // replaced it; after a failed one it must still be 7.
    field.SetValue(7);
    field.setText(text);
    // The separator is set after the text, so the read has to use the one in force at the time of
    // the call.
    SetDecimalSeparator(separator);
    // Created after the setup, so the writes above are not counted and the expected count for the
    // read alone is 0.
    QSignalSpy changes(&field, &TFloatEdit::OnChange);

    if (valid) {
        const Extended value = field.Value();
        QVERIFY2(value == Ext(expected), qPrintable(Show(value)));
        QVERIFY(field.StoredValue() == Ext(expected));
    } else {
        // Caught by hand instead of with QVERIFY_THROWS_EXCEPTION because the message is checked
        // as well. It quotes the text exactly as typed, outer spaces and foreign characters
        // included.
        try {
            field.Value();
            QFAIL("the read did not fail");
        } catch (const ConversionError& e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     "'" + text + "' is not a valid floating point value");
        }
        QVERIFY(field.StoredValue() == 7); // nothing stored
    }
    // A successful read does not tidy the text either: " 1.5 " keeps its spaces and "1e" its bare
    // exponent.
    QCOMPARE(field.text(), text);
    QCOMPARE(changes.count(), 0);
}

// Value() returns the number held within the bounds, while StoredValue() keeps the number as
// typed. With bounds 0.001 and 1, the text "5" returns 1 and stores 5.
void TFloatEditTest::readClampsButStoresUnclamped_data() {
    QTest::addColumn<QString>("bounds");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("returned");
    QTest::addColumn<QString>("stored");
    QTest::newRow("above_max") << "max=1 min=0.001"
                               << "5"
                               << "1"
                               << "5";
    QTest::newRow("below_min") << "max=1 min=0.001"
                               << "0"
                               << "0.001"
                               << "0";
    // A value equal to a bound comes back unchanged, so the range includes its ends.
    QTest::newRow("on_max") << "max=1 min=0.001"
                            << "1"
                            << "1"
                            << "1";
    // A new field has both bounds at 0. Equal bounds mean that there is no range, so -7 passes
    // through unclamped.
    QTest::newRow("no_range") << ""
                              << "-7"
                              << "-7"
                              << "-7";
    // The rule holds for equal bounds in general and not just for 0 and 0: with both at 5, a typed
    // -7 is neither raised nor refused.
    QTest::newRow("equal_bounds_no_range") << "max=5 min=5"
                                           << "-7"
                                           << "-7"
                                           << "-7";
}

void TFloatEditTest::readClampsButStoresUnclamped() {
    QFETCH(QString, bounds);
    QFETCH(QString, text);
    QFETCH(QString, returned);
    QFETCH(QString, stored);
    TFloatEdit field;
    RunWrites(field, bounds);
    // Has to follow the bound writes, because those can rewrite the text from the stored value.
    field.setText(text);
    const Extended value = field.Value();
    QVERIFY2(value == Ext(returned), qPrintable(Show(value)));
    QVERIFY2(field.StoredValue() == Ext(stored), qPrintable(Show(field.StoredValue())));
    // Clamping affects only the returned number; the user still sees "5" after a read that gave 1.
    QCOMPARE(field.text(), text);
}

// Covers how one bound write acts on the other bound, on the stored value and on the text. The
// writes run from left to right, and the result depends on that order.
void TFloatEditTest::boundWrites_data() {
    QTest::addColumn<QString>("writes");
    QTest::addColumn<QString>("min");
    QTest::addColumn<QString>("max");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("text");
    // The maximum of a new field is 0, and a minimum cannot exceed the maximum, so 0.001 is
    // lowered to 0. This is why the other scripts write the maximum first.
    QTest::newRow("min_first_stays_at_zero") << "min=0.001"
                                             << "0"
                                             << "0"
                                             << "0"
                                             << "0";
    // With the maximum at 100 the minimum is accepted as given. The stored 0 now lies below it and
    // is pulled up to 0.001, which also rewrites the text.
    QTest::newRow("max_first") << "max=100 min=0.001"
                               << "0.001"
                               << "100"
                               << "0.001"
                               << "0.001";
    // The minimum asked for, 12, is cut to the maximum 9, and the stored 0 is then raised to that
    // 9.
    QTest::newRow("min_above_max_lowered") << "max=9 min=12"
                                           << "9"
                                           << "9"
                                           << "9"
                                           << "9";
    // The mirror case: a maximum of 1 is raised to the minimum 2. The stored value is already 2,
    // from the earlier write of the minimum.
    QTest::newRow("max_below_min_raised") << "max=9 min=2 max=1"
                                          << "2"
                                          << "2"
                                          << "2"
                                          << "2";
    // SetValue does not clamp, so 1 is stored below the minimum 2. Only the next write of a
    // minimum, 3, pulls it up.
    QTest::newRow("min_pulls_stored_up") << "max=9 min=2 value=1 min=3"
                                         << "3"
                                         << "9"
                                         << "3"
                                         << "3";
    // A write of the minimum corrects a stored value that is too low and nothing else, so 12 stays
    // above the maximum 9, in the text as well.
    QTest::newRow("min_leaves_stored_above_max") << "max=9 min=2 value=12 min=3"
                                                 << "3"
                                                 << "9"
                                                 << "12"
                                                 << "12";
    // A write of the maximum corrects from its own side: the stored 12 drops to the new maximum 8.
    QTest::newRow("max_pulls_stored_down") << "max=9 min=2 value=12 max=8"
                                           << "2"
                                           << "8"
                                           << "8"
                                           << "8";
    // The stored 1 is below the minimum 2, but a write of the maximum leaves that alone.
    QTest::newRow("max_leaves_stored_below_min") << "max=9 min=2 value=1 max=8"
                                                 << "2"
                                                 << "8"
                                                 << "1"
                                                 << "1";
    // The value comes before any bound exists. It survives both writes, since 1.5 lies under the
    // new maximum and over the new minimum.
    QTest::newRow("stddev_order") << "value=1.5 max=2147483647 min=0.001"
                                  << "0.001"
                                  << "2147483647"
                                  << "1.5"
                                  << "1.5";
}

void TFloatEditTest::boundWrites() {
    QFETCH(QString, writes);
    QFETCH(QString, min);
    QFETCH(QString, max);
    QFETCH(QString, stored);
    QFETCH(QString, text);
    TFloatEdit field;
    RunWrites(field, writes);
    QVERIFY2(field.MinValue() == Ext(min), qPrintable(Show(field.MinValue())));
    QVERIFY2(field.MaxValue() == Ext(max), qPrintable(Show(field.MaxValue())));
    QVERIFY2(field.StoredValue() == Ext(stored), qPrintable(Show(field.StoredValue())));
    // The text follows the stored value and not the clamped one: after "max=9 min=2 value=12
    // min=3" it shows 12.
    QCOMPARE(field.text(), text);
}

// "type" is the number behind TNumericType, as formats() casts it. In the rows of type 0, "digits"
// limits the significant digits. In type 1, "decimals" gives the least number of exponent digits,
// and in type 2 the number of places after the separator.
void TFloatEditTest::formats_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("digits");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("asDouble"); // the value rounded to a double first
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("text");

    const QChar point(u'.');
    // Together with the next row this marks the lower limit of plain notation in type 0: 0.0001 is
    // written out, 0.00001 turns into 1E-5.
    QTest::newRow("hundred_thousandth") << 0 << 12 << 1 << "0.00001" << false << point << "1E-5";
    QTest::newRow("ten_thousandth") << 0 << 12 << 1 << "0.0001" << false << point << "0.0001";
    // 1e13 needs 14 digits before the separator, more than the 12 allowed, so the exponent form
    // takes over.
    QTest::newRow("ten_to_13") << 0 << 12 << 1 << "1e13" << false << point << "1E13";
    // 15 digits are rounded to 12 significant ones, and the dropped places are carried by the
    // exponent: 1.23456789012E14.
    QTest::newRow("fifteen_digits")
        << 0 << 12 << 1 << "123456789012345" << false << point << "1.23456789012E14";
    // Rounding comes before the choice of notation. 999999999999.5 has 12 whole digits, but
    // rounded to 12 digits it becomes 1000000000000, which has 13 and so shows as 1E12.
    QTest::newRow("rounds_to_1e12") << 0 << 12 << 1 << "999999999999.5" << false << point << "1E12";
    QTest::newRow("int_max") << 0 << 12 << 1 << "2147483647" << false << point << "2147483647";
    // The double nearest to 0.3 is off at about the 17th digit. Twelve digits hide that, so a
    // value handed over as a double does not show a tail of nines.
    QTest::newRow("double_0_3") << 0 << 12 << 1 << "0.3" << true << point << "0.3";
    QTest::newRow("negative") << 0 << 12 << 1 << "-1.5" << false << point << "-1.5";
    QTest::newRow("comma") << 0 << 12 << 1 << "0.05" << false << QChar(u',') << "0,05";
    QTest::newRow("foreign_separator")
        << 0 << 12 << 1 << "0.05" << false << QChar(u'\u066b') << QString::fromUtf16(u"0\u066b05");
    // A request for 1 digit is raised to 2, as the text 0.12 shows; one digit would give 0.1.
    QTest::newRow("digits_held_to_2") << 0 << 1 << 1 << "0.123" << false << point << "0.12";
    // The 12 digits are all written in this type, one before the separator and 11 after it, with
    // trailing zeros kept.
    QTest::newRow("exponent_0_05")
        << 1 << 12 << 1 << "0.05" << false << point << "5.00000000000E-2";
    QTest::newRow("exponent_zero") << 1 << 12 << 1 << "0" << false << point << "0.00000000000E+0";
    // Three digits give 5.00, and "decimals" of 3 pads the exponent to 002.
    QTest::newRow("exponent_width_3") << 1 << 3 << 3 << "0.05" << false << point << "5.00E-002";
    QTest::newRow("fixed_0_05_three") << 2 << 12 << 3 << "0.05" << false << point << "0.050";
    // One place is too few for 0.05, which rounds up to 0.1 and not down to 0.0.
    QTest::newRow("fixed_0_05_one") << 2 << 12 << 1 << "0.05" << false << point << "0.1";
    QTest::newRow("fixed_negative") << 2 << 12 << 2 << "-2.5" << false << point << "-2.50";
    // Fixed notation also gives way to the exponent form once the whole part exceeds the digit
    // limit, here 14 digits against 12.
    QTest::newRow("fixed_too_long") << 2 << 12 << 2 << "1e13" << false << point << "1E13";
}

// Sets the separator and the three format properties first and writes the value last, so the text
// compared comes from SetValue under the complete format.
void TFloatEditTest::formats() {
    QFETCH(int, type);
    QFETCH(int, digits);
    QFETCH(int, decimals);
    QFETCH(QString, value);
    QFETCH(bool, asDouble);
    QFETCH(QChar, separator);
    QFETCH(QString, text);
    SetDecimalSeparator(separator);
    TFloatEdit field;
    field.SetNumericType(static_cast<TNumericType>(type));
    field.SetDigits(static_cast<std::uint16_t>(digits));
    field.SetDecimals(static_cast<std::uint16_t>(decimals));
    // The cast to double rounds the value, and the conversion back to Extended keeps that rounding
    // error, so v differs from Ext(value) wherever a double cannot hold it.
    const Extended v = asDouble ? static_cast<double>(Ext(value)) : Ext(value);
    field.SetValue(v);
    QCOMPARE(field.text(), text);
}

// With a type the field has no format for, neither the type change nor a later write of 2 touches
// the text. It stays "0.5", and as the text does not change, OnChange stays silent.
void TFloatEditTest::unknownFormatLeavesText() {
    TFloatEdit field;
    field.SetValue(0.5L);
    QSignalSpy changes(&field, &TFloatEdit::OnChange);
    field.SetNumericType(static_cast<TNumericType>(3));
    field.SetValue(2);
    QCOMPARE(field.text(), QStringLiteral("0.5"));
    QCOMPARE(changes.count(), 0);
}

void TFloatEditTest::separatorFollowsLocaleUntilSet() {
    // Undoes the explicit separator from init(); while that is in force the default locale has no
    // influence.
    ResetDecimalSeparator();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TFloatEdit field;
    QVERIFY_THROWS_EXCEPTION(ConversionError, field.Value()); // "0.0" under ","
    field.SetValue(0.05L);
    QCOMPARE(field.text(), QStringLiteral("0,05"));
    // The comma is now the separator, so the key filter lets it in. That "0,05," holds two of them
    // does not matter to the filter; only a read would object.
    QTest::keyClicks(&field, ",");
    QCOMPARE(field.text(), QStringLiteral("0,05,"));

    // Once set, the separator no longer follows the locale.
    SetDecimalSeparator(u'.');
    field.SetValue(1.5L);
    QCOMPARE(field.text(), QStringLiteral("1.5"));
    // French also writes a decimal comma, so if the field still followed the locale the next write
    // would show "0,25".
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    field.SetValue(0.25L);
    QCOMPARE(field.text(), QStringLiteral("0.25"));
}

// "start" is the text as typed, "changes" the number of OnChange signals the operation must raise.
// The rule behind the rows is that a signal follows a change of text, not a change of value.
void TFloatEditTest::changeEvents_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<FieldOperation>("operation");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("changes");

    QTest::newRow("write_same_text")
        << "0.05" << FieldOperation([](TFloatEdit& f) { f.SetValue(0.05L); }) << "0.05" << 0;
    QTest::newRow("write_other_text")
        << "0.05" << FieldOperation([](TFloatEdit& f) { f.SetValue(1); }) << "1" << 1;
    // The value is the same 0.05, but writing it replaces the typed "0.050" by "0.05", and that
    // counts as a change.
    QTest::newRow("write_reformats_typed")
        << "0.050" << FieldOperation([](TFloatEdit& f) { f.SetValue(0.05L); }) << "0.05" << 1;
    QTest::newRow("read") << "0.050" << FieldOperation([](TFloatEdit& f) { f.Value(); }) << "0.050"
                          << 0;
    // The minimum is 0 already. Writing a property its present value does nothing, so the typed
    // trailing zero survives.
    QTest::newRow("same_min_keeps_typed")
        << "0.050" << FieldOperation([](TFloatEdit& f) { f.SetMinValue(0); }) << "0.050" << 0;
    // Two writes but one signal: once the text has become "0.05", formatting the same value again
    // yields the same text.
    QTest::newRow("other_min_reformats") << "0.050" << FieldOperation([](TFloatEdit& f) {
        f.SetMaxValue(1);
        f.SetMinValue(0.001L);
    }) << "0.05" << 1;
    // 12 is what a new field starts with, so this write is without effect too.
    QTest::newRow("same_digits") << "0.050"
                                 << FieldOperation([](TFloatEdit& f) { f.SetDigits(12); })
                                 << "0.050" << 0;
    // The decimals do not show in the default format, yet changing them reformats the text and
    // drops the typed zero.
    QTest::newRow("other_decimals")
        << "0.050" << FieldOperation([](TFloatEdit& f) { f.SetDecimals(3); }) << "0.05" << 1;
    // Each accepted character raises its own signal: "1" to "12" to "123" makes two.
    QTest::newRow("typed_two_chars")
        << "1" << FieldOperation([](TFloatEdit& f) { QTest::keyClicks(&f, "23"); }) << "123" << 2;
    QTest::newRow("backspace") << "12" << FieldOperation([](TFloatEdit& f) {
        QTest::keyClick(&f, Qt::Key_Backspace);
    }) << "1" << 1;
    QTest::newRow("backspace_at_start") << "12" << FieldOperation([](TFloatEdit& f) {
        f.setCursorPosition(0);
        QTest::keyClick(&f, Qt::Key_Backspace);
    }) << "12" << 0;
    // Replacing a selected "5" by a typed "5" edits the field but leaves its text equal, so
    // nothing is raised.
    QTest::newRow("typed_over_with_same") << "5" << FieldOperation([](TFloatEdit& f) {
        f.selectAll();
        QTest::keyClicks(&f, "5");
    }) << "5" << 0;
    QTest::newRow("refused_key") << "5"
                                 << FieldOperation([](TFloatEdit& f) { QTest::keyClicks(&f, "x"); })
                                 << "5" << 0;
}

void TFloatEditTest::changeEvents() {
    QFETCH(QString, start);
    QFETCH(FieldOperation, operation);
    QFETCH(QString, text);
    QFETCH(int, changes);
    BeepCounter beeps;
    TFloatEdit field; // never shown: events are raised all the same
    // SetValue alone would show "0.05" for a start of "0.050", so it only supplies the stored
    // value, and setText then restores the typed form.
    field.SetValue(Ext(start));
    field.setText(start); // as typed
    // Puts the cursor behind the last character with nothing selected, so typed characters append
    // and Backspace removes the last one.
    field.end(false);
    QSignalSpy spy(&field, &TFloatEdit::OnChange);
    operation(field);
    QCOMPARE(field.text(), text);
    QCOMPARE(spy.count(), changes);
}

void TFloatEditTest::changeRaisedBeforeWriteReturns() {
    TFloatEdit field;
    QStringList seen;
    // The slot runs inside SetValue and reads the text at that moment, so "seen" proves both that
    // the signal comes before the write returns and that the new text is already in place.
    connect(&field, &TFloatEdit::OnChange, &field, [&] { seen << field.text(); });
    field.SetValue(0.05L);
    // Writes the same text again and must add no entry, which is why three writes leave two.
    field.SetValue(0.05L);
    field.SetValue(0.06L);
    QCOMPARE(seen, QStringList({"0.05", "0.06"}));
}

// "text" is what remains of the typed keys, and "beeps" counts the refused ones: "1a2b.5" loses
// "a" and "b", leaving "12.5" after two beeps.
void TFloatEditTest::keyFilter_data() {
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("beeps");
    const QChar point(u'.');
    const QChar comma(u',');
    QTest::newRow("number") << point << "-1.5e+3"
                            << "-1.5e+3" << 0;
    QTest::newRow("upper_e") << point << "2E5"
                             << "2E5" << 0;
    // The filter looks at single characters and not at their place. "1-2e" is no number, but that
    // is left for Value() to report.
    QTest::newRow("judged_later") << point << "1-2e"
                                  << "1-2e" << 0;
    QTest::newRow("letter") << point << "a"
                            << "" << 1;
    QTest::newRow("comma_under_point") << point << ","
                                       << "" << 1;
    // Spaces are refused as keys although a read accepts them around a number; they can still
    // arrive through setText.
    QTest::newRow("space") << point << "1 2"
                           << "12" << 1;
    QTest::newRow("mixed") << point << "1a2b.5"
                           << "12.5" << 2;
    QTest::newRow("comma_separator") << comma << "1,5"
                                     << "1,5" << 0;
    // The point is dropped and the digits stay, so 1.5 typed under a comma ends up as "15".
    QTest::newRow("point_under_comma") << comma << "1.5"
                                       << "15" << 1;
    QTest::newRow("hex_prefix") << point << "$1"
                                << "1" << 1;
}

void TFloatEditTest::keyFilter() {
    QFETCH(QChar, separator);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(int, beeps);
    SetDecimalSeparator(separator);
    BeepCounter counter;
    TFloatEdit field;
    // Removes the initial "0.0", so that the text afterwards consists of accepted keys only.
    field.clear();
    QTest::keyClicks(&field, typed);
    QCOMPARE(field.text(), text);
    QCOMPARE(counter.Count(), beeps);
}

void TFloatEditTest::typedWithModifiers_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text"); // after typing at the end of "12"
    QTest::addColumn<int>("beeps");
    const int none = Qt::NoModifier;
    // clang-format off
    QTest::newRow("alt_letter")         << int(Qt::Key_A) << "a" << int(Qt::AltModifier) << "12" << 1;
    QTest::newRow("meta_letter")        << int(Qt::Key_A) << "a" << int(Qt::MetaModifier) << "12" << 1;
    // The character is judged, not the modifier.
    QTest::newRow("alt_exponent")
        << int(Qt::Key_E) << "E" << int(Qt::AltModifier | Qt::ShiftModifier) << "12E" << 0;
    // Qt marks keys of the numeric keypad with a modifier, which must not get their digits
    // refused.
    QTest::newRow("keypad_digit")       << int(Qt::Key_5) << "5" << int(Qt::KeypadModifier) << "125" << 0;
    // Ctrl+J carries a line feed as its text. It is judged like any other character and refused
    // with a beep.
    QTest::newRow("ctrl_control_char")  << int(Qt::Key_J) << "\n" << int(Qt::ControlModifier) << "12" << 1;
    // Ctrl and Alt together are how Windows reports AltGr, so this stands for a character typed on
    // a third key level. The euro sign is refused for what it is.
    QTest::newRow("altgr_euro")
        << int(Qt::Key_E) << QString::fromUtf16(u"\u20ac") << int(Qt::ControlModifier | Qt::AltModifier)
        << "12" << 1;
    // This and the next two rows try characters that show nothing or have no standard meaning.
    // They must be refused audibly, or they would sit unseen in the text and make reads fail.
    QTest::newRow("left_to_right_mark")
        << int(Qt::Key_unknown) << QString::fromUtf16(u"\u200e") << none << "12" << 1;
    QTest::newRow("zero_width_space")
        << int(Qt::Key_unknown) << QString::fromUtf16(u"\u200b") << none << "12" << 1;
    QTest::newRow("private_use")
        << int(Qt::Key_unknown) << QString::fromUtf16(u"\ue000") << none << "12" << 1;
    // U+1F600 takes two UTF-16 units but comes from one key press, so it must beep once and not
    // twice.
    QTest::newRow("outside_basic_plane")
        << int(Qt::Key_unknown) << QString::fromUtf16(u"\U0001F600") << none << "12" << 1;
    // An editing key, not a typed character.
    QTest::newRow("escape")             << int(Qt::Key_Escape) << "\x1b" << none << "12" << 0;
    // clang-format on
}

void TFloatEditTest::typedWithModifiers() {
    QFETCH(int, key);
    QFETCH(QString, typed);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(int, beeps);
    BeepCounter counter;
    TFloatEdit field;
    field.setText(QStringLiteral("12"));
    QSignalSpy changes(&field, &TFloatEdit::OnChange);
    TypeKey(&field, key, typed, modifiers);
    QCOMPARE(field.text(), text);
    QCOMPARE(counter.Count(), beeps);
    // An accepted key raises exactly one OnChange. A refused or passed-on key leaves "12" and
    // raises none.
    QCOMPARE(changes.count(), text == u"12" ? 0 : 1);
}

void TFloatEditTest::longPasteReadWhole_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<bool>("valid");
    QTest::newRow("number") << LongText("1") << true;
    QTest::newRow("not_a_number") << LongText("x") << false;
}

// A pasted text must go in whole and be read whole, and a failed read must quote all of it in the
// message.
void TFloatEditTest::longPasteReadWhole() {
    QFETCH(QString, pasted);
    QFETCH(bool, valid);
    TFloatEdit field;
    field.clear();
    Paste(&field, pasted);
    // QLineEdit cuts text at its maxLength(), 32767 characters by default. Equal sizes show that
    // nothing of the paste was lost.
    QCOMPARE(field.text().size(), pasted.size());
    if (valid) {
        QVERIFY2(field.Value() == 1, qPrintable(Show(field.Value())));
    } else {
        try {
            field.Value();
            QFAIL("the read did not fail");
        } catch (const ConversionError& e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     "'" + pasted + "' is not a valid floating point value");
        }
    }
}

// Qt has separate codes for the main Return key and for Enter on the keypad, and both must behave
// alike.
void TFloatEditTest::returnIsRefused_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("return") << int(Qt::Key_Return);
    QTest::newRow("enter") << int(Qt::Key_Enter);
}

void TFloatEditTest::returnIsRefused() {
    QFETCH(int, key);
    BeepCounter counter;
    TFloatEdit field;
    field.SetValue(1.5L);
    // A plain QLineEdit emits returnPressed for these keys. Here the key is refused like a letter,
    // with one beep, so the signal must not appear.
    QSignalSpy returns(&field, &QLineEdit::returnPressed);
    QTest::keyClick(&field, static_cast<Qt::Key>(key));
    QCOMPARE(field.text(), QStringLiteral("1.5"));
    QCOMPARE(counter.Count(), 1);
    QCOMPARE(returns.count(), 0);
}

// Shortcuts and cursor keys must reach QLineEdit without a beep. The steps build on each other,
// each starting from the text and cursor the previous one left, and they replace the content of
// the clipboard.
void TFloatEditTest::editingKeysPass() {
    BeepCounter counter;
    TFloatEdit field;
    field.setText("12");
    QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&field, Qt::Key_C, Qt::ControlModifier);
    // Drops the selection made by Ctrl+A; otherwise the paste would replace "12" instead of
    // following it.
    QTest::keyClick(&field, Qt::Key_End);
    QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field.text(), QStringLiteral("1212"));
    // Undo takes back the paste as one step, from "1212" to "12".
    QTest::keyClick(&field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(field.text(), QStringLiteral("12"));
    QTest::keyClick(&field, Qt::Key_Home);
    QTest::keyClick(&field, Qt::Key_Delete);
    QCOMPARE(field.text(), QStringLiteral("2"));
    // Delete left the cursor at the start, so Left has nowhere to go and must stay silent. The "3"
    // is then inserted before the "2".
    QTest::keyClick(&field, Qt::Key_Left);
    QTest::keyClicks(&field, "3");
    QCOMPARE(field.text(), QStringLiteral("32"));
    QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&field, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(field.text(), QString());
    QCOMPARE(counter.Count(), 0);
}

void TFloatEditTest::tabMovesFocus() {
    BeepCounter counter;
    QWidget window;
    auto* first = new TFloatEdit(&window);
    auto* second = new TFloatEdit(&window);
    // Moves the second field below the first, as both start at the window's origin. The window
    // owns the two and deletes them.
    second->move(0, 40);
    window.show();
    window.activateWindow();
    // Keyboard focus exists only in an active window, so hasFocus() would be false without this
    // wait.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    first->setFocus();
    QVERIFY(first->hasFocus());
    QTest::keyClick(first, Qt::Key_Tab);
    QVERIFY(second->hasFocus());
    QCOMPARE(first->text(), QStringLiteral("0.0"));
    QCOMPARE(counter.Count(), 0);
}

void TFloatEditTest::windowShortcutWins() {
    // An Alt+letter bound in the window (a label's mnemonic, say) is a
    // shortcut, not a refused character.
    BeepCounter counter;
    QWidget window;
    auto* field = new TFloatEdit(&window);
    int fired = 0;
    auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_R), &window);
    connect(shortcut, &QShortcut::activated, &window, [&] { ++fired; });
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    // QTest offers the key to Qt's shortcuts before the field gets it. If the field claimed it
    // first, the count would stay 0 and the refused "r" would beep.
    QTest::keyClick(field, Qt::Key_R, Qt::AltModifier);
    QCOMPARE(fired, 1);
    QCOMPARE(field->text(), QStringLiteral("0.0"));
    QCOMPARE(counter.Count(), 0);
    QTest::keyClick(field, Qt::Key_Q, Qt::AltModifier); // bound to nothing
    QCOMPARE(field->text(), QStringLiteral("0.0"));
    QCOMPARE(counter.Count(), 1);
}

// For the 11-pixel font set in heightRule, 22 is the greatest height the field takes: 89 and 23
// end at 22, while 22 and 20 stay as requested. It is an upper limit, not a fixed height.
void TFloatEditTest::heightRule_data() {
    QTest::addColumn<bool>("byGeometry"); // else by resize
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("height");
    QTest::newRow("resize_89") << false << 89 << 22;
    QTest::newRow("resize_20") << false << 20 << 20;
    QTest::newRow("resize_22") << false << 22 << 22;
    QTest::newRow("resize_23") << false << 23 << 22;
    QTest::newRow("geometry_89") << true << 89 << 22;
    QTest::newRow("geometry_20") << true << 20 << 20;
}

void TFloatEditTest::heightRule() {
    QFETCH(bool, byGeometry);
    QFETCH(int, requested);
    QFETCH(int, height);
    TFloatEdit field;
    QFont font = field.font();
    // A size in pixels keeps the expected height independent of the screen's resolution, which a
    // size in points would not.
    font.setPixelSize(11);
    field.setFont(font);
    if (byGeometry)
        field.setGeometry(QRect(8, 40, 201, requested));
    else
        field.resize(201, requested);
    QCOMPARE(field.height(), height);
    QCOMPARE(field.width(), 201);
}

void TFloatEditTest::formPropertiesAreWritable() {
    // The way a form's generated code or a form loader sets designed values.
    TFloatEdit field;
    QVERIFY(field.setProperty("Value", 0.05));
    QVERIFY(field.setProperty("Decimals", 3));
    // The maximum goes before the minimum for the reason seen in boundWrites: with the maximum
    // still at 0, the minimum of 0.001 would be lowered to 0.
    QVERIFY(field.setProperty("MaxValue", 1.0));
    QVERIFY(field.setProperty("MinValue", 0.001));
    QVERIFY(field.setProperty("Digits", 10));
    // setProperty returns true only for a declared property that took the value, so an int has to
    // be convertible to the enum. Switching to fixed last reformats 0.05 with the three decimals
    // set earlier, giving "0.050".
    QVERIFY(field.setProperty("NumericType", int(ntFixed)));
    QCOMPARE(field.text(), QStringLiteral("0.050"));
    QCOMPARE(field.property("Value").toDouble(), 0.05);
}

void TFloatEditTest::accessibleNameFromOutside() {
    TFloatEdit field;
    field.setAccessibleName(QStringLiteral("Alpha (0<alpha<=1)"));
    field.SetValue(0.05L);
    // Qt's accessibility cache owns the interface, so the test does not delete it.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&field);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Alpha (0<alpha<=1)"));
    // A screen reader gets the displayed text as the value, separate from the name given by the
    // surrounding form.
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("0.05"));
}

// Lets main() run this class without knowing it. The result of qExec is 0 when all tests pass, and
// main() adds it to those of the other suites.
int RunFloatEditTests(int argc, char** argv) {
    TFloatEditTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "float_edit_test.moc"
