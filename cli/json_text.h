// JSON strings: the quoting of any text, the user's cells included, as valid JSON.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tallymere::cli {

// Appends text as a quoted JSON string: quotes and backslashes escaped, control characters as
// \n, \r, \t, \b, \f or \u00XX, so that a line of JSON stays one line, and a byte that is not
// part of valid UTF-8 as \ufffd, since JSON text is UTF-8. Other characters stay as they are.
void AppendJsonString(std::string& out, std::string_view text);

// Appends ["...","..."]: texts as JSON strings.
void AppendJsonStrings(std::string& out, const std::vector<std::string>& texts);

} // namespace tallymere::cli
