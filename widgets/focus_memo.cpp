// TFocusMemo: a read-only text box that marks, with a dotted frame, that it holds the keyboard
// focus.
#include "widgets/focus_memo.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace tallymere {

TFocusMemo::TFocusMemo(QWidget* parent) : QPlainTextEdit(parent) {}

void TFocusMemo::paintEvent(QPaintEvent* event) {
    QPlainTextEdit::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(viewport());
    QStyleOptionFocusRect option;
    option.initFrom(viewport());
    option.rect = viewport()->rect();
    option.backgroundColor = palette().color(QPalette::Base);
    // Drawn whether the focus came by key or by mouse: both leave it here.
    option.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

void TFocusMemo::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    viewport()->update();
}

void TFocusMemo::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    viewport()->update();
}

} // namespace tallymere
