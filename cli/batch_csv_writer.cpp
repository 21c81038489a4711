// A batch's rows as CSV: the record's cells repeated, then the result columns of its layout.
#include "cli/batch_writer.h"

#include "cli/messages.h"
#include "cli/output.h"
#include "cli/result_columns.h"

namespace tallymere::cli {
namespace {

ColumnSets SetsOf(BatchLayout layout) {
    constexpr ColumnSets kPlain = kSampleSizeColumn | kBaseSizeColumn | kOutcomeColumns;
    constexpr ColumnSets kMethods = kPlain | kGroupSizeColumns | kBatchAnswerColumns;
    switch (layout) {
    case BatchLayout::Plain:
        return kPlain;
    case BatchLayout::Methods:
        return kMethods;
    case BatchLayout::Survey:
        return kMethods | kSurveyColumns | kClusterColumns;
    }
    return kPlain;
}

class CsvBatchWriter : public BatchWriter {
  public:
    explicit CsvBatchWriter(const BatchHeader& header)
        : header_(header), sets_(SetsOf(header.Layout)) {}

    void AppendHeader(std::string& out) override {
        for (const BatchColumn& column : header_.Columns) {
            out += column.Name; // an input name needs no quotes
            out += ',';
        }
        AppendColumnNames(out, sets_);
    }

    void AppendRow(std::string& out, const CsvRecord& record, const BatchRow& row) override {
        // As many cells as the header has, whatever the record held: a bad record must not
        // shift the row.
        for (std::size_t i = 0; i < header_.Columns.size(); ++i) {
            AppendCsvField(out, i < record.Count ? std::string_view(record.Fields[i]) : "");
            out += ',';
        }
        FillCells(row);
        cells_.AppendRow(out, sets_);
    }

  private:
    void FillCells(const BatchRow& row) {
        cells_.Clear();
        if (!row.Error.empty()) {
            cells_[ResultColumn::Error] = row.Error;
        } else if (row.Plain) {
            cells_[ResultColumn::SampleSize] = row.Plain->Shown;
            AppendDouble17(cells_[ResultColumn::BaseSize], row.Plain->Trace.BaseSize);
        } else if (row.Method) {
            FillResultCells(*row.Method, cells_);
        }
        cells_[ResultColumn::Warning] = JoinNotes(row.Warnings);
    }

    const BatchHeader header_;
    const ColumnSets sets_;
    ResultCells cells_;
};

} // namespace

std::unique_ptr<BatchWriter> MakeCsvBatchWriter(const BatchHeader& header) {
    return std::make_unique<CsvBatchWriter>(header);
}

} // namespace tallymere::cli
