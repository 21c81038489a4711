// What tallymere-cli says on standard error: one line per message, the input's control characters
// escaped; and the joining of several notes into one cell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tallymere::cli {

// The length of the valid UTF-8 sequence at the start of text, and its code point; 0 when
// the first byte does not begin one (overlong forms and surrogates included). text must not
// be empty.
std::size_t DecodeUtf8(std::string_view text, char32_t& code);

// text with what a terminal would act on shown as escapes instead: C0 controls and DEL as
// \t, \n, \r or \xHH, C1 controls and the bidirectional overrides as \uHHHH, and a byte that
// is not part of valid UTF-8 as \xHH. Everything else, backslashes included, stays as it is.
std::string EscapeControls(std::string_view text);

// "tallymere-cli: " and the escaped message, ended by a line break.
std::string MessageLine(std::string_view message);

// Appends note to joined, after "; " when joined already holds one: the form of every cell
// that gathers several notes or errors. An empty note adds nothing.
void AppendNote(std::string& joined, std::string_view note);
std::string JoinNotes(const std::vector<std::string>& notes);

} // namespace tallymere::cli
