// The table of the result columns: each column's name and the sets it belongs to.
#include "cli/result_columns.h"

#include "cli/csv.h"

#include <bit>

namespace tallymere::cli {
namespace {

// Callers choose columns by set, and ColumnBits turns the sets into a mask with one bit per
// column. AppendColumnNames and AppendRow walk that mask from the lowest bit, so header and row
// follow the table's order and line up when given the same sets. The table must therefore match
// ResultColumn entry for entry.
struct ColumnDef {
    const char* Name;
    ColumnSets Sets;
};

// In the order of ResultColumn.
constexpr ColumnDef kColumns[kResultColumnCount] = {
    {"method", kMethodColumn},
    {"sample_size", kSampleSizeColumn},
    {"group1_size", kGroupSizeColumns},
    {"group2_size", kGroupSizeColumns},
    {"group1_base", kGroupBaseColumns},
    {"group2_base", kGroupBaseColumns},
    {"tolerance", kToleranceColumn},
    {"solved_tolerance", kBatchAnswerColumns},
    {"power", kPowerColumn | kBatchAnswerColumns},
    {"test", kSurveyColumns},
    {"design_effect", kSurveyColumns},
    {"group1_clusters", kClusterColumns},
    {"group2_clusters", kClusterColumns},
    {"group1_proportion", kProportionColumns},
    {"group2_proportion", kProportionColumns},
    {"base_size", kBaseSizeColumn},
    {"error", kOutcomeColumns},
    {"warning", kOutcomeColumns},
    {"note", kNoteColumn},
};

// Each set's columns, one bit per column.
constexpr auto kColumnsOfSet = [] {
    // Inverts the table at compile time, from sets per column to columns per set. The masks have
    // room for 16 sets and 32 columns.
    std::array<std::uint32_t, 16> bits{};
    for (std::size_t column = 0; column < kResultColumnCount; ++column)
        for (std::size_t set = 0; set < bits.size(); ++set)
            if (kColumns[column].Sets & (1U << set))
                bits[set] |= 1U << column;
    return bits;
}();

std::uint32_t ColumnBits(ColumnSets sets) {
    std::uint32_t bits = 0;
    // rest & (rest - 1) drops the lowest set bit: 6 becomes 4, then 0, visiting sets 1 and 2.
    // Combining with OR lists a column once even if two chosen sets share it.
    for (unsigned rest = sets; rest != 0; rest &= rest - 1)
        bits |= kColumnsOfSet[std::countr_zero(rest)];
    return bits;
}

} // namespace

void AppendColumnNames(std::string& out, ColumnSets sets) {
    for (std::uint32_t rest = ColumnBits(sets); rest != 0; rest &= rest - 1) {
        out += kColumns[std::countr_zero(rest)].Name;
        if ((rest & (rest - 1)) != 0)
            out += ',';
    }
    out += '\n';
}

// Visits only the cells marked in filled_, so a cell written without its bit would keep its text
// into the next row.
void ResultCells::Clear() {
    // A batch clears its cells for every row; most stay empty.
    for (; filled_ != 0; filled_ &= filled_ - 1)
        cells_[std::countr_zero(filled_)].clear();
}

void ResultCells::AppendRow(std::string& out, ColumnSets sets) const {
    for (std::uint32_t rest = ColumnBits(sets); rest != 0; rest &= rest - 1) {
        AppendCsvField(out, cells_[std::countr_zero(rest)]);
        // A comma follows while columns remain, even after an empty cell, which keeps later values
        // under their names.
        if ((rest & (rest - 1)) != 0)
            out += ',';
    }
    out += '\n';
}

} // namespace tallymere::cli
