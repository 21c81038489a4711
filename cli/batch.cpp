// The batch loop: read a record, convert, compute, append the row, flush in large blocks.
#include "cli/batch.h"

#include "cli/calculation.h"
#include "cli/csv.h"
#include "cli/messages.h"
#include "cli/method_result.h"
#include "cli/output.h"
#include "engine/engine_error.h"

#include <bitset>
#include <string>
#include <vector>

namespace tallymere::cli {
namespace {

constexpr std::size_t kFlushBytes = 1 << 16;
// Every row carries its own warnings; the terminal gets the first few and a count,
// not one line per row of a million-row file.
constexpr long long kWarningsTold = 5;

class Batch {
  public:
    Batch(ByteSource& input,
          TextSink& output,
          TextSink& messages,
          const Scenario& defaults,
          const MethodChoice& choice)
        : reader_(input), output_(output), messages_(messages), defaults_(defaults),
          defaultChoice_(choice),
          extended_(!choice.IsPlainProgram() || choice.Ratio || choice.ContinuityCorrection) {
        onMessage_ = [this](std::string_view message) {
            if (++warnings_ <= kWarningsTold)
                Tell("line " + std::to_string(record_.Line) + ": " + std::string(message));
            // Also in the row: a batch's reader looks at the file, not at the terminal.
            warning_ += warning_.empty() ? "" : "; ";
            warning_.append(message);
        };
    }

    int Run() {
        if (const int status = ReadHeader(); status != 0)
            return status;
        CsvReader::Result result;
        while ((result = reader_.Next(record_)) == CsvReader::Result::Record) {
            if (record_.Blank)
                continue;
            ++records_;
            WriteRow();
            if (out_.size() >= kFlushBytes && !FlushOut())
                return 1;
        }
        if (!FlushOut())
            return 1;
        if (const int status = ReadFailure(result); status != 0)
            return status;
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

  private:
    void Tell(std::string_view message) { messages_.Write(MessageLine(message)); }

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
        switch (result) {
        case CsvReader::Result::ReadError:
            Tell("cannot read the batch input");
            return 1;
        case CsvReader::Result::End:
            return 0;
        case CsvReader::Result::Record:
            break;
        }
        return 0;
    }

    int ReadHeader() {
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
        std::bitset<kInputCount + kMethodInputCount> seen;
        for (std::size_t i = 0; i < record_.Count; ++i) {
            // A header cell names its column; spaces and tabs around the name are allowed.
            const std::string name(TrimSpaces(record_.Fields[i], " \t"));
            const std::optional<InputId> id = FindInput(name);
            const std::optional<MethodInputId> methodId = FindMethodInput(name);
            if (!id && !methodId) {
                std::string known;
                for (const InputId each : AllInputs()) {
                    known += known.empty() ? "" : ", ";
                    known.append(InputName(each));
                }
                for (const MethodInputId each : AllMethodInputs()) {
                    known += ", ";
                    known.append(MethodInputName(each));
                }
                Tell("unknown column '" + name + "' in the batch header (known: " + known + ")");
                return 2;
            }
            const std::size_t bit = id ? static_cast<std::size_t>(*id)
                                       : kInputCount + static_cast<std::size_t>(*methodId);
            if (seen.test(bit)) {
                Tell("column '" + name + "' appears twice in the batch header");
                return 2;
            }
            seen.set(bit);
            columns_.push_back({id, methodId.value_or(MethodInputId::Method)});
            extended_ = extended_ || !id;
            out_ += name; // an input name needs no quotes
            out_ += ',';
        }
        out_ += extended_ ? "sample_size,group1_size,group2_size,solved_tolerance,power,"
                            "base_size,error,warning\n"
                          : "sample_size,base_size,error,warning\n";
        return 0;
    }

