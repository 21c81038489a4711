// A CSV state machine over a block buffer: unquoted and quoted runs are copied in chunks.
#include "cli/csv.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace tallymere::cli {
namespace {

constexpr std::size_t kBlockSize = 1 << 16;

std::string& NextField(CsvRecord& record) {
    if (record.Count == record.Fields.size())
        record.Fields.emplace_back();
    std::string& field = record.Fields[record.Count++];
    field.clear();
    return field;
}

bool EndsField(char c) {
    return c == ',' || c == '\n' || c == '\r';
}

// Why a record over the limit failed: "the record is longer than 1 MiB".
std::string TooLongProblem(std::size_t limit) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    std::string text = "the record is longer than ";
    if (limit % kMiB == 0)
        text += std::to_string(limit / kMiB) + " MiB";
    else
        text += std::to_string(limit) + " bytes";
    return text;
}

} // namespace

CsvReader::CsvReader(ByteSource& source, std::size_t maxRecordBytes)
    : source_(source), maxRecordBytes_(maxRecordBytes), buffer_(kBlockSize) {}

bool CsvReader::Fill() {
    if (atEnd_ || failed_)
        return false;
    const std::ptrdiff_t n = source_.Read(buffer_.data(), buffer_.size());
    if (n <= 0) {
        (n < 0 ? failed_ : atEnd_) = true;
        return false;
    }
    pos_ = 0;
    end_ = static_cast<std::size_t>(n);
    return true;
}

// Reads until three bytes are in the buffer (or the input ends) to compare them.
void CsvReader::SkipByteOrderMark() {
    constexpr char kMark[] = "\xEF\xBB\xBF";
    while (end_ < 3 && !atEnd_ && !failed_) {
        const std::ptrdiff_t n = source_.Read(buffer_.data() + end_, buffer_.size() - end_);
        if (n <= 0)
            (n < 0 ? failed_ : atEnd_) = true;
        else
            end_ += static_cast<std::size_t>(n);
    }
    if (end_ >= 3 && std::memcmp(buffer_.data(), kMark, 3) == 0)
        pos_ = 3;
}

CsvReader::Result CsvReader::Next(CsvRecord& record) {
    auto available = [this] { return pos_ < end_ || Fill(); };

    if (atStart_) {
        atStart_ = false;
        SkipByteOrderMark();
    }

    record.Count = 0;
    record.Problem.clear();
    record.Blank = false;
    if (skipLineFeed_) {
        skipLineFeed_ = false;
        if (available() && buffer_[pos_] == '\n')
            ++pos_;
    }
    if (!available())
        return failed_ ? Result::ReadError : Result::End;

    record.Line = line_;
    enum class State : std::uint8_t { Start, Unquoted, Quoted, QuoteSeen } state = State::Start;
    std::string* field = &NextField(record);
    std::size_t bytes = 0; // of the record's text, its line end not counted
    bool tooLong = false;
    // Counts n more bytes of the record. Past the limit the record drops what it held and
    // keeps nothing more, but is still read to its end, so that the next one starts right.
    auto keep = [&](std::size_t n) {
        bytes += n;
        if (!tooLong && bytes > maxRecordBytes_) {
            tooLong = true;
            record.Count = 0;
            record.Problem = TooLongProblem(maxRecordBytes_);
        }
        return !tooLong;
    };
    while (true) {
        if (!available()) {
            if (failed_)
                return Result::ReadError;
            if (state == State::Quoted)
                record.Problem = "a quoted field is not closed";
            return Result::Record; // the last record, without a line end
        }
        const char* data = buffer_.data();
        if (state == State::Quoted) {
            const char* begin = data + pos_;
            const auto* quote = static_cast<const char*>(std::memchr(begin, '"', end_ - pos_));
            const std::size_t n = quote ? static_cast<std::size_t>(quote - begin) : end_ - pos_;
            line_ += std::count(begin, begin + n, '\n');
            if (keep(n))
                field->append(begin, n);
            pos_ += n;
            if (quote) {
                ++pos_;
                keep(1);
                state = State::QuoteSeen;
            }
            continue;
        }
        if (state == State::QuoteSeen) {
            const char c = data[pos_];
            if (c == '"') { // a doubled quote stands for one
                if (keep(1))
                    field->push_back('"');
                ++pos_;
                state = State::Quoted;
                continue;
            }
            if (!EndsField(c)) {
                if (record.Problem.empty())
                    record.Problem = "a quote inside a quoted field is not doubled";
                state = State::Unquoted;
                continue;
            }
        } else {
            if (state == State::Start && data[pos_] == '"') {
                ++pos_;
                keep(1);
                state = State::Quoted;
                continue;
            }
            state = State::Unquoted;
            std::size_t i = pos_;
            while (i < end_ && !EndsField(data[i]))
                ++i;
            if (keep(i - pos_))
                field->append(data + pos_, i - pos_);
            pos_ = i;
            if (pos_ == end_)
                continue;
        }

        // data[pos_] ends the field: a comma, or a line end that also ends the record.
        const char c = data[pos_++];
        if (c == ',') {
            if (keep(1))
                field = &NextField(record);
            state = State::Start;
            continue;
        }
        ++line_;
        if (c == '\r') {
            if (pos_ < end_) {
                if (data[pos_] == '\n')
                    ++pos_;
            } else {
                skipLineFeed_ = true;
            }
        }
        record.Blank = bytes == 0;
        return Result::Record;
    }
}

void AppendCsvField(std::string& out, std::string_view field) {
    // A plain loop: find_first_of searches the set once per character, which shows in a batch.
    const bool plain =
        std::none_of(field.begin(), field.end(), [](char c) { return EndsField(c) || c == '"'; });
    if (plain) {
        out.append(field);
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

} // namespace tallymere::cli
