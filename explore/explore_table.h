// The Explore chart's data as text: tab-separated for the clipboard, comma-separated for CSV.
#pragma once

#include "explore/explore_series.h"

#include <string>
#include <string_view>

namespace tallymere {

// A heading row, then one row per swept value: the value, the program's size
// and, for the comparisons, the standard method's two groups. Values are
// written shortest-exact with "." and sizes as whole numbers; a size that
// cannot be computed is an empty cell. A cell holding the separator or a
// quote is quoted, CSV style.
std::string ExploreTable(const ExploreSeries& series, char separator, std::string_view lineEnd);

} // namespace tallymere
