// Writes the Explore chart's texts from the sweep.
#include "explore/explore_chart_text.h"

#include "engine/number_text.h"

#include <cmath>

namespace tallymere {

// Only ASCII capitals are lowered, by arithmetic, so the result does not depend on the locale:
// "Power (1 - beta)" gives "Sample size against power (1 - beta)".
std::string ChartTitle(ExploreAxis axis) {
    std::string title = AxisTitle(axis);
    for (char& c : title)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return "Sample size against " + title;
}

// Rows where either size is NaN are passed over, so a gap in one group does not count as a
// difference. A single differing row is enough to change the wording for the whole sweep.
bool GroupsUnequal(const ExploreSeries& series) {
    if (!series.Comparison)
        return false;
    const auto& a = series.Group1;
    const auto& b = series.Group2;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (!std::isnan(a[i]) && !std::isnan(b[i]) && a[i] != b[i])
            return true;
    return false;
}

std::string Group1CurveName(bool unequal) {
    return unequal ? "Standard method, group 1 (two independent groups)"
                   : "Standard method, per group (two independent groups)";
}

std::string ChartNumber(double value) {
    // A population of 1000000 in full, as the table writes it; others to 6 digits.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return FormatShortest(value);
    return FormatFloat(value, ntGeneral, 6, 0, '.');
}

// Current must index a row of both Program and X. The chart leaves the marker hidden when the
// label is empty, so a NaN size is never plotted.
std::string ProgramPointLabel(const ExploreSeries& series) {
    if (!series.Current || std::isnan(series.Program[*series.Current]))
        return {};
    const std::size_t i = *series.Current;
    return FormatCeiling(series.Program[i]) + " at " + ChartNumber(series.X[i]);
}

// The wording follows the whole sweep, not this row: 63 and 63 here still reads "63 in group 1" if
// the groups differ elsewhere, which keeps it in step with the curve names.
std::string StandardPointLabel(const ExploreSeries& series) {
    if (!series.Comparison || !series.Current || std::isnan(series.Group1[*series.Current]))
        return {};
    return FormatCeiling(series.Group1[*series.Current]) +
           (GroupsUnequal(series) ? " in group 1" : " per group");
}

std::string ExportFileName(ExploreAxis axis, const std::string& suffix) {
    std::string name;
    bool gap = false; // a run of other characters becomes one "-", and none at the end
    for (char c : AxisTitle(axis)) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            // The dash is written only before a following letter or digit: in "Power (1 - beta)"
            // the run " (" becomes one dash and the closing bracket adds none, giving
            // "power-1-beta".
            if (gap && !name.empty())
                name += '-';
            gap = false;
            name += c;
        } else {
            gap = true;
        }
    }
    return "sample-size-by-" + name + '.' + suffix;
}

std::string PointText(const ExploreSeries& series, std::size_t row) {
    if (row >= series.X.size())
        return {};
    const auto size = [](double n) {
        return std::isnan(n) ? std::string("no size") : FormatCeiling(n);
    };
    std::string text = AxisTitle(series.Axis) + ' ' + ChartNumber(series.X[row]) +
                       ": program's method " + size(series.Program[row]);
    // ComputeSeries leaves Group1 and Group2 empty for a single value, so this return must come
    // before they are indexed.
    if (!series.Comparison)
        return text;
    if (GroupsUnequal(series))
        return text + ", standard method group 1 " + size(series.Group1[row]) + ", group 2 " +
               size(series.Group2[row]);
    return text + ", standard method " + size(series.Group1[row]) + " per group";
}

} // namespace tallymere
