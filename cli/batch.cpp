// The batch loop: read a record, convert, compute, append the row, flush in large blocks.
#include "cli/batch.h"

#include "cli/calculation.h"
#include "cli/csv.h"
#include "cli/messages.h"
#include "cli/method_result.h"
#include "cli/output.h"
#include "engine/engine_error.h"
#include "engine/precision.h"

#include <bitset>
#include <set>
#include <string>
#include <vector>

namespace tallymere::cli {
namespace {

constexpr std::size_t kFlushBytes = 1 << 16;
// Every row carries its own warnings; the terminal gets the first few and a count,
// not one line per row of a million-row file.
constexpr long long kWarningsTold = 5;

bool IsSurveyColumn(MethodInputId id) {
    return id >= MethodInputId::Test;
}

class Batch {
  public:
    Batch(ByteSource& input,
          TextSink& output,
          TextSink& messages,
          const Scenario& defaults,
          const MethodChoice& choice)
        : reader_(input), output_(output), messages_(messages), defaults_(defaults),
          defaultChoice_(choice), extended_(!choice.IsPlainProgram() || choice.Ratio ||
                                            choice.ContinuityCorrection || choice.UsesSurvey()),
          survey_(choice.UsesSurvey()) {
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
            survey_ = survey_ || (methodId && IsSurveyColumn(*methodId));
            out_ += name; // an input name needs no quotes
            out_ += ',';
        }
        if (!extended_)
            out_ += "sample_size,base_size,error,warning\n";
        else
            out_ += survey_ ? "sample_size,group1_size,group2_size,solved_tolerance,power,test,"
                              "design_effect,group1_clusters,group2_clusters,base_size,error,"
                              "warning\n"
                            : "sample_size,group1_size,group2_size,solved_tolerance,power,"
                              "base_size,error,warning\n";
        return 0;
    }

    void WriteRow() {
        // The cells' conversions as well as the computation; a computation refuses on its own
        // where this setting does not take, and the row says so.
        const FloatingPointEnvironment environment;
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
        // As many empty result cells as the header has: a bad cell must not shift the row.
        out_.append(ResultCells(), ',');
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
        choice = RowChoice(scenario, choice, givenHere);
        for (const std::string& note : IgnoredInputNotes(scenario, choice))
            Note(note);
        std::optional<std::string> problem = CheckMethodChoice(scenario, choice);
        if (!problem)
            problem = CheckStandardInputs(scenario, choice);
        std::string cells;
        if (!problem)
            problem = MethodCells(scenario, choice, cells);
        if (problem) {
            out_.append(ResultCells(), ',');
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

    // A note about the row's options goes in its warning column, and to the terminal once
    // for the whole run rather than once per row.
    void Note(const std::string& note) {
        warning_ += warning_.empty() ? "" : "; ";
        warning_ += note;
        if (notesTold_.insert(note).second)
            Tell(note + " (first at line " + std::to_string(record_.Line) +
                 "; the warning column marks every row)");
    }

    // The result columns before error: sample_size to base_size.
    std::size_t ResultCells() const { return !extended_ ? 2 : survey_ ? 10 : 6; }

    // The command line's ratio, continuity correction, test and relative tolerance are
    // defaults: rows they do not fit go without them, while a row's own cell that does not
    // fit is an error.
    static MethodChoice RowChoice(const Scenario& scenario,
                                  MethodChoice choice,
                                  std::bitset<kMethodInputCount> givenHere) {
        MethodChoice used = choice;
        DropUnusedDefaults(scenario, used);
        const auto given = [&](MethodInputId id) {
            return givenHere.test(static_cast<std::size_t>(id));
        };
        if (!given(MethodInputId::Ratio))
            choice.Ratio = used.Ratio;
        if (!given(MethodInputId::ContinuityCorrection))
            choice.ContinuityCorrection = used.ContinuityCorrection;
        if (!given(MethodInputId::Test))
            choice.Test = used.Test;
        if (!given(MethodInputId::RelativeTolerance))
            choice.RelativeTolerance = used.RelativeTolerance;
        return choice;
    }

    // The result cells from sample_size to base_size, or why there are none.
    std::optional<std::string>
    MethodCells(const Scenario& scenario, const MethodChoice& choice, std::string& cells) {
        // sample_size, group1_size, group2_size, solved_tolerance, power, [test,
        // design_effect, group1_clusters, group2_clusters,] base_size
        std::vector<std::string> f(survey_ ? 10 : 6);
        try {
            if (choice.IsPlainProgram()) {
                const Calculation result = Calculate(scenario, onMessage_);
                f.front() = result.Shown;
                AppendDouble17(f.back(), result.Trace.BaseSize);
            } else {
                const MethodResult r = ComputeMethod(scenario, choice, onMessage_);
                if (r.Solve != SolveFor::None && !r.Answer)
                    return NoAnswerText(r);
                FillMethodFields(r, f);
            }
        } catch (const EngineError& e) {
            return e.Message();
        }
        for (std::size_t i = 0; i < f.size(); ++i) {
            cells += i > 0 ? "," : "";
            cells += f[i];
        }
        return std::nullopt;
    }

    void FillMethodFields(const MethodResult& r, std::vector<std::string>& f) const {
        if (r.Solve == SolveFor::None) {
            AppendTotal(f[0], r.Sizes);
            for (int g = 0; g < r.Sizes.Groups; ++g)
                AppendWhole(f[1 + g], r.Sizes.Size[g]);
        } else {
            f[0] = std::to_string(r.SampleSize);
            AppendDouble17(f[r.Solve == SolveFor::Tolerance ? 3 : 4], *r.Answer);
        }
        if (!survey_)
            return;
        f[5] = MeanTestName(r.Test);
        AppendDouble17(f[6], r.DesignEffect);
        for (int g = 0; r.ClusterSize > 0 && r.Solve == SolveFor::None && g < r.Sizes.Groups; ++g)
            AppendWhole(f[7 + g], r.Sizes.Clusters[g]);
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
    bool survey_; // the result columns of the survey options too
    std::vector<Column> columns_;
    std::string out_;
    std::string error_;
    std::string warning_; // the engine's messages and the notes about this row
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
             const MethodChoice& choice) {
    return Batch(input, output, messages, defaults, choice).Run();
}

} // namespace tallymere::cli
