// The columns of the CSV results, of a single run and of a batch, in the one order they all keep.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tallymere::cli {

enum class ResultColumn : std::uint8_t {
    Method,
    SampleSize,
    Group1Size,
    Group2Size,
    Group1Base,
    Group2Base,
    Tolerance,       // the answer of a single run's tolerance solve
    SolvedTolerance, // the same in a batch, beside the program's tolerance input
    Power,
    Test,
    DesignEffect,
    Group1Clusters,
    Group2Clusters,
    Group1Proportion,
    Group2Proportion,
    BaseSize, // the program's base size
    Error,
    Warning,
    Note,
};
inline constexpr std::size_t kResultColumnCount = 19;

// Sets of columns that a result writes together or not at all; a result names the sets it
// writes, and a column belongs to one or more of them.
enum ColumnSet : std::uint16_t {
    kMethodColumn = 1 << 0,
    kSampleSizeColumn = 1 << 1,
    kGroupSizeColumns = 1 << 2,
    kGroupBaseColumns = 1 << 3,
    kToleranceColumn = 1 << 4,
    kPowerColumn = 1 << 5,
    kBatchAnswerColumns = 1 << 6, // solved_tolerance and power
    kSurveyColumns = 1 << 7,      // test and design_effect
    kClusterColumns = 1 << 8,
    kProportionColumns = 1 << 9,
    kBaseSizeColumn = 1 << 10,
    kOutcomeColumns = 1 << 11, // error and warning
    kNoteColumn = 1 << 12,
};
using ColumnSets = std::uint16_t;

// Appends the names of the columns in sets, in their order, separated by commas and ended by
// a line break: "sample_size,base_size,error,warning\n".
void AppendColumnNames(std::string& out, ColumnSets sets);

// One row's cells by column, reused from row to row; a cell nobody fills stays empty.
class ResultCells {
  public:
    std::string& operator[](ResultColumn column) {
        const auto i = static_cast<std::size_t>(column);
        filled_ |= 1U << i;
        return cells_[i];
    }
    void Clear();
    // Appends the cells of the columns in sets, quoted where CSV needs it, separated by commas
    // and ended by a line break.
    void AppendRow(std::string& out, ColumnSets sets) const;

  private:
    std::array<std::string, kResultColumnCount> cells_;
    std::uint32_t filled_ = 0; // the cells handed out since the last Clear
};

} // namespace tallymere::cli
