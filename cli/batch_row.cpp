// A batch record's cells converted over the defaults, its method chosen, its result computed.
#include "cli/batch_row.h"

#include "cli/messages.h"
#include "engine/engine_error.h"

namespace tallymere::cli {

// Computes one batch row at a time: the record's cells are converted over copies of the defaults,
// then the plain calculation or the chosen method runs, and a failure becomes the row's Error
// text. Compute is the entry and resets the state the other methods share, row_ and givenHere_, so
// an object handles one record at a time. Engine messages arrive through onMessage_ during the
// computation and go to both the row and the listener.
BatchRowComputer::BatchRowComputer(const BatchHeader& header,
                                   const Scenario& defaults,
                                   const MethodChoice& choice,
                                   BatchListener& listener)
    : columns_(header.Columns), plain_(header.Layout == BatchLayout::Plain), defaults_(defaults),
      defaultChoice_(choice), listener_(listener) {
    // The callback holds this, so the object must stay where it was built: a copy's callback would
    // still report to the original.
    onMessage_ = [this](std::string_view message) {
        // In the row too: a batch's reader looks at the file, not at the terminal.
        row_->Warnings.emplace_back(message);
        listener_.Warned(row_->Line, message);
    };
}

void BatchRowComputer::Compute(const CsvRecord& record, BatchRow& row) {
    // Must come before any calculation, since onMessage_ reaches the row through this pointer.
    row_ = &row;
    row.Line = record.Line;
    // The batch loop reuses one row, and the writers look at Plain before Method, so a result left
    // from the last record would be written again.
    row.Warnings.clear();
    row.Plain.reset();
    row.Method.reset();
    Scenario scenario = defaults_;
    MethodChoice choice = defaultChoice_;
    row.Error = Convert(record, scenario, choice);
    if (!row.Error.empty())
        return;
    if (plain_)
        ComputePlain(scenario, row);
    else
        ComputeResult(scenario, RowChoice(scenario, choice), row);
}

// Why the record's cells cannot be used, every bad cell named; empty when they can.
std::string
BatchRowComputer::Convert(const CsvRecord& record, Scenario& scenario, MethodChoice& choice) {
    givenHere_.reset();
    if (!record.Problem.empty())
        return record.Problem;
    // The count must match exactly, as the loop below pairs fields with columns by position; 3
    // fields under 4 columns fail the row.
    if (record.Count != columns_.size())
        return std::to_string(record.Count) + " fields where the header has " +
               std::to_string(columns_.size());
    std::string error;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const std::string& text = record.Fields[i];
        // An empty cell keeps the default and does not count as given in this row.
        if (text.empty())
            continue;
        const BatchColumn& column = columns_[i];
        const auto problem = column.Input ? ConvertInput(*column.Input, text, scenario)
                                          : ConvertMethodInput(column.Method, text, choice);
        givenHere_.set(static_cast<std::size_t>(column.Method), !column.Input);
        if (problem)
            AppendNote(error,
                       std::string(column.Input ? InputName(*column.Input)
                                                : MethodInputName(column.Method)) +
                           ' ' + *problem);
    }
    return error;
}

void BatchRowComputer::ComputeResult(const Scenario& scenario,
                                     const MethodChoice& choice,
                                     BatchRow& row) {
    // Noted before the checks, so a row that then fails still carries its notes.
    for (const std::string& note : IgnoredInputNotes(scenario, choice)) {
        row.Warnings.push_back(note);
        listener_.Noted(row.Line, note);
    }
    std::optional<std::string> problem = CheckMethodChoice(scenario, choice);
    if (!problem)
        problem = CheckStandardInputs(scenario, choice);
    if (problem) {
        row.Error = *problem;
        return;
    }
    // A row can be plain under a wider layout, for example when its method cell is empty and the
    // default is plain.
    if (choice.IsPlainProgram()) {
        ComputePlain(scenario, row);
        return;
    }
    try {
        MethodResult result = ComputeMethod(scenario, choice, onMessage_);
        // A solve without an answer is a failure: Method stays empty and the row gets the reason
        // instead.
        if (result.Solve != SolveFor::None && !result.Answer)
            row.Error = NoAnswerText(result);
        else
            row.Method = std::move(result);
    } catch (const EngineError& e) {
        row.Error = e.Message();
    }
}

void BatchRowComputer::ComputePlain(const Scenario& scenario, BatchRow& row) {
    try {
        // Warnings raised before a throw stay in the row beside its error.
        row.Plain = Calculate(scenario, onMessage_);
    } catch (const EngineError& e) {
        row.Error = e.Message();
    }
}

MethodChoice BatchRowComputer::RowChoice(const Scenario& scenario, MethodChoice choice) const {
    // DropUnusedDefaults works on a second copy, and its outcome is taken just for options this
    // row did not give itself. A ratio of 2 from the command line may thus be dropped, while a 2
    // in the row's own cell stays for IgnoredInputNotes to judge.
    MethodChoice used = choice;
    DropUnusedDefaults(scenario, used);
    if (!GivenHere(MethodInputId::Ratio))
        choice.Ratio = used.Ratio;
    if (!GivenHere(MethodInputId::ContinuityCorrection))
        choice.ContinuityCorrection = used.ContinuityCorrection;
    if (!GivenHere(MethodInputId::Test))
        choice.Test = used.Test;
    if (!GivenHere(MethodInputId::RelativeTolerance))
        choice.RelativeTolerance = used.RelativeTolerance;
    return choice;
}

bool BatchRowComputer::GivenHere(MethodInputId id) const {
    return givenHere_.test(static_cast<std::size_t>(id));
}

} // namespace tallymere::cli
