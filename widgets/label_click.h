// A label that acts on a click of its caption, as a link does.
#pragma once

#include <functional>

class QLabel;

namespace tallymere {

// Sizes label to its caption and calls onClick once for each click on the
// caption: the left button pressed over it and released over it. A press
// elsewhere released over the caption, a press on it released elsewhere, a
// spot beside the text and the second press of a double click call nothing.
void ConnectLabelClick(QLabel& label, std::function<void()> onClick);

} // namespace tallymere
