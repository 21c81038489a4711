// The two forms of a batch's rows: CSV rows after a header, or JSON Lines.
#pragma once

#include "cli/batch_header.h"
#include "cli/batch_row.h"
#include "cli/csv.h"

#include <memory>
#include <string>

namespace tallymere::cli {

class BatchWriter {
  public:
    virtual ~BatchWriter() = default;
    // What comes before the first row.
    virtual void AppendHeader(std::string& out) = 0;
    // One line for the record and what it gave.
    virtual void AppendRow(std::string& out, const CsvRecord& record, const BatchRow& row) = 0;
};

// The header's names, then sample_size, base_size, error and warning, with the methods' and
// the survey options' result columns between them where the layout has them. Each row repeats
// the record's cells, then its results; a row that failed leaves them empty and says why in
// error; warning joins the row's warnings with "; ".
std::unique_ptr<BatchWriter> MakeCsvBatchWriter(const BatchHeader& header);

// No header; each row is the object that a single run with the row's options prints with
// --format json, with "warnings":["..."] added at its end when the row has any. A row that
// failed is {"line":N,"error":"..."}, with its warnings likewise.
std::unique_ptr<BatchWriter> MakeJsonBatchWriter();

} // namespace tallymere::cli
