// The batch header's names checked against the inputs' and the methods' options.
#include "cli/batch_header.h"

#include <algorithm>
#include <bitset>

namespace tallymere::cli {
namespace {

// Turns the header record into typed columns and settles which result layout the rows need. The
// command line's choice gives the starting layout, and a column can widen it but not narrow it.
// The first unknown or repeated name ends the reading with a message in place of a header. The
// survey test relies on the order of MethodInputId: the survey options must stay at its end, from
// Test on.
bool IsSurveyColumn(MethodInputId id) {
    return id >= MethodInputId::Test;
}

std::string UnknownColumn(const std::string& name) {
    std::string known;
    for (const InputId each : AllInputs()) {
        known += known.empty() ? "" : ", ";
        known.append(InputName(each));
    }
    for (const MethodInputId each : AllMethodInputs()) {
        known += ", ";
        known.append(MethodInputName(each));
    }
    return "unknown column '" + name + "' in the batch header (known: " + known + ")";
}

BatchLayout LayoutOf(const MethodChoice& choice) {
    if (choice.UsesSurvey())
        return BatchLayout::Survey;
    // A ratio or continuity correction brings the methods' columns even when IsPlainProgram holds.
    const bool methods = !choice.IsPlainProgram() || choice.Ratio || choice.ContinuityCorrection;
    return methods ? BatchLayout::Methods : BatchLayout::Plain;
}

// The layout once column is known to be in the header as well.
BatchLayout Widened(BatchLayout layout, const BatchColumn& column) {
    if (column.Input)
        return layout;
    // max relies on BatchLayout running from narrowest to widest: after a survey column, a ratio
    // column leaves the layout at Survey.
    return std::max(layout,
                    IsSurveyColumn(column.Method) ? BatchLayout::Survey : BatchLayout::Methods);
}

} // namespace

std::variant<BatchHeader, std::string> ReadBatchHeader(const CsvRecord& record,
                                                       const MethodChoice& choice) {
    BatchHeader header;
    header.Layout = LayoutOf(choice);
    // One bit per known name. Method bits start at kInputCount, so an input and a method option
    // with the same enum value do not collide.
    std::bitset<kInputCount + kMethodInputCount> seen;
    for (std::size_t i = 0; i < record.Count; ++i) {
        BatchColumn column;
        column.Name = std::string(TrimSpaces(record.Fields[i], " \t"));
        column.Input = FindInput(column.Name);
        const std::optional<MethodInputId> method = FindMethodInput(column.Name);
        if (!column.Input && !method)
            return UnknownColumn(column.Name);
        // For an input column this is a mere placeholder, so users of a column must look at Input
        // first.
        column.Method = method.value_or(MethodInputId::Method);
        const std::size_t bit = column.Input ? static_cast<std::size_t>(*column.Input)
                                             : kInputCount + static_cast<std::size_t>(*method);
        if (seen.test(bit))
            return "column '" + column.Name + "' appears twice in the batch header";
        seen.set(bit);
        header.Layout = Widened(header.Layout, column);
        header.Columns.push_back(std::move(column));
    }
    return header;
}

} // namespace tallymere::cli
