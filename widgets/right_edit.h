// TRightEdit: a right-aligned one-line text box whose height is held to two font heights.
#pragma once

#include <QLineEdit>
#include <QString>

namespace tallymere {

// Base of the float field. OnChange is raised once, synchronously, for each
// change of the shown text, typed or written by code, shown or not; a write
// of the same text raises nothing.
//
// Height rule: a requested height above 2 x the font's pixel height is cut to
// that; it applies when position or size are set through this class (as a
// form's generated code does), not again when the font changes later.
class TRightEdit : public QLineEdit {
    Q_OBJECT

  public:
    explicit TRightEdit(QWidget* parent = nullptr);

    // These hide QWidget's versions so that the height rule applies.
    void setGeometry(int x, int y, int w, int h);
    void setGeometry(const QRect& rect);
    void resize(int w, int h);
    void resize(const QSize& size);

    // The tallest height the rule lets through: 2 x |font pixel height|.
    int HeightLimit() const;

  signals:
    void OnChange();

  protected:
    // Replaces the text only when it differs, so an equal write raises nothing.
    void SetShownText(const QString& text);

  private:
    int LimitHeight(int h) const;
    void TextChanged(const QString& text);

    QString lastText_; // the text OnChange was last raised for
};

} // namespace tallymere
