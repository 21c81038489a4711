// The design's palette: cream surface, black text, white fields, blue links.
#include "widgets/design_palette.h"

#include <QWidget>

namespace tallymere {

namespace {

struct RoleColour {
    QPalette::ColorRole role;
    QColor colour;
};

// Qt's own light colours for frames and buttons (the look the windows were
// laid out with), on the design's cream surface. The selection and the
// disabled text are darker than Qt's, so that white on the selection and
// grey on the surface stay readable.
const RoleColour kActive[] = {
    {QPalette::Window, QColor(kCreamSurface)},
    {QPalette::WindowText, QColor(0, 0, 0)},
    {QPalette::Base, QColor(255, 255, 255)},
    {QPalette::AlternateBase, QColor(247, 247, 247)},
    {QPalette::Text, QColor(0, 0, 0)},
    {QPalette::PlaceholderText, QColor(100, 100, 100)},
    {QPalette::Button, QColor(239, 239, 239)},
    {QPalette::ButtonText, QColor(0, 0, 0)},
    {QPalette::BrightText, QColor(255, 255, 255)},
    {QPalette::Light, QColor(255, 255, 255)},
    {QPalette::Midlight, QColor(202, 202, 202)},
    {QPalette::Mid, QColor(184, 184, 184)},
    {QPalette::Dark, QColor(159, 159, 159)},
    {QPalette::Shadow, QColor(118, 118, 118)},
    {QPalette::Highlight, QColor(0, 102, 204)},
    {QPalette::HighlightedText, QColor(255, 255, 255)},
    {QPalette::Link, QColor(0, 0, 255)},
    {QPalette::LinkVisited, QColor(128, 0, 128)},
    {QPalette::ToolTipBase, QColor(255, 255, 220)},
    {QPalette::ToolTipText, QColor(0, 0, 0)},
    {QPalette::NoRole, QColor(0, 0, 0)},
};

const QColor kDisabledText(100, 100, 100);

const RoleColour kDisabled[] = {
    {QPalette::WindowText, kDisabledText},
    {QPalette::Text, kDisabledText},
    {QPalette::ButtonText, kDisabledText},
    {QPalette::PlaceholderText, kDisabledText},
    {QPalette::Base, QColor(239, 239, 239)},
    {QPalette::Dark, QColor(190, 190, 190)},
    {QPalette::Shadow, QColor(177, 177, 177)},
    {QPalette::Highlight, QColor(145, 145, 145)},
};

} // namespace

QPalette DesignPalette() {
    QPalette palette;
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (const auto& [role, colour] : kActive)
            palette.setColor(group, role, colour);
    for (const auto& [role, colour] : kDisabled)
        palette.setColor(QPalette::Disabled, role, colour);
    return palette;
}

void ApplyDesignPalette(QWidget* window) {
    window->setPalette(DesignPalette());
    window->setAutoFillBackground(true);
}

} // namespace tallymere
