// What tallymere-cli says on standard error: one line per message, the input's control characters
// escaped.
#pragma once

#include <string>
#include <string_view>

namespace tallymere::cli {

// text with what a terminal would act on shown as escapes instead: C0 controls and DEL as
// \t, \n, \r or \xHH, C1 controls and the bidirectional overrides as \uHHHH, and a byte that
// is not part of valid UTF-8 as \xHH. Everything else, backslashes included, stays as it is.
std::string EscapeControls(std::string_view text);

// "tallymere-cli: " and the escaped message, ended by a line break.
std::string MessageLine(std::string_view message);

} // namespace tallymere::cli
