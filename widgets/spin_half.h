// One half of a TSpinButton: draws its arrow and stands for the half to assistive technology.
#pragma once

#include <QAbstractButton>

namespace tallymere {

class TSpinButton;

// Mouse events pass through to the pair, which judges presses and
// repetition; the button's own clicked() comes only from assistive
// technology's press action.
class TSpinHalf : public QAbstractButton {
    Q_OBJECT

  public:
    enum Direction { Up, Down };

    TSpinHalf(Direction direction, TSpinButton* owner);

    Direction GetDirection() const { return direction_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Direction direction_;
    TSpinButton* owner_;
};

} // namespace tallymere
