// What Explore computes from: the calculator's inputs and switches as it would now, without Qt.
#pragma once

#include "engine/sample_size.h"

#include <string>

namespace tallymere {

// The inputs and switches the calculator computes from, as it would now.
struct ExploreInputs {
    SampleSizeInputs Inputs;
    CorrectionSwitches Switches;
    std::string Description; // of the type of analysis, as the report names it
    double Mean = 0; // the expected mean: a relative tolerance of a mean is a fraction of it
};

} // namespace tallymere
