// Tabs that light up under the mouse, whatever the application's style draws.
#pragma once

class QTabWidget;

namespace tallymere {

// Gives pages' tab bar hover tracking and a style that tints the tab under
// the mouse (the selected tab stands out already and keeps its look).
void LightTabsUnderMouse(QTabWidget& pages);

} // namespace tallymere
