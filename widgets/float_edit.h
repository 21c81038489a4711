// TFloatEdit: the entry field for reals, read afresh from its text as an extended real.
#pragma once

#include "engine/extended.h"
#include "engine/number_text.h"
#include "widgets/right_edit.h"

#include <cstdint>

namespace tallymere {

// The shown text is what counts: Value() converts it at every read with the
// decimal separator of that moment. The stored value is the last value
// written or converted, not kept inside the range. MinValue == MaxValue
// means no range.
//
// Typing lets through only backspace, "+", "-", digits, "E", "e" and the
// decimal separator; any other typed character (Return too), whatever
// modifier is held, is swallowed with a beep (see TypedCharacters). Editing
// keys and shortcuts (clipboard, undo, select all, arrows, Delete, Tab) work
// as in any line edit; pasted text is not filtered, and is judged whole,
// however long, when Value is read.
//
// The Qt properties (doubles) let a form hold designed values; their
// readers never fail, so Value reads the stored value there.
class TFloatEdit : public TRightEdit {
    Q_OBJECT
    Q_PROPERTY(double Value READ storedValue WRITE setValue)
    Q_PROPERTY(int Decimals READ Decimals WRITE setDecimals)
    Q_PROPERTY(double MinValue READ minValue WRITE setMinValue)
    Q_PROPERTY(double MaxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(int Digits READ Digits WRITE setDigits)
    Q_PROPERTY(int NumericType READ NumericType WRITE setNumericType)

  public:
    // Decimals 1, Digits 12, value and bounds 0, ntGeneral, text "0.0".
    explicit TFloatEdit(QWidget* parent = nullptr);

    // Converts the text, stores the conversion unclamped and returns it
    // clamped by LimitValue. Throws ConversionError, storing nothing, when
    // the text is not a real. Never touches the text.
    Extended Value();
    // Stores value unclamped and re-formats the text.
    void SetValue(Extended value);
    Extended StoredValue() const { return value_; }

    Extended MinValue() const { return minValue_; }
    Extended MaxValue() const { return maxValue_; }
    // A new bound never moves the other one: a lower bound above the upper
    // one is lowered to it, and the other way round. The stored value is
    // pulled inside the changed side only; then the text is re-formatted.
    // Writing the current bound changes nothing.
    void SetMinValue(Extended value);
    void SetMaxValue(Extended value);

    std::uint16_t Decimals() const { return decimals_; }
    std::uint16_t Digits() const { return digits_; }
    TNumericType NumericType() const { return numericType_; }
    void SetDecimals(std::uint16_t decimals);
    void SetDigits(std::uint16_t digits);
    void SetNumericType(TNumericType type);

    // x held to the range, or x itself when the bounds are equal.
    Extended LimitValue(Extended x) const;
    // Shows the stored value in the current format.
    void RefreshText();

    // Readers and writers of the Qt properties, named as a form's generated code calls them.
    double storedValue() const { return static_cast<double>(value_); }
    double minValue() const { return static_cast<double>(minValue_); }
    double maxValue() const { return static_cast<double>(maxValue_); }
    void setValue(double value) { SetValue(value); }
    void setMinValue(double value) { SetMinValue(value); }
    void setMaxValue(double value) { SetMaxValue(value); }
    void setDecimals(int decimals);
    void setDigits(int digits);
    void setNumericType(int type);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    Extended value_ = 0;
    std::uint16_t decimals_ = 1;
    Extended minValue_ = 0;
    Extended maxValue_ = 0;
    std::uint16_t digits_ = 12;
    TNumericType numericType_ = ntGeneral;
};

} // namespace tallymere
