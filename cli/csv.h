// CSV text (RFC 4180): a streaming record reader and the quoting of output fields.
#pragma once

#include "cli/streams.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tallymere::cli {

// One record; its strings are reused from record to record, so reading allocates only
// while records grow.
struct CsvRecord {
    std::vector<std::string> Fields; // only the first Count belong to this record
    std::size_t Count = 0;
    long long Line = 0;  // the line the record begins on, counted from 1
    bool Blank = false;  // the line held no character at all
    std::string Problem; // why the record is malformed; empty when it is not
};

// Fields are separated by commas and records by CR LF, LF or a lone CR. A field that
// begins with a double quote runs to the next lone quote and may hold commas, line breaks
// and doubled quotes; a quote elsewhere in an unquoted field is taken as a character.
// A UTF-8 byte order mark at the very start, as spreadsheets write, is skipped.
// A record whose text (its line end not counted) exceeds the limit comes back with no
// fields and the problem "the record is longer than 1 MiB"; it is read to its end all
// the same, so the records after it are read as usual. Only a quote that is never closed
// runs to the end of the input: that last record says "a quoted field is not closed".
class CsvReader {
  public:
    static constexpr std::size_t kDefaultMaxRecordBytes = std::size_t{1} << 20;

    explicit CsvReader(ByteSource& source, std::size_t maxRecordBytes = kDefaultMaxRecordBytes);

    enum class Result : std::uint8_t {
        Record,    // record holds the next record
        End,       // no more records
        ReadError, // the source failed
    };
    Result Next(CsvRecord& record);

  private:
    bool Fill();
    void SkipByteOrderMark();

    ByteSource& source_;
    std::size_t maxRecordBytes_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool atEnd_ = false;
    bool failed_ = false;
    bool atStart_ = true;
    bool skipLineFeed_ = false; // the last record ended in CR: a LF right after belongs to it
    long long line_ = 1;
};

// Appends field, quoted with doubled quotes when it holds a comma, quote or line break.
void AppendCsvField(std::string& out, std::string_view field);

} // namespace tallymere::cli
