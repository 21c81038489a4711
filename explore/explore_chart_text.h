// The Explore chart's texts, without Qt: title, curve names and the labels of the marked points.
#pragma once

#include "explore/explore_series.h"

#include <string>

namespace tallymere {

// "Sample size against tolerance".
std::string ChartTitle(ExploreAxis axis);
inline constexpr char kSizeAxisTitle[] = "Sample size (respondents)";
inline constexpr char kProgramCurveName[] = "Program's method";
inline constexpr char kGroup2CurveName[] = "Standard method, group 2";

// Whether the standard method's two groups differ anywhere both are known: then both are drawn.
bool GroupsUnequal(const ExploreSeries& series);

// The standard method's first curve: "..., group 1 (...)" beside a second, else "..., per group
// (...)".
std::string Group1CurveName(bool unequal);

// A swept value as the chart writes it: whole values in full, others to 6 digits.
std::string ChartNumber(double value);

// The labels of the calculator's own points, "116 at 0.3" and "63 per group" or
// "40 in group 1"; empty where the row has no such size.
std::string ProgramPointLabel(const ExploreSeries& series);
std::string StandardPointLabel(const ExploreSeries& series);

// The name a saved file of the sweep starts as: "sample-size-by-power-1-beta.csv".
std::string ExportFileName(ExploreAxis axis, const std::string& suffix);

// One row of the sweep read out, for a screen reader moving along the chart: "Tolerance 0.3:
// program's method 116, standard method 63 per group" ("no size" where there is none).
std::string PointText(const ExploreSeries& series, std::size_t row);

} // namespace tallymere
