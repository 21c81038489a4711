// Fuzzer: the CSV reader at any read size and record limit, quoting read back, and whole batches.
#include "cli/batch.h"
#include "cli/csv.h"
#include "cli/streams.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace tallymere::cli;

namespace {

std::vector<std::vector<std::string>> ReadAll(const std::string& text,
                                              std::size_t chunk,
                                              std::size_t limit,
                                              std::vector<std::string>* problems = nullptr) {
    StringSource source(text, chunk);
    CsvReader reader(source, limit);
    CsvRecord record;
    std::vector<std::vector<std::string>> records;
    long long line = 0;
    std::size_t kept = 0;
    while (reader.Next(record) == CsvReader::Result::Record) {
        // Lines only go forward, and no record keeps more than the limit.
        if (record.Line <= line || record.Count > record.Fields.size())
            std::abort();
        line = record.Line;
        kept = 0;
        for (std::size_t i = 0; i < record.Count; ++i)
            kept += record.Fields[i].size();
        if (kept > limit)
            std::abort();
        records.emplace_back(record.Fields.begin(), record.Fields.begin() + record.Count);
        if (problems)
            problems->push_back(record.Problem);
    }
    return records;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    // The first two bytes choose the read size and the record limit.
    const std::size_t chunk = 1 + data[0] % 16;
    const std::size_t limit = 1 + data[1] % 64;
    const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);

    std::vector<std::string> problems;
    const auto records = ReadAll(text, chunk, limit, &problems);
    // The same records whatever the read size.
    if (ReadAll(text, 65536, limit) != records)
        std::abort();
    // Good records written with our quoting read back field for field.
    for (std::size_t r = 0; r < records.size(); ++r) {
        // A byte order mark at the very start is the reader's to skip; our output always
        // begins with the header, never with such a field.
        if (!problems[r].empty() || records[r].empty() || records[r][0].starts_with("\xEF\xBB\xBF"))
            continue;
        std::string written;
        for (std::size_t i = 0; i < records[r].size(); ++i) {
            if (i > 0)
                written += ',';
            AppendCsvField(written, records[r][i]);
        }
        written += '\n';
        const auto back = ReadAll(written, chunk, written.size());
        const bool blank = records[r].size() == 1 && records[r][0].empty();
        if (!blank && (back.size() != 1 || back[0] != records[r]))
            std::abort();
    }

    StringSource source(text, chunk);
    StringSink out, messages;
    const int status = RunBatch(source, out, messages, {});
    if (status != 0 && status != 1 && status != 2)
        std::abort();
    return 0;
}