    void WriteRow() {
        const std::size_t columnCount = columns_.size();
        error_.clear();
        warning_.clear();
        Scenario scenario = defaults_;
        MethodChoice choice = defaultChoice_;
        std::bitset<kMethodInputCount> givenHere;
        if (!record_.Problem.empty()) {
            error_ = record_.Problem;
        } else if (record_.Count != columnCount) {
            error_ = std::to_string(record_.Count) + " fields where the header has " +
                     std::to_string(columnCount);
        } else {
            for (std::size_t i = 0; i < columnCount; ++i) {
                const std::string& text = record_.Fields[i];
                if (text.empty())
                    continue;
                const Column& column = columns_[i];
                auto problem = column.Input ? ConvertInput(*column.Input, text, scenario)
                                            : ConvertMethodInput(column.Method, text, choice);
                givenHere.set(static_cast<std::size_t>(column.Method), !column.Input);
                if (problem) {
                    error_ += error_.empty() ? "" : "; ";
                    error_.append(column.Input ? InputName(*column.Input)
                                               : MethodInputName(column.Method));
                    error_ += ' ';
                    error_ += *problem;
                }
            }
        }

        for (std::size_t i = 0; i < columnCount; ++i) {
            AppendCsvField(
                out_, i < record_.Count ? std::string_view(record_.Fields[i]) : std::string_view());
            out_ += ',';
        }
        if (error_.empty() && extended_) {
            WriteMethodResult(scenario, choice, givenHere);
            return;
        }
        if (error_.empty()) {
            try {
                const Calculation result = Calculate(scenario, onMessage_);
                out_ += result.Shown;
                out_ += ',';
                AppendDouble17(out_, result.Trace.BaseSize);
                out_ += ",,";
                AppendCsvField(out_, warning_);
                out_ += '\n';
                return;
            } catch (const EngineError& e) {
                error_ = e.Message();
            }
        }
        out_ += ",,";
        AppendCsvField(out_, error_);
        out_ += ',';
        AppendCsvField(out_, warning_);
        out_ += '\n';
        ++failed_;
    }

    // The row of a batch that names the methods' columns or options.
    void WriteMethodResult(const Scenario& scenario,
                           MethodChoice choice,
                           std::bitset<kMethodInputCount> givenHere) {
        // The command line's ratio and continuity correction are defaults: rows they do not
        // fit go without them, while a row's own cell that does not fit is an error.
        MethodChoice used = choice;
        DropUnusedDefaults(scenario, used);
        if (!givenHere.test(static_cast<std::size_t>(MethodInputId::Ratio)))
            choice.Ratio = used.Ratio;
        if (!givenHere.test(static_cast<std::size_t>(MethodInputId::ContinuityCorrection)))
            choice.ContinuityCorrection = used.ContinuityCorrection;
        std::optional<std::string> problem = CheckMethodChoice(scenario, choice);
        if (!problem)
            problem = CheckStandardInputs(scenario, choice);
        std::string cells;
        try {
            if (problem) {
                // reported below
            } else if (choice.IsPlainProgram()) {
                const Calculation result = Calculate(scenario, onMessage_);
                cells = result.Shown + ",,,,,";
                AppendDouble17(cells, result.Trace.BaseSize);
            } else {
                const MethodResult r = ComputeMethod(scenario, choice, onMessage_);
                if (r.Solve == SolveFor::None) {
                    AppendWhole(cells, r.Sizes.Total());
                    for (int g = 0; g < 2; ++g) {
                        cells += ',';
                        if (g < r.Sizes.Groups)
                            AppendWhole(cells, r.Sizes.Size[g]);
                    }
                    cells += ",,,";
                } else if (!r.Answer) {
                    problem = NoAnswerText(r);
                } else {
                    cells = std::to_string(r.SampleSize) + ",,,";
                    if (r.Solve == SolveFor::Power)
                        cells += ',';
                    AppendDouble17(cells, *r.Answer);
                    if (r.Solve == SolveFor::Tolerance)
                        cells += ',';
                    cells += ',';
                }
            }
        } catch (const EngineError& e) {
            problem = e.Message();
        }
        if (problem) {
            out_ += ",,,,,,";
            AppendCsvField(out_, *problem);
            out_ += ',';
            AppendCsvField(out_, warning_);
            out_ += '\n';
            ++failed_;
            return;
        }
        out_ += cells;
        out_ += ",,";
        AppendCsvField(out_, warning_);
        out_ += '\n';
    }

    CsvReader reader_;
    TextSink& output_;
    TextSink& messages_;
    const Scenario defaults_;
    MessageHandler onMessage_;
    CsvRecord record_;
    struct Column {
        std::optional<InputId> Input; // else one of the methods' columns
        MethodInputId Method;
    };
    const MethodChoice defaultChoice_;
    bool extended_;
    std::vector<Column> columns_;
    std::string out_;
    std::string error_;
    std::string warning_; // the engine's messages about this row
    long long records_ = 0;
    long long failed_ = 0;
    long long warnings_ = 0;
};

} // namespace

int RunBatch(ByteSource& input,
             TextSink& output,
             TextSink& messages,
             const Scenario& defaults,
             const MethodChoice& choice) {
    return Batch(input, output, messages, defaults, choice).Run();
}

} // namespace tallymere::cli
