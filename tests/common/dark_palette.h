// A dark desktop theme's application palette: light text on dark surfaces.
#pragma once

#include <QColor>
#include <QPalette>

// Builds a fixed palette in two steps: the constructor fills the basic roles from nine colours,
// then setColor adds the roles it has no argument for, in all colour groups at once.
inline QPalette DarkDesktopPalette() {
    const QColor surface(53, 53, 53);
    const QColor light(238, 238, 236);
    const QColor grey(145, 145, 145);
    QPalette dark(light,
                  surface,
                  QColor(80, 80, 80),
                  QColor(25, 25, 25),
                  QColor(40, 40, 40),
                  light,
                  Qt::white,
                  QColor(45, 45, 45),
                  surface);
    dark.setColor(QPalette::AlternateBase, QColor(60, 60, 60));
    dark.setColor(QPalette::Highlight, QColor(21, 83, 158));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::Link, QColor(120, 174, 237));
    dark.setColor(QPalette::LinkVisited, QColor(186, 160, 237));
    dark.setColor(QPalette::ToolTipBase, QColor(30, 30, 30));
    dark.setColor(QPalette::ToolTipText, light);
    dark.setColor(QPalette::PlaceholderText, grey);
    // Names the Disabled group, so active and inactive text stays light; only disabled text turns
    // grey, the same grey as placeholders.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(QPalette::Disabled, role, grey);
    return dark;
}
