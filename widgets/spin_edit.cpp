// TSpinEdit: the integer entry field with its own up/down buttons.
#include "widgets/spin_edit.h"

#include "engine/number_text.h"
#include "widgets/beep.h"
#include "widgets/decimal_separator.h"
#include "widgets/spin_button.h"
#include "widgets/typed_key.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QStyle>

#include <algorithm>
#include <limits>

namespace tallymere {

namespace {

constexpr int kButtonWidth = 15;

bool IsControl(QChar c) {
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

// Control characters pass, Return apart: a shortcut's own character is no
// typing. The editor being disabled refuses the rest.
bool IsAccepted(QChar c, QChar separator, bool editorEnabled) {
    if (IsControl(c))
        return c != u'\r';
    return editorEnabled && (c == u'+' || c == u'-' || (c >= u'0' && c <= u'9') || c == separator);
}

} // namespace

TSpinEdit::TSpinEdit(QWidget* parent) : QLineEdit(parent), button_(new TSpinButton(this)) {
    // Composed input would reach the text past the key filter.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    button_->SetFocusControl(this);
    button_->setCursor(Qt::ArrowCursor);
    setTextMargins(0, 0, kButtonWidth, 0);
    // A pasted text is read whole, not cut at QLineEdit's 32767 characters.
    setMaxLength(std::numeric_limits<int>::max());
    connect(button_, &TSpinButton::OnUpClick, this, [this] { Step(increment_); });
    connect(button_, &TSpinButton::OnDownClick, this, [this] { Step(-std::int64_t{increment_}); });
    connect(this, &QLineEdit::textChanged, this, &TSpinEdit::TextChanged);
    setText(QStringLiteral("0"));
}

std::int32_t TSpinEdit::Value() const {
    // The same grammar as everywhere a whole number is read; a character
    // beyond Latin-1 becomes '?', which is no digit either.
    const QByteArray latin1 = text().toLatin1();
    return ParseInteger(std::string_view(latin1.constData(), std::size_t(latin1.size())))
        .value_or(minValue_);
}

std::int32_t TSpinEdit::CheckValue(std::int64_t value) const {
    if (minValue_ == maxValue_) {
        // No range; only the 32-bit limits hold.
        return static_cast<std::int32_t>(
            std::clamp<std::int64_t>(value,
                                     std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max()));
    }
    // In this order, also when the lower bound lies above the upper one.
    if (value < minValue_)
        return minValue_;
    if (value > maxValue_)
        return maxValue_;
    return static_cast<std::int32_t>(value);
}

void TSpinEdit::SetValue(std::int32_t value) {
    const QString shown = QString::fromStdString(FormatInteger(CheckValue(value)));
    if (shown != text())
        setText(shown);
}

void TSpinEdit::Step(std::int64_t delta) {
    if (isReadOnly()) {
        Beep();
        return;
    }
    // In 64 bits, so a step past the 32-bit limits stops at them instead of
    // wrapping round to the other end.
    SetValue(CheckValue(std::int64_t{Value()} + delta));
}

void TSpinEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        event->accept();
        Step(event->key() == Qt::Key_Up ? std::int64_t{increment_} : -std::int64_t{increment_});
        return;
    }
    if (const std::optional<QString> typed = TypedCharacters(*event)) {
        const QChar separator = DecimalSeparator();
        const bool accepted = std::all_of(typed->begin(), typed->end(), [&](QChar c) {
            return IsAccepted(c, separator, editorEnabled_);
        });
        if (!accepted) {
            event->accept();
            Beep();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TSpinEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A context menu or a switch to another window is no leaving of the field.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    const std::int32_t value = Value();
    if (CheckValue(value) != value)
        SetValue(value);
}

void TSpinEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int w = std::min(kButtonWidth, width() / 2);
    button_->setGeometry(width() - w - frame, frame, w, height() - 2 * frame);
}

QSize TSpinEdit::sizeHint() const {
    const QSize hint = QLineEdit::sizeHint();
    return QSize(hint.width() + kButtonWidth, hint.height());
}

void TSpinEdit::TextChanged(const QString& text) {
    if (text == lastText_)
        return;
    lastText_ = text;
    emit OnChange();
}

} // namespace tallymere
