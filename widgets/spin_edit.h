// TSpinEdit: the integer entry field with its own up/down buttons.
#pragma once

#include <QLineEdit>
#include <QString>

#include <cstdint>

namespace tallymere {

class TSpinButton;

// A one-line text box holding a 32-bit whole number, not a QSpinBox, because
// the text may run outside the range while the user types.
//
// Value() reads the text as typed, unclamped; a text that is not a whole
// number (the empty text too) reads as MinValue. SetValue holds the number to
// the range unless MinValue == MaxValue: below MinValue gives MinValue, else
// above MaxValue gives MaxValue, even with the bounds the wrong way round. Leaving the field writes
// an out-of-range value back through SetValue. The Up and Down keys and the buttons step by
// Increment (a read-only field beeps instead).
//
// Typing lets through "+", "-", digits, the decimal separator and control
// characters other than Return; any other typed character, whatever modifier
// is held, is swallowed with a beep (see TypedCharacters). OnChange is raised
// once per change of the text, typed or written; the text has no length limit.
class TSpinEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(int MinValue READ MinValue WRITE setMinValue)
    Q_PROPERTY(int MaxValue READ MaxValue WRITE setMaxValue)
    Q_PROPERTY(int Value READ Value WRITE setValue)
    Q_PROPERTY(int Increment READ Increment WRITE setIncrement)
    Q_PROPERTY(bool EditorEnabled READ EditorEnabled WRITE setEditorEnabled)

  public:
    // Range 0..0 (none), Increment 1, text "0".
    explicit TSpinEdit(QWidget* parent = nullptr);

    std::int32_t Value() const;
    void SetValue(std::int32_t value);

    std::int32_t MinValue() const { return minValue_; }
    std::int32_t MaxValue() const { return maxValue_; }
    std::int32_t Increment() const { return increment_; }
    bool EditorEnabled() const { return editorEnabled_; }
    // The bounds apply at the next write; they do not touch the text.
    void SetMinValue(std::int32_t value) { minValue_ = value; }
    void SetMaxValue(std::int32_t value) { maxValue_ = value; }
    void SetIncrement(std::int32_t value) { increment_ = value; }
    // When false, typing is refused; the buttons and arrow keys still step.
    void SetEditorEnabled(bool enabled) { editorEnabled_ = enabled; }

    // The button pair at the right edge.
    TSpinButton* Button() const { return button_; }

    // Writers of the Qt properties, named as a form's generated code calls them.
    void setMinValue(int value) { SetMinValue(value); }
    void setMaxValue(int value) { SetMaxValue(value); }
    void setValue(int value) { SetValue(value); }
    void setIncrement(int value) { SetIncrement(value); }
    void setEditorEnabled(bool enabled) { SetEditorEnabled(enabled); }

    QSize sizeHint() const override;

  signals:
    void OnChange();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    std::int32_t CheckValue(std::int64_t value) const;
    void Step(std::int64_t delta);
    void TextChanged(const QString& text);

    TSpinButton* button_;
    std::int32_t minValue_ = 0;
    std::int32_t maxValue_ = 0;
    std::int32_t increment_ = 1;
    bool editorEnabled_ = true;
    QString lastText_;
};

} // namespace tallymere
