// A label that acts on a click of its caption, as a link does.
#include "widgets/label_click.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>

#include <utility>

namespace tallymere {

namespace {

// Watches the label's mouse events; a child of the label, so it goes with it.
class TLabelClick : public QObject {
  public:
    TLabelClick(QLabel& label, std::function<void()> onClick)
        : QObject(&label), label_(label), onClick_(std::move(onClick)) {
        label.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &label_)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
            break;
        default:
            return false;
        }
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        const bool onCaption = CaptionRect().contains(mouse->position().toPoint());
        if (event->type() == QEvent::MouseButtonPress) {
            pressed_ = onCaption;
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            pressed_ = false; // the second half of a double click: one click in all
        } else if (std::exchange(pressed_, false) && onCaption) {
            onClick_();
        }
        return true;
    }

  private:
    // Where the text is drawn, which may be less than the label when its
    // font or text changed after it was sized.
    QRect CaptionRect() const {
        return label_.style()->itemTextRect(label_.fontMetrics(),
                                            label_.contentsRect(),
                                            static_cast<int>(label_.alignment()),
                                            label_.isEnabled(),
                                            label_.text());
    }

    QLabel& label_;
    std::function<void()> onClick_;
    bool pressed_ = false; // a left press began on the caption and is not released yet
};

} // namespace

void ConnectLabelClick(QLabel& label, std::function<void()> onClick) {
    label.resize(label.sizeHint().width(), label.height());
    new TLabelClick(label, std::move(onClick));
}

} // namespace tallymere
