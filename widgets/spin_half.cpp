// One half of a TSpinButton: draws its arrow and stands for the half to assistive technology.
#include "widgets/spin_half.h"

#include "widgets/spin_button.h"

#include <QPainter>
#include <qdrawutil.h>

namespace tallymere {

namespace {

// The arrow is a 9 x 6 picture: a 5-row triangle with a blank row on the
// side that faces the other half.
constexpr int kGlyphWidth = 9;
constexpr int kGlyphHeight = 6;

void DrawArrow(QPainter& painter,
               const QRect& area,
               TSpinHalf::Direction direction,
               const QColor& color) {
    const int left = area.left() + (area.width() - kGlyphWidth) / 2;
    const int top = area.top() + (area.height() - kGlyphHeight) / 2;
    for (int row = 0; row < kGlyphHeight - 1; ++row) {
        // Up: widths 1, 3, 5, 7, 9 from the top; down: the same from the bottom.
        const int half = direction == TSpinHalf::Up ? row : kGlyphHeight - 2 - row;
        const int y = top + (direction == TSpinHalf::Up ? row : row + 1);
        painter.fillRect(left + kGlyphWidth / 2 - half, y, 2 * half + 1, 1, color);
    }
}

} // namespace

TSpinHalf::TSpinHalf(Direction direction, TSpinButton* owner)
    : QAbstractButton(owner), direction_(direction), owner_(owner) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(direction == Up ? tr("Up") : tr("Down"));
}

void TSpinHalf::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool down = owner_->IsShownDown(this);
    qDrawWinButton(&painter, rect(), palette(), down, &palette().brush(QPalette::Button));
    QRect inner = rect().adjusted(2, 2, -2, -2);
    if (down)
        inner.translate(1, 1);
    const QColor color =
        isEnabled() ? QColor(Qt::black) : palette().color(QPalette::Disabled, QPalette::WindowText);
    painter.setClipRect(rect().adjusted(1, 1, -1, -1));
    DrawArrow(painter, inner, direction_, color);
}

} // namespace tallymere
