// TFocusMemo: a read-only text box that marks, with a dotted frame, that it holds the keyboard
// focus.
#pragma once

#include <QPlainTextEdit>

namespace tallymere {

// A read-only box shows no text cursor, so without a mark of its own the
// keyboard's visit would leave no trace on the screen. The mark is drawn
// inside the text area, along its edges, clear of the text's margin.
class TFocusMemo : public QPlainTextEdit {
    Q_OBJECT

  public:
    explicit TFocusMemo(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

} // namespace tallymere
