// The faces the windows are designed in, as the metric-compatible faces installed here.
#pragma once

#include <QFont>

namespace tallymere {

enum class DesignFace {
    SansSerif, // "MS Sans Serif" and "Arial": Liberation Sans
    Narrow,    // "Arial Narrow": Liberation Sans Narrow
    Black,     // "Arial Black": the heaviest face at hand, DejaVu Sans Bold
};

// Named directly rather than through QFont substitutions: resolving a
// family that is not installed costs fontconfig a fallback search at start-up.
QFont DesignFont(DesignFace face, int pixelSize);

} // namespace tallymere
