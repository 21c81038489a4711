// The anchor table and its linear interpolation.
#include "engine/critical_value.h"

#include "engine/extended.h"

#include <array>

namespace tallymere {
namespace {

struct Anchor {
    int index;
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

} // namespace

double InterpolateLine(double x, double x1, double x2, double y1, double y2,
                       EngineListener* listener) {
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
    // Compared as reals: converting to int would cost a control-word switch
    // on the x87 unit in this hot path.
    if (index == 0)
        return 3.48;
    if (index == 1)
        return 3.33;
    if (index == 2)
        return 3.1;
    for (std::size_t i = 1; i < kAnchors.size(); ++i) {
        if (index <= kAnchors[i].index) {
            const Anchor& left = kAnchors[i - 1];
            const Anchor& right = kAnchors[i];
            return InterpolateLine(static_cast<double>(index), left.index, right.index, left.z,
                                   right.z, listener);
        }
    }
    return 0.0; // unreachable: 999 is the last anchor
}

} // namespace tallymere
