// Explore's answers as text: the engine's figures written as the window and the page show them.
#include "explore/explore_answers.h"

#include "engine/engine_error.h"
#include "engine/inverse.h"
#include "engine/number_text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tallymere {

namespace {

// The number of an answer that has no figure. Being NaN, it cannot be mistaken for a real
// tolerance or power of 0.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
const char* const kDash = "–";

bool IsComparison(TAnalysisType type) {
    return type == atMeanDifference || type == atProportionDifference;
}

// Why every tolerance is reached: either these inputs need nobody at all
// (a power of 0 or an alpha of 1 gives a size of 0 at any tolerance), or the
// population caps the size however small the tolerance.
std::string
EveryToleranceWhy(SizeMethod method, const ExploreInputs& in, const StandardOptions& options) {
    // Stays empty when neither method yields a size, which leads to the neutral sentence at the
    // end.
    std::optional<double> size;
    if (method == SizeMethod::Program) {
        size = LabelSampleSize(in);
    } else if (const auto groups = StandardGroupSizes(in, options)) {
        size = std::max((*groups)[0], (*groups)[1]);
    }
    // Zero is tested before the mere presence of a size, because a size of 0 would otherwise be
    // explained by the population.
    if (size && *size == 0)
        return "These inputs need no respondents at any tolerance (the size is 0), "
               "so every tolerance is reached.";
    if (size)
        return "The population is reached at every tolerance.";
    return "Every tolerance is reached with this many respondents.";
}

} // namespace

ExploreHeadings HeadingsFor(TAnalysisType type) {
    const bool comparison = IsComparison(type);
    ExploreHeadings h;
    h.Comparison = comparison;
    h.StandardTitle = comparison ? "Standard method (two independent groups)"
                                 : "Standard method (normal approximation)";
    h.GroupSizesTitle = comparison ? "Group sizes:" : "Sample size:";
    h.GroupSizesCaption =
        comparison ? "Standard method: group sizes" : "Standard method: sample size";
    h.StandardMethodRow = comparison ? "Standard method, per group" : "Standard method";
    h.ShowRatio = comparison;
    // Narrower than the ratio: the correction applies to two proportions, so a comparison of means
    // shows the ratio without it.
    h.ShowContinuityCorrection = type == atProportionDifference;
    return h;
}

std::string RespondentsTitle(int respondents) {
    return "With " + FormatInteger(respondents) + " respondents";
}

// The text starts with a space so that it can be appended directly to a size, and is empty when no
// clusters are counted. Two groups of 12 and 15 clusters of 20 give " (12 + 15 = 27 clusters of
// 20)". With one group the second entry is 0, so the same sum gives that group's clusters.
std::string ClustersText(const GroupSizes& sizes, double clusterSize) {
    if (sizes.Clusters[0] == 0 && sizes.Clusters[1] == 0)
        return {};
    std::string text = " (";
    if (sizes.Groups == 2)
        text += FormatCeiling(sizes.Clusters[0]) + " + " + FormatCeiling(sizes.Clusters[1]) + " = ";
    return text + FormatCeiling(sizes.Clusters[0] + sizes.Clusters[1]) + " clusters of " +
           FormatCeiling(clusterSize) + ')';
}

ExploreAnswer StandardSizesAnswer(const ExploreInputs& in, const StandardOptions& options) {
    // Asked before computing, because StandardSampleSize throws on the same problems; here the
    // sentence becomes the answer's message beside a dash.
    if (const char* problem = StandardInputsProblem(in.Inputs, in.Switches, options))
        return {kDash, kNone, problem};
    const GroupSizes sizes = StandardSampleSize(in.Inputs, in.Switches, options);
    const std::string clusters = ClustersText(sizes, options.Design.ClusterSize);
    // The text takes its total from FormatWholeSum, which stays exact, while the number beside it
    // comes from Total(), which is rounded above 2^53.
    if (sizes.Groups == 2)
        return {FormatCeiling(sizes.Size[0]) + " + " + FormatCeiling(sizes.Size[1]) + " = " +
                    FormatWholeSum(sizes.Size[0], sizes.Size[1]) + clusters,
                sizes.Total(),
                {}};
    return {FormatCeiling(sizes.Size[0]) + clusters, sizes.Size[0], {}};
}

// SolveTolerance has three outcomes to tell apart: no value means that no tolerance gives so few
// respondents, 0 means that every tolerance is reached, and anything else is the tolerance itself.
// The text is rounded up to six significant digits, but the number returned with it is the
// unrounded solution.
ExploreAnswer ToleranceAnswer(SizeMethod method,
                              const ExploreInputs& in,
                              const StandardOptions& options,
                              int respondents) {
    // The try also covers EveryToleranceWhy, which computes sizes again, so an EngineError from
    // there ends as a message too.
    try {
        const std::optional<double> d =
            SolveTolerance(method, in.Inputs, in.Switches, options, respondents);
        if (!d)
            return {"none", kNone, "No tolerance gives so few respondents."};
        // Must come after the test for an empty result, since it dereferences d. The number stays
        // 0 here, not NaN, because 0 is a real answer.
        if (*d == 0)
            return {"any", 0, EveryToleranceWhy(method, in, options)};
        // Rounded up: the tolerance shown is still reached with n respondents.
        return {FormatFloat(RoundUpSignificant(*d, 6), ntGeneral, 6, 0, '.'), *d, {}};
    } catch (const EngineError& e) {
        return {kDash, kNone, e.what()};
    }
}

ExploreAnswer PowerAnswer(SizeMethod method,
                          const ExploreInputs& in,
                          const StandardOptions& options,
                          int respondents) {
    // A single value has no power to solve for. The message stays empty because this is not an
    // error, unlike the dash returned from the catch below.
    if (!IsComparison(in.Inputs.AnalysisType))
        return {kDash, kNone, {}};
    try {
        const double p = SolvePower(method, in.Inputs, in.Switches, options, respondents);
        // Only the text is cut to four decimals: a power of 0.80004 reads 0.8000, while the number
        // keeps all its digits.
        return {FormatFloat(p, ntFixed, 18, 4, '.'), p, {}};
    } catch (const EngineError& e) {
        return {kDash, kNone, e.what()};
    }
}

std::string ChartNote(const ExploreSeries& series) {
    std::string note = series.Comparison
                           ? "Solid line: the program's method, the number the calculator shows. "
                             "Dashed: the standard method, respondents in each of two "
                             "independent groups, as other planning tools give it."
                           : "The line is the program's method: the number the calculator shows, "
                             "with the corrections that are switched on.";
    // Current is tested first because it is then used as the index into Program. A NaN at that
    // place counts the same as having no current point.
    if (!series.Current || std::isnan(series.Program[*series.Current]))
        note += " The calculator's inputs have no size of their own to mark.";
    return note;
}

// The larger group is named because the two differ once the allocation ratio is not 1: sizes of 50
// and 100 are given as N = 100.
std::string InverseNote(TAnalysisType type) {
    return IsComparison(type) ? "N is the calculator's number for the program's method, and "
                                "the size of each group (the larger one) for the standard "
                                "method."
                              : "N is the calculator's number for both methods.";
}

std::string DesignEffectText(double designEffect) {
    return "Design effect " + FormatFloat(designEffect, ntGeneral, 6, 0, '.');
}

} // namespace tallymere
