// Explore's answers as text, without Qt: group sizes, "With N respondents", the notes and headings.
#pragma once

#include "engine/standard_method.h"
#include "explore/explore_series.h"

#include <string>

namespace tallymere {

// One answer: its text, its exact value (NaN where there is none) and, for an odd answer,
// the reason, which the window gives as the tooltip and the accessible description.
struct ExploreAnswer {
    std::string Text;
    double Value;
    std::string Why;
};

// What a screen reader says before each answer.
inline constexpr char kProgramToleranceCaption[] = "Program's method: tolerance reached";
inline constexpr char kProgramPowerCaption[] = "Program's method: power";
inline constexpr char kStandardToleranceCaption[] = "Standard method: tolerance reached";
inline constexpr char kStandardPowerCaption[] = "Standard method: power";

// The headings and captions that follow the type of analysis.
struct ExploreHeadings {
    bool Comparison;
    std::string StandardTitle;     // "Standard method (two independent groups)"
    std::string GroupSizesTitle;   // "Group sizes:" or "Sample size:"
    std::string GroupSizesCaption; // "Standard method: group sizes" ...
    std::string StandardMethodRow; // "Standard method, per group" or "Standard method"
    bool ShowRatio;                // the allocation ratio: comparisons
    bool ShowContinuityCorrection; // the two proportions
};
ExploreHeadings HeadingsFor(TAnalysisType type);

// "With 116 respondents".
std::string RespondentsTitle(int respondents);

// The standard method's sizes: "63 + 63 = 126", "558 (56 clusters of 10)", or "–" with the
// reason where it cannot compute.
ExploreAnswer StandardSizesAnswer(const ExploreInputs& in, const StandardOptions& options);

// " (56 clusters of 10)", " (32 + 64 = 96 clusters of 10)", or nothing unclustered.
std::string ClustersText(const GroupSizes& sizes, double clusterSize);

// The tolerance n respondents reach by the method: rounded up to 6 digits, "any" (every
// tolerance, with why), "none" (no tolerance) or "–" with the engine's message.
ExploreAnswer ToleranceAnswer(SizeMethod method,
                              const ExploreInputs& in,
                              const StandardOptions& options,
                              int respondents);

// The power n respondents give the comparison by the method, to 4 decimals; "–" for a single
// value, or with the engine's message.
ExploreAnswer PowerAnswer(SizeMethod method,
                          const ExploreInputs& in,
                          const StandardOptions& options,
                          int respondents);

// The note under the chart, and the one under the answers.
std::string ChartNote(const ExploreSeries& series);
std::string InverseNote(TAnalysisType type);

// The design effect that clusters give, as the survey group shows it: "Design effect 1.45".
std::string DesignEffectText(double designEffect);

} // namespace tallymere
