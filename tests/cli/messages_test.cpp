// Messages for the terminal: control characters and broken UTF-8 escaped, the rest kept.
#include "cli/messages.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

using namespace tallymere::cli;

namespace {

// Passes text through EscapeControls and compares the result byte by byte, then checks that
// MessageLine escapes its text in the same way and adds the program's name and a line end.
// Readable text, valid UTF-8 included, must come through unchanged, while anything that could
// steer a terminal must appear as visible characters.
struct EscapeCase {
    const char* name;
    std::string text;
    std::string shown;
};

void PrintTo(const EscapeCase& c, std::ostream* os) {
    *os << c.name;
}

class EscapeTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeTest, Shows) {
    EXPECT_EQ(EscapeControls(GetParam().text), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    EscapeTest,
    ::testing::Values(
        EscapeCase{"plain", "'0.5x' is not a real number", "'0.5x' is not a real number"},
        EscapeCase{"backslash_kept", "C:\\data", "C:\\data"},
        EscapeCase{"nul_inside", std::string("12.\0x", 5), "12.\\x00x"},
        EscapeCase{"escape_sequence", "\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
        EscapeCase{"line_breaks_and_tab", "a\r\nb\tc", "a\\r\\nb\\tc"},
        EscapeCase{"delete", "a\x7f", "a\\x7f"},
        EscapeCase{"utf8_kept",
                   "Gr\xC3\xB6\xC3\x9F"
                   "e \xE2\x82\xAC \xF0\x9F\x98\x80",
                   "Gr\xC3\xB6\xC3\x9F"
                   "e \xE2\x82\xAC \xF0\x9F\x98\x80"},
        EscapeCase{"c1_control_in_utf8",
                   "a\xC2\x9B"
                   "31m",
                   "a\\u009b31m"},
        EscapeCase{"no_break_space_kept",
                   "a\xC2\xA0"
                   "b",
                   "a\xC2\xA0"
                   "b"},
        EscapeCase{"right_to_left_override",
                   "a\xE2\x80\xAE"
                   "b",
                   "a\\u202eb"},
        EscapeCase{"lone_c1_byte",
                   "a\x9b"
                   "31m",
                   "a\\x9b31m"},
        EscapeCase{"cut_sequence_at_end", "a\xE2\x82", "a\\xe2\\x82"},
        EscapeCase{"overlong_slash", "\xC0\xAF", "\\xc0\\xaf"},
        EscapeCase{"surrogate", "\xED\xA0\x80", "\\xed\\xa0\\x80"},
        EscapeCase{"beyond_unicode", "\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        EscapeCase{"empty", "", ""}),
    [](const auto& info) { return info.param.name; });

// The length of 8 counts the NUL and the closing quote after it, which a plain literal would lose.
TEST(MessageLine, NamesTheProgramAndEndsTheLine) {
    EXPECT_EQ(MessageLine(std::string("bad '\x1b\0'", 8)), "tallymere-cli: bad '\\x1b\\x00'\n");
}

} // namespace
