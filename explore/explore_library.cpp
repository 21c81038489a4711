// The Explore library's one exported function, which the calculator looks up after loading it.
#include "explore/explore_handover.h"
#include "explore/explore_window.h"

#include <QtGlobal>

#include <type_traits>

extern "C" Q_DECL_EXPORT QWidget*
TallymereCreateExploreWindow(const tallymere::ExploreHandover& handover, QWidget* parent) {
    return new tallymere::TExploreWindow(handover, parent);
}

static_assert(std::is_same_v<decltype(&TallymereCreateExploreWindow),
                             tallymere::CreateExploreWindowFunction>);
