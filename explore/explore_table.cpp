// Writes the sweep as rows of text.
#include "explore/explore_table.h"

#include "engine/number_text.h"

#include <cmath>
#include <initializer_list>

namespace tallymere {

namespace {

// Quotes inside a quoted cell are doubled, so with a comma as separator a "b", c becomes "a ""b"",
// c".
std::string Cell(std::string text, char separator) {
    if (text.find(separator) == std::string::npos && text.find('"') == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

// NaN is caught before the rounding up and gives an empty cell, which keeps the later columns in
// place.
std::string Size(double value) {
    return std::isnan(value) ? std::string() : FormatCeiling(value);
}

} // namespace

std::string ExploreTable(const ExploreSeries& series, char separator, std::string_view lineEnd) {
    std::string text;
    // Each row ends in lineEnd, the last one too. The group headings hold a comma, so they come
    // out quoted in CSV but bare with tabs.
    auto row = [&](std::initializer_list<std::string> cells) {
        bool first = true;
        for (const std::string& cell : cells) {
            if (!first)
                text += separator;
            first = false;
            text += Cell(cell, separator);
        }
        text += lineEnd;
    };
    const std::string axis = AxisTitle(series.Axis);
    const std::string program = "Program's method (the calculator's number)";
    if (series.Comparison)
        row({axis,
             program,
             "Standard method, group 1 (two independent groups)",
             "Standard method, group 2 (two independent groups)"});
    else
        row({axis, program});
    // Program must be as long as X, and so must Group1 and Group2 for a comparison; otherwise the
    // groups are not read. Without values only the heading row remains.
    for (std::size_t i = 0; i < series.X.size(); ++i) {
        if (series.Comparison)
            row({FormatShortest(series.X[i]),
                 Size(series.Program[i]),
                 Size(series.Group1[i]),
                 Size(series.Group2[i])});
        else
            row({FormatShortest(series.X[i]), Size(series.Program[i])});
    }
    return text;
}

} // namespace tallymere
