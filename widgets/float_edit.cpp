// TFloatEdit: the entry field for reals, read afresh from its text as an extended real.
#include "widgets/float_edit.h"

#include "widgets/beep.h"
#include "widgets/conversion_error.h"
#include "widgets/decimal_separator.h"
#include "widgets/field_text.h"
#include "widgets/typed_key.h"

#include <QKeyEvent>

#include <algorithm>

namespace tallymere {

namespace {

std::uint16_t ToWord(int value) {
    return static_cast<std::uint16_t>(std::clamp(value, 0, 0xffff));
}

bool IsAccepted(QChar c, QChar separator) {
    return c == u'\b' || c == u'+' || c == u'-' || (c >= u'0' && c <= u'9') || c == u'E' ||
           c == u'e' || c == separator;
}

} // namespace

TFloatEdit::TFloatEdit(QWidget* parent) : TRightEdit(parent) {
    // Composed input would reach the text past the key filter; a number
    // needs no composing.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // A literal, not a formatted value (which would be "0"); it stays until
    // the first write that re-formats.
    SetShownText(QStringLiteral("0.0"));
}

Extended TFloatEdit::Value() {
    const QString shown = text();
    const std::optional<Extended> converted = ParseFieldText(shown, DecimalSeparator());
    if (!converted)
        throw ConversionError(shown);
    value_ = *converted;
    return LimitValue(value_);
}

void TFloatEdit::SetValue(Extended value) {
    value_ = value;
    RefreshText();
}

void TFloatEdit::SetMinValue(Extended value) {
    if (value == minValue_)
        return;
    minValue_ = value;
    if (maxValue_ < minValue_)
        minValue_ = maxValue_;
    if (value_ < minValue_)
        value_ = minValue_;
    RefreshText();
}

void TFloatEdit::SetMaxValue(Extended value) {
    if (value == maxValue_)
        return;
    maxValue_ = value;
    if (maxValue_ < minValue_)
        maxValue_ = minValue_;
    if (value_ > maxValue_)
        value_ = maxValue_;
    RefreshText();
}

void TFloatEdit::SetDecimals(std::uint16_t decimals) {
    if (decimals == decimals_)
        return;
    decimals_ = decimals;
    RefreshText();
}

void TFloatEdit::SetDigits(std::uint16_t digits) {
    if (digits == digits_)
        return;
    digits_ = digits;
    RefreshText();
}

void TFloatEdit::SetNumericType(TNumericType type) {
    if (type == numericType_)
        return;
    numericType_ = type;
    RefreshText();
}

void TFloatEdit::setDecimals(int decimals) {
    SetDecimals(ToWord(decimals));
}

void TFloatEdit::setDigits(int digits) {
    SetDigits(ToWord(digits));
}

void TFloatEdit::setNumericType(int type) {
    SetNumericType(static_cast<TNumericType>(std::clamp(type, 0, 0xff)));
}

Extended TFloatEdit::LimitValue(Extended x) const {
    if (minValue_ == maxValue_)
        return x;
    if (x < minValue_)
        return minValue_;
    if (x <= maxValue_)
        return x;
    return maxValue_;
}

void TFloatEdit::RefreshText() {
    if (numericType_ != ntGeneral && numericType_ != ntExponent && numericType_ != ntFixed)
        return; // an unknown format leaves the text alone
    const int digits = std::clamp<int>(digits_, 2, 18);
    SetShownText(FormatFieldText(value_, numericType_, digits, decimals_, DecimalSeparator()));
}

void TFloatEdit::keyPressEvent(QKeyEvent* event) {
    if (const std::optional<QString> typed = TypedCharacters(*event)) {
        const QChar separator = DecimalSeparator();
        const bool accepted = std::all_of(
            typed->begin(), typed->end(), [&](QChar c) { return IsAccepted(c, separator); });
        if (!accepted) {
            event->accept(); // swallowed: it reaches neither the text nor the window
            Beep();
            return;
        }
    }
    TRightEdit::keyPressEvent(event);
}

} // namespace tallymere
