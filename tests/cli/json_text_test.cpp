// JSON strings: every text, the user's bytes included, quoted as valid JSON on one line.
#include "cli/json_text.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace tallymere::cli;

namespace {

// Quotes text as a JSON string, checks the exact bytes written, then lets Qt's JSON parser read
// them back. The two checks complement each other: the first fixes which escapes are used, the
// second shows that an independent reader accepts them. For broken UTF-8 the text read back
// differs from the input, which is why each case states its decoded form separately.
struct JsonStringCase {
    const char* name;
    std::string text;
    std::string json;
    std::string decoded; // what a JSON reader gets back
};

void PrintTo(const JsonStringCase& c, std::ostream* os) {
    *os << c.name;
}

class JsonStringTest : public ::testing::TestWithParam<JsonStringCase> {};

TEST_P(JsonStringTest, QuotesAndReadsBack) {
    const JsonStringCase& c = GetParam();
    // The bracket is there before the call, so the comparison also shows that the string is
    // appended and earlier output kept. Closed later, it makes an array, a top-level value the
    // parser accepts.
    std::string out = "[";
    AppendJsonString(out, c.text);
    EXPECT_EQ(out, "[" + c.json);
    out += ']';
    QJsonParseError error{};
    const QJsonDocument read = QJsonDocument::fromJson(QByteArray::fromStdString(out), &error);
    ASSERT_TRUE(read.isArray()) << error.errorString().toStdString();
    EXPECT_EQ(read.array().at(0).toString().toStdString(), c.decoded);
}

// The length is given because a string built from the bare literal would stop at the NUL and hold
// only a.
const std::string kNul("a\0b", 3);

// Each byte that belongs to no valid sequence gets a replacement character of its own: the cut
// sequence of two bytes gives two, and the overlong and surrogate bytes give five.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    JsonStringTest,
    ::testing::Values(
        JsonStringCase{"plain", "ratio '2'", "\"ratio '2'\"", "ratio '2'"},
        JsonStringCase{"empty", "", "\"\"", ""},
        JsonStringCase{"quote_and_backslash", "a\"b\\c", "\"a\\\"b\\\\c\"", "a\"b\\c"},
        JsonStringCase{"line_ends_and_tab", "a\r\nb\tc", "\"a\\r\\nb\\tc\"", "a\r\nb\tc"},
        JsonStringCase{"backspace_and_form_feed", "\b\f", "\"\\b\\f\"", "\b\f"},
        JsonStringCase{
            "nul_and_escape", kNul + "\x1b\x1f", "\"a\\u0000b\\u001b\\u001f\"", kNul + "\x1b\x1f"},
        JsonStringCase{"delete_kept", "\x7f", "\"\x7f\"", "\x7f"},
        JsonStringCase{"utf8_kept",
                       "Gr\xc3\xb6\xc3\x9f"
                       "e \xe2\x82\xac \xf0\x9f\x98\x80",
                       "\"Gr\xc3\xb6\xc3\x9f"
                       "e \xe2\x82\xac \xf0\x9f\x98\x80\"",
                       "Gr\xc3\xb6\xc3\x9f"
                       "e \xe2\x82\xac \xf0\x9f\x98\x80"},
        JsonStringCase{"stray_bytes",
                       "a\xff"
                       "b\x80",
                       "\"a\\ufffdb\\ufffd\"",
                       "a\xef\xbf\xbd"
                       "b\xef\xbf\xbd"},
        JsonStringCase{
            "cut_sequence", "\xe2\x82", "\"\\ufffd\\ufffd\"", "\xef\xbf\xbd\xef\xbf\xbd"},
        JsonStringCase{"overlong_and_surrogate",
                       "\xc0\xaf\xed\xa0\x80",
                       "\"\\ufffd\\ufffd\\ufffd\\ufffd\\ufffd\"",
                       "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
