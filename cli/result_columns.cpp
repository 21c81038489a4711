// The table of the result columns: each column's name and the sets it belongs to.
#include "cli/result_columns.h"

#include "cli/csv.h"

namespace tallymere::cli {
namespace {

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

} // namespace

void AppendColumnNames(std::string& out, ColumnSets sets) {
    bool first = true;
    for (const ColumnDef& column : kColumns) {
        if ((column.Sets & sets) == 0)
            continue;
        if (!first)
            out += ',';
        first = false;
        out += column.Name;
    }
    out += '\n';
}

void ResultCells::Clear() {
    // A batch clears its cells for every row; most stay empty.
    for (std::size_t i = 0; filled_ != 0; ++i, filled_ >>= 1)
        if (filled_ & 1U)
            cells_[i].clear();
}

void ResultCells::AppendRow(std::string& out, ColumnSets sets) const {
    bool first = true;
    for (std::size_t i = 0; i < kResultColumnCount; ++i) {
        if ((kColumns[i].Sets & sets) == 0)
            continue;
        if (!first)
            out += ',';
        first = false;
        AppendCsvField(out, cells_[i]);
    }
    out += '\n';
}

} // namespace tallymere::cli
