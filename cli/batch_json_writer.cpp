// A batch's rows as JSON Lines: the single run's object for each row, or the row's error.
#include "cli/batch_writer.h"

#include "cli/json_text.h"
#include "cli/output.h"

namespace tallymere::cli {
namespace {

// ,"warnings":["..."] when there are warnings.
void AppendWarnings(std::string& out, const std::vector<std::string>& warnings) {
    if (warnings.empty())
        return;
    out += ",\"warnings\":";
    AppendJsonStrings(out, warnings);
}

class JsonBatchWriter : public BatchWriter {
  public:
    void AppendHeader(std::string&) override {}

    void AppendRow(std::string& out, const CsvRecord&, const BatchRow& row) override {
        if (!row.Error.empty()) {
            out += "{\"line\":";
            out += std::to_string(row.Line);
            out += ",\"error\":";
            AppendJsonString(out, row.Error);
        } else {
            const std::string object = row.Plain
                                           ? FormatCalculation(*row.Plain, OutputFormat::Json)
                                           : FormatMethodResult(*row.Method, OutputFormat::Json);
            // The single run's object, without its closing brace and line break.
            out.append(object, 0, object.size() - 2);
        }
        AppendWarnings(out, row.Warnings);
        out += "}\n";
    }
};

} // namespace

std::unique_ptr<BatchWriter> MakeJsonBatchWriter() {
    return std::make_unique<JsonBatchWriter>();
}

} // namespace tallymere::cli
