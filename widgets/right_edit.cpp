// TRightEdit: a right-aligned one-line text box whose height is held to two font heights.
#include "widgets/right_edit.h"

#include <QFontInfo>

#include <cstdlib>
#include <limits>

namespace tallymere {

TRightEdit::TRightEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A pasted or written text is kept whole, not cut at QLineEdit's 32767
    // characters: what is read is what was put in.
    setMaxLength(std::numeric_limits<int>::max());
    connect(this, &QLineEdit::textChanged, this, &TRightEdit::TextChanged);
    // The size a new box asks for; the height rule cuts it at once.
    resize(185, 89);
}

int TRightEdit::HeightLimit() const {
    const int pixels = font().pixelSize() > 0 ? font().pixelSize() : QFontInfo(font()).pixelSize();
    return 2 * std::abs(pixels);
}

int TRightEdit::LimitHeight(int h) const {
    const int limit = HeightLimit();
    return h > limit ? limit : h;
}

void TRightEdit::setGeometry(int x, int y, int w, int h) {
    QLineEdit::setGeometry(x, y, w, LimitHeight(h));
}

void TRightEdit::setGeometry(const QRect& rect) {
    setGeometry(rect.x(), rect.y(), rect.width(), rect.height());
}

void TRightEdit::resize(int w, int h) {
    QLineEdit::resize(w, LimitHeight(h));
}

void TRightEdit::resize(const QSize& size) {
    resize(size.width(), size.height());
}

void TRightEdit::SetShownText(const QString& text) {
    if (text != QLineEdit::text())
        setText(text);
}

void TRightEdit::TextChanged(const QString& text) {
    // QLineEdit also reports an edit that gives back the same text (a
    // selection typed over with itself); that is no change.
    if (text == lastText_)
        return;
    lastText_ = text;
    emit OnChange();
}

} // namespace tallymere
