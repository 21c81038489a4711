// The anchor table and its linear interpolation.
#include "engine/critical_value.h"

#include "engine/extended.h"

#include <array>
#include <cstdint>

namespace tallymere {
namespace {

struct Anchor {
    double index;
    double z;
};

// Two-tailed anchors; an index between two of them lies on the line joining
// them, and belongs to the segment of its right-hand anchor.
constexpr std::array<Anchor, 14> kAnchors{{
    {2, 3.1},
    {5, 2.81},
    {10, 2.58},
    {20, 2.33},
    {25, 2.24},
    {50, 1.96},
    {100, 1.64},
    {150, 1.44},
    {200, 1.28},
    {300, 1.04},
    {400, 0.84},
    {600, 0.52},
    {800, 0.25},
    {999, 0.0},
}};

// Indices 0, 1 and 2 are single entries, not on any line.
constexpr std::array<double, 3> kSingleEntries{3.48, 3.33, 3.1};

// For each index from 3 to 999, the anchor that ends its segment.
constexpr std::array<std::uint8_t, 1000> kSegmentEnd = [] {
    std::array<std::uint8_t, 1000> end{};
    std::size_t anchor = 1;
    for (int i = 3; i < 1000; ++i) {
        while (i > kAnchors[anchor].index)
            ++anchor;
        end[i] = static_cast<std::uint8_t>(anchor);
    }
    return end;
}();

} // namespace

double
InterpolateLine(double x, double x1, double x2, double y1, double y2, EngineListener* listener) {
    if (x1 == x2) {
        if (listener)
            listener->ShowMessage("Incorrect line definition");
        return 0.0;
    }
    const Extended d = Extended(y2) - y1;
    const Extended w = Extended(x2) - x1;
    const Extended s = d / w;
    const Extended t = Extended(x) - x1;
    const Extended u = s * t;
    const Extended v = u + y1;
    return static_cast<double>(v);
}

double CriticalValue(double probability, bool oneTailed, EngineListener* listener) {
    const double p = oneTailed ? 2.0 * probability : probability;
    // Exact in extended precision; rounding it to double first would turn
    // 0.0025 (just above the decimal) into a tie and the wrong index.
    const Extended scaled = Extended(p) * 1000;
    const Extended index = RoundHalfEven(scaled);
    if (!(index >= 0) || index >= 1000) // also catches NaN
        return 0.0;
    // Whole and below 1000, so exact as a double; the SSE conversion from
    // there spares the x87 unit a control-word switch on every keystroke.
    const int i = static_cast<int>(static_cast<double>(index));
    if (i <= 2)
        return kSingleEntries[i];
    const Anchor& right = kAnchors[kSegmentEnd[i]];
    const Anchor& left = kAnchors[kSegmentEnd[i] - 1u];
    return InterpolateLine(i, left.index, right.index, left.z, right.z, listener);
}

} // namespace tallymere
