// One record of a batch computed once, into a result that the CSV and the JSON writer share.
#pragma once

#include "cli/batch_header.h"
#include "cli/calculation.h"
#include "cli/csv.h"
#include "cli/method_result.h"

#include <bitset>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallymere::cli {

// What one record gave. A row that computed has Plain or Method; one that failed has Error.
struct BatchRow {
    long long Line = 0;                 // the line the record begins on
    std::string Error;                  // why there is no result; empty when there is one
    std::vector<std::string> Warnings;  // the engine's messages and the notes, in order
    std::optional<Calculation> Plain;   // the program's sizes, as the plain command gives them
    std::optional<MethodResult> Method; // the standard method or an inverse question
};

// Hears what a row keeps in its warnings as it happens, for the terminal.
class BatchListener {
  public:
    virtual ~BatchListener() = default;
    virtual void Warned(long long line, std::string_view message) = 0; // from the engine
    virtual void Noted(long long line, const std::string& note) = 0;   // a switch ignored
};

// Converts a record's cells over the defaults and computes the row. The command line's ratio,
// continuity correction, test and relative tolerance are defaults: rows they do not fit go
// without them, while a row's own cell that does not fit is an error.
class BatchRowComputer {
  public:
    BatchRowComputer(const BatchHeader& header,
                     const Scenario& defaults,
                     const MethodChoice& choice,
                     BatchListener& listener);

    // Fills row, reused from record to record, from record.
    void Compute(const CsvRecord& record, BatchRow& row);

  private:
    std::string Convert(const CsvRecord& record, Scenario& scenario, MethodChoice& choice);
    void ComputePlain(const Scenario& scenario, BatchRow& row);
    void ComputeResult(const Scenario& scenario, const MethodChoice& choice, BatchRow& row);
    MethodChoice RowChoice(const Scenario& scenario, MethodChoice choice) const;
    bool GivenHere(MethodInputId id) const;

    const std::vector<BatchColumn> columns_;
    const bool plain_; // no methods' columns or options: every row the plain command's
    const Scenario defaults_;
    const MethodChoice defaultChoice_;
    BatchListener& listener_;
    MessageHandler onMessage_;
    BatchRow* row_ = nullptr;                  // the row being computed, for onMessage_
    std::bitset<kMethodInputCount> givenHere_; // the methods' cells that the record filled
};

} // namespace tallymere::cli
