// tallymere-cli batches: generated rows through the whole loop (read, convert, compute, write).
#include "cli/batch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

using namespace tallymere::cli;

namespace {

// Produces the header and then `rows` varied records on demand, so that the input takes
// no memory of its own whatever its length.
class GeneratedRows : public ByteSource {
  public:
    explicit GeneratedRows(std::int64_t rows) : rows_(rows) {
        pending_ = "analysis,alpha,beta,tolerance,sd,proportion,population,response,"
                   "non-response,one-tailed\n";
    }

    // Makes rows until the request can be met in full or none are left, so a short count comes
    // only at the end of the input, and 0 once everything has been delivered.
    std::ptrdiff_t Read(char* buffer, std::size_t size) override {
        while (pending_.size() - offset_ < size && made_ < rows_)
            AddRow();
        const std::size_t n = std::min(size, pending_.size() - offset_);
        std::memcpy(buffer, pending_.data() + offset_, n);
        offset_ += n;
        if (offset_ == pending_.size()) {
            pending_.clear();
            offset_ = 0;
        }
        return static_cast<std::ptrdiff_t>(n);
    }

  private:
    // A linear congruential step modulo 2^64, giving 0 to bound - 1; bound must not be 0. The
    // shift drops the low bits, which repeat soonest in such a generator. The state starts at the
    // same value in each object, so every iteration reads identical rows.
    std::uint32_t Next(std::uint32_t bound) {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state_ >> 33) % bound;
    }

    // Appends value with at least width digits, zeros in front.
    void Digits(std::uint32_t value, int width) {
        // A 32-bit value has at most 10 digits, so the conversion always fits. The value 7 at
        // width 3 becomes "007"; a value longer than width is written whole, with no zeros added.
        char buf[16];
        const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
        pending_.append(std::max(0, width - static_cast<int>(end - buf)), '0');
        pending_.append(buf, end);
    }

    // analysis,0.aaa,0.bb,0.tt,sd.ddd,0.pp,population,response,non-response,one-tailed
    void AddRow() {
        static const char* const kAnalyses[] = {
            "single-mean", "mean-difference", "single-proportion", "proportion-difference"};
        pending_ += kAnalyses[made_ % 4];
        pending_ += ",0.";
        // Adding 1 keeps zero out: alpha runs from 0.001 to 0.999.
        Digits(Next(999) + 1, 3);
        pending_ += ",0.";
        Digits(Next(99) + 1, 2);
        pending_ += ",0.";
        Digits(Next(30) + 1, 2); // below every proportion: no message
        pending_ += ',';
        Digits(Next(100), 1);
        pending_ += '.';
        // Never zero, so the deviation stays positive even when its whole part is 0. The top
        // value, 1000, is written with four digits and reads as .1000.
        Digits(Next(1000) + 1, 3);
        pending_ += ",0.";
        // Gives 0.31 to 0.99, just above the largest tolerance, 0.30.
        Digits(Next(69) + 31, 2);
        pending_ += ',';
        Digits(Next(1000000) + 1, 1);
        pending_ += ',';
        Digits(Next(100) + 1, 1);
        // Row 0 gets "off" here and "on" in the next column. The cycles of 4 analyses, 3 and 5
        // share no factor, so every combination turns up within 60 rows.
        pending_ += made_ % 3 ? ",on" : ",off";
        pending_ += made_ % 5 ? ",off\n" : ",on\n";
        ++made_;
    }

    std::int64_t rows_;
    std::int64_t made_ = 0;
    std::uint64_t state_ = 1;
    std::string pending_;
    std::size_t offset_ = 0;
};

class CountingSink : public TextSink {
  public:
    bool Write(std::string_view text) override {
        bytes_ += text.size();
        return true;
    }
    std::size_t Bytes() const { return bytes_; }

  private:
    std::size_t bytes_ = 0;
};

class NullSink : public TextSink {
  public:
    bool Write(std::string_view) override { return true; }
};

// range(1): 0 writes CSV, 1 JSON Lines.
void BM_Batch(benchmark::State& state) {
    const std::int64_t rows = state.range(0);
    const OutputFormat format = state.range(1) ? OutputFormat::Json : OutputFormat::Csv;
    for (auto _ : state) {
        // A source can be read only once, so each iteration needs a new one. The rows are made
        // while the batch reads them, and that work is part of the measured time.
        GeneratedRows input(rows);
        CountingSink output;
        NullSink messages;
        const int status = RunBatch(input, output, messages, Scenario{}, {}, format);
        if (status != 0)
            state.SkipWithError("the batch failed");
        benchmark::DoNotOptimize(output.Bytes());
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

// Four runs: two row counts in each of two formats, with rates taken from elapsed time instead of
// CPU time.
BENCHMARK(BM_Batch)
    ->ArgsProduct({{100000, 1000000}, {0, 1}})
    ->ArgNames({"rows", "json"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
