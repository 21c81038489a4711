// The four types of analysis the calculator offers.
#pragma once

#include <cstdint>

enum TAnalysisType : std::uint8_t {
    atSingleMean = 0,
    atMeanDifference = 1,
    atSingleProportion = 2,
    atProportionDifference = 3,
};
