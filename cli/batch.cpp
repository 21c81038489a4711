// The batch loop: read a record, compute its row, write it, flush in large blocks, sum up.
#include "cli/batch.h"

#include "cli/batch_header.h"
#include "cli/batch_row.h"
#include "cli/batch_writer.h"
#include "cli/csv.h"
#include "cli/messages.h"
#include "engine/precision.h"

#include <memory>
#include <set>
#include <string>
#include <variant>

namespace tallymere::cli {
namespace {

constexpr std::size_t kFlushBytes = 1 << 16;
// Every row carries its own warnings; the terminal gets the first few and a count,
// not one line per row of a million-row file.
constexpr long long kWarningsTold = 5;

class Batch : public BatchListener {
  public:
    Batch(ByteSource& input,
          TextSink& output,
          TextSink& messages,
          const Scenario& defaults,
          const MethodChoice& choice,
          OutputFormat format)
        : reader_(input), output_(output), messages_(messages), defaults_(defaults),
          choice_(choice), format_(format) {}

    int Run() {
        std::optional<BatchHeader> header;
        if (const int status = ReadHeader(header); status != 0)
            return status;
        BatchRowComputer computer(*header, defaults_, choice_, *this);
        writer_ =
            format_ == OutputFormat::Json ? MakeJsonBatchWriter() : MakeCsvBatchWriter(*header);
        writer_->AppendHeader(out_);
        CsvReader::Result result;
        while ((result = reader_.Next(record_)) == CsvReader::Result::Record) {
            if (record_.Blank)
                continue;
            WriteRow(computer);
            if (out_.size() >= kFlushBytes && !FlushOut())
                return 1;
        }
        if (!FlushOut())
            return 1;
        if (const int status = ReadFailure(result); status != 0)
            return status;
        return Finish();
    }

    void Warned(long long line, std::string_view message) override {
        if (++warnings_ <= kWarningsTold)
            Tell("line " + std::to_string(line) + ": " + std::string(message));
    }

    // A note about the row's options goes to the terminal once for the whole run rather
    // than once per row.
    void Noted(long long line, const std::string& note) override {
        if (notesTold_.insert(note).second)
            Tell(note + " (first at line " + std::to_string(line) +
                 "; the warning column marks every row)");
    }

  private:
    void Tell(std::string_view message) { messages_.Write(MessageLine(message)); }

    void WriteRow(BatchRowComputer& computer) {
        // The cells' conversions and the results' texts as well as the computation; a
        // computation refuses on its own where this setting does not take, and the row says so.
        const FloatingPointEnvironment environment;
        ++records_;
        computer.Compute(record_, row_);
        writer_->AppendRow(out_, record_, row_);
        if (!row_.Error.empty())
            ++failed_;
    }

    bool FlushOut() {
        if (!output_.Write(out_)) {
            Tell("cannot write the results");
            return false;
        }
        out_.clear();
        return true;
    }

    // The status that ends the run after reader_ returned result, or 0 at a clean end.
    int ReadFailure(CsvReader::Result result) {
        if (result != CsvReader::Result::ReadError)
            return 0;
        Tell("cannot read the batch input");
        return 1;
    }

    int ReadHeader(std::optional<BatchHeader>& header) {
        CsvReader::Result result = reader_.Next(record_);
        while (result == CsvReader::Result::Record && record_.Blank)
            result = reader_.Next(record_);
        if (result == CsvReader::Result::End) {
            Tell("the batch input has no header line");
            return 2;
        }
        if (const int status = ReadFailure(result); status != 0)
            return status;
        if (!record_.Problem.empty()) {
            Tell("line " + std::to_string(record_.Line) + ": " + record_.Problem);
            return 2;
        }
        auto read = ReadBatchHeader(record_, choice_);
        if (const std::string* problem = std::get_if<std::string>(&read)) {
            Tell(*problem);
            return 2;
        }
        header = std::move(std::get<BatchHeader>(read));
        return 0;
    }

    // The end of a run whose rows are all written: the output made whole, and the summary.
    int Finish() {
        if (!output_.Finish()) {
            Tell("cannot write the results");
            return 1;
        }
        if (const long long untold = warnings_ - kWarningsTold; untold > 0)
            Tell(std::to_string(untold) + (untold == 1 ? " more warning" : " more warnings") +
                 " not shown; the warning column has them all");
        if (failed_ > 0) {
            Tell(std::to_string(failed_) + " of " + std::to_string(records_) +
                 " records failed; the error column says why");
            return 2;
        }
        return 0;
    }

    CsvReader reader_;
    TextSink& output_;
    TextSink& messages_;
    const Scenario defaults_;
    const MethodChoice choice_;
    const OutputFormat format_;
    std::unique_ptr<BatchWriter> writer_;
    CsvRecord record_;
    BatchRow row_;
    std::string out_;
    std::set<std::string> notesTold_;
    long long records_ = 0;
    long long failed_ = 0;
    long long warnings_ = 0;
};

} // namespace

int RunBatch(ByteSource& input,
             TextSink& output,
             TextSink& messages,
             const Scenario& defaults,
             const MethodChoice& choice,
             OutputFormat format) {
    return Batch(input, output, messages, defaults, choice, format).Run();
}

} // namespace tallymere::cli
