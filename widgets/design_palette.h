// The light colours the windows are designed in, for every role, whatever the desktop's theme.
#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

namespace tallymere {

// The cream surface of every window.
inline constexpr QRgb kCreamSurface = 0xFFFFFBF0;

// Every role of every colour group set: a widget under a window that carries
// it takes nothing from the desktop's palette, so a dark theme cannot put
// its light text on the cream surface. Text roles keep a contrast of at
// least 4.5:1 to the surface they are drawn on, disabled text included.
QPalette DesignPalette();

// Gives a window the design's palette and has it paint its cream surface.
// Child windows (dialogs) do not inherit a palette: each applies its own.
void ApplyDesignPalette(QWidget* window);

} // namespace tallymere
