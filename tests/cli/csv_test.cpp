// The CSV reader on well-formed and malformed input, at any read size, and field quoting.
#include "cli/csv.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <tuple>
#include <vector>

using namespace tallymere::cli;

namespace {

// Feeds CSV text held in memory to the reader and compares what comes back with tables of expected
// records. ReadAll drains the reader into Read values, which outlive the record it reuses. The
// main table is crossed with several read sizes, so a doubled quote, a CR LF pair or a byte order
// mark cut between two reads must give the same result as one read whole. Further tests run the
// reader with a small record limit, with a source that fails, and on fields that AppendCsvField
// has just quoted.
struct Read {
    std::vector<std::string> fields;
    long long line;
    std::string problem;
    bool blank = false;
};

// Collects records until Next returns something other than Record, and hands that final result out
// through last. The records alone cannot tell a clean end from a read error.
std::vector<Read>
ReadAll(const std::string& text, std::size_t chunk, CsvReader::Result* last = nullptr) {
    StringSource source(text, chunk);
    CsvReader reader(source);
    // Each call to Next fills this same record again, so the loop copies the fields out before
    // asking for another. Count, not the size of Fields, bounds what is copied.
    CsvRecord record;
    std::vector<Read> records;
    CsvReader::Result result;
    while ((result = reader.Next(record)) == CsvReader::Result::Record)
        records.push_back(
            {std::vector<std::string>(record.Fields.begin(), record.Fields.begin() + record.Count),
             record.Line,
             record.Problem,
             record.Blank});
    if (last)
        *last = result;
    return records;
}

struct ReaderCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique in its table.
    const char* name;
    std::string text;
    std::vector<Read> records;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the object's
// raw bytes.
void PrintTo(const ReaderCase& c, std::ostream* os) {
    *os << c.name;
}

class ReaderTest : public ::testing::TestWithParam<std::tuple<ReaderCase, std::size_t>> {};

TEST_P(ReaderTest, ReadsRecords) {
    const auto& [c, chunk] = GetParam();
    CsvReader::Result last;
    const std::vector<Read> got = ReadAll(c.text, chunk, &last);
    EXPECT_EQ(last, CsvReader::Result::End);
    // Has to stop the test on a mismatch, as the loop below uses one index for both lists.
    ASSERT_EQ(got.size(), c.records.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].fields, c.records[i].fields);
        EXPECT_EQ(got[i].line, c.records[i].line);
        EXPECT_EQ(got[i].problem, c.records[i].problem);
        EXPECT_EQ(got[i].blank, c.records[i].blank);
    }
}

const char* kNotClosed = "a quoted field is not closed";
const char* kNotDoubled = "a quote inside a quoted field is not doubled";

INSTANTIATE_TEST_SUITE_P(
    Cases,
    ReaderTest,
    ::testing::Combine(
        ::testing::Values(
            ReaderCase{"lf", "a,b\n1,2\n", {{{"a", "b"}, 1, ""}, {{"1", "2"}, 2, ""}}},
            ReaderCase{"crlf", "a,b\r\n1,2\r\n", {{{"a", "b"}, 1, ""}, {{"1", "2"}, 2, ""}}},
            ReaderCase{"lone_cr", "a\r1\r", {{{"a"}, 1, ""}, {{"1"}, 2, ""}}},
            ReaderCase{"no_final_line_end", "a,b\n1,2", {{{"a", "b"}, 1, ""}, {{"1", "2"}, 2, ""}}},
            ReaderCase{"empty_fields", ",,\n", {{{"", "", ""}, 1, ""}}},
            ReaderCase{"quoted_comma", "\"a,b\",c\n", {{{"a,b", "c"}, 1, ""}}},
            ReaderCase{
                "doubled_quotes", "\"say \"\"hi\"\"\",\"\"\"\"\n", {{{"say \"hi\"", "\""}, 1, ""}}},
            ReaderCase{"empty_quoted", "\"\",x\n", {{{"", "x"}, 1, ""}}},
            ReaderCase{"line_breaks_in_quotes",
                       "\"a\nb\",\"c\r\nd\"\nnext\n",
                       {{{"a\nb", "c\r\nd"}, 1, ""}, {{"next"}, 4, ""}}},
            ReaderCase{"quote_inside_unquoted", "ab\"c,d\n", {{{"ab\"c", "d"}, 1, ""}}},
            ReaderCase{"spaces_kept", " a , b \n", {{{" a ", " b "}, 1, ""}}},
            ReaderCase{"blank_lines",
                       "a\n\n\r\nb\n",
                       {{{"a"}, 1, ""}, {{""}, 2, "", true}, {{""}, 3, "", true}, {{"b"}, 4, ""}}},
            ReaderCase{"quoted_empty_line_is_not_blank", "\"\"\n", {{{""}, 1, ""}}},
            ReaderCase{"not_closed", "a\n\"b,c\n", {{{"a"}, 1, ""}, {{"b,c\n"}, 2, kNotClosed}}},
            ReaderCase{"text_after_closing_quote",
                       "\"a\"b,c\nd\n",
                       {{{"ab", "c"}, 1, kNotDoubled}, {{"d"}, 2, ""}}},
            ReaderCase{"byte_order_mark", "\xEF\xBB\xBF\"a\",b\n", {{{"a", "b"}, 1, ""}}},
            ReaderCase{"byte_order_mark_only", "\xEF\xBB\xBF", {}},
            ReaderCase{"short_input", "ab", {{{"ab"}, 1, ""}}},
            ReaderCase{"empty_input", "", {}}),
        ::testing::Values(std::size_t{1}, std::size_t{2}, std::size_t{65536})),
    [](const auto& info) {
        // The read size keeps names apart when one case runs several times, as in crlf_chunk1 and
        // crlf_chunk2.
        return std::string(std::get<0>(info.param).name) + "_chunk" +
               std::to_string(std::get<1>(info.param));
    });

// A record over the limit keeps nothing, says why, and the next one is read where it starts.
struct LimitCase {
    const char* name;
    std::string text;
    std::vector<Read> records;
};

void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.name;
}

class LimitTest : public ::testing::TestWithParam<std::tuple<LimitCase, std::size_t>> {};

// Has a loop of its own because ReadAll builds its reader without a limit. The blank flag is
// neither copied nor compared here.
TEST_P(LimitTest, ReadsOn) {
    const auto& [c, chunk] = GetParam();
    StringSource source(c.text, chunk);
    // kTooLong names the same 8, so the two change together.
    CsvReader reader(source, 8);
    CsvRecord record;
    std::vector<Read> got;
    CsvReader::Result result;
    while ((result = reader.Next(record)) == CsvReader::Result::Record)
        got.push_back(
            {std::vector<std::string>(record.Fields.begin(), record.Fields.begin() + record.Count),
             record.Line,
             record.Problem});
    EXPECT_EQ(result, CsvReader::Result::End);
    ASSERT_EQ(got.size(), c.records.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].fields, c.records[i].fields);
        EXPECT_EQ(got[i].line, c.records[i].line);
        EXPECT_EQ(got[i].problem, c.records[i].problem);
    }
}

const char* kTooLong = "the record is longer than 8 bytes";

INSTANTIATE_TEST_SUITE_P(
    Cases,
    LimitTest,
    ::testing::Combine(
        ::testing::Values(
            LimitCase{"at_the_limit", "12345678\n", {{{"12345678"}, 1, ""}}},
            LimitCase{"at_the_limit_with_commas", "1,3,5,78\r\n", {{{"1", "3", "5", "78"}, 1, ""}}},
            LimitCase{"one_over", "123456789\nb\n", {{{}, 1, kTooLong}, {{"b"}, 2, ""}}},
            LimitCase{"quotes_count", "\"1234567\"\nb\n", {{{}, 1, kTooLong}, {{"b"}, 2, ""}}},
            LimitCase{"quoted_line_breaks",
                      "a\n\"x\ny\r\nzzzzzzzz\",\"\"\"\"\nb\n",
                      {{{"a"}, 1, ""}, {{}, 2, kTooLong}, {{"b"}, 5, ""}}},
            LimitCase{"many_commas",
                      std::string(100, ',') + "\nb\n",
                      {{{}, 1, kTooLong}, {{"b"}, 2, ""}}},
            LimitCase{"unclosed_quote_to_the_end",
                      "a\n\"" + std::string(100, 'x') + "\nb\n",
                      {{{"a"}, 1, ""}, {{}, 2, kNotClosed}}}),
        ::testing::Values(std::size_t{1}, std::size_t{3}, std::size_t{65536})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_chunk" +
               std::to_string(std::get<1>(info.param));
    });

TEST(CsvReader, ReportsAFailingSource) {
    struct Failing : ByteSource {
        int calls = 0;
        std::ptrdiff_t Read(char* buffer, std::size_t) override {
            // The first call delivers one byte and later ones fail, so the error arrives in the
            // middle of a record. At a normal end of input that byte would have been returned as a
            // record.
            if (calls++ > 0)
                return -1;
            buffer[0] = 'a';
            return 1;
        }
    } source;
    CsvReader reader(source);
    CsvRecord record;
    EXPECT_EQ(reader.Next(record), CsvReader::Result::ReadError);
}

struct QuoteCase {
    const char* name;
    std::string field;
    std::string written;
};

void PrintTo(const QuoteCase& c, std::ostream* os) {
    *os << c.name;
}

class QuoteTest : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(QuoteTest, QuotesWhereNeededAndReadsBack) {
    std::string out;
    AppendCsvField(out, GetParam().field);
    EXPECT_EQ(out, GetParam().written);
    // The second field keeps an empty first one from reading back as a blank line, and puts a
    // comma right after any closing quote.
    const auto back = ReadAll(out + ",end\n", 3);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].fields, (std::vector<std::string>{GetParam().field, "end"}));
}

// A lone carriage return needs quotes too, since the reader ends a record at one. Spaces do not,
// as it keeps them.
INSTANTIATE_TEST_SUITE_P(Cases,
                         QuoteTest,
                         ::testing::Values(QuoteCase{"plain", "0.05", "0.05"},
                                           QuoteCase{"empty", "", ""},
                                           QuoteCase{"spaces", " a b ", " a b "},
                                           QuoteCase{"comma", "a,b", "\"a,b\""},
                                           QuoteCase{"quote", "say \"x\"", "\"say \"\"x\"\"\""},
                                           QuoteCase{"line_feed", "a\nb", "\"a\nb\""},
                                           QuoteCase{"carriage_return", "a\rb", "\"a\rb\""}),
                         [](const auto& info) { return info.param.name; });

} // namespace
