// Escaping of JSON strings, decoding UTF-8 only to keep what is valid.
#include "cli/json_text.h"

#include "cli/messages.h"

namespace tallymere::cli {
namespace {

void AppendAsciiEscape(std::string& out, unsigned char c) {
    constexpr char kHex[] = "0123456789abcdef";
    switch (c) {
    case '"':
        out += "\\\"";
        return;
    case '\\':
        out += "\\\\";
        return;
    case '\n':
        out += "\\n";
        return;
    case '\r':
        out += "\\r";
        return;
    case '\t':
        out += "\\t";
        return;
    case '\b':
        out += "\\b";
        return;
    case '\f':
        out += "\\f";
        return;
    default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
}

} // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c < 0x20 || c == '"' || c == '\\')
                AppendAsciiEscape(out, c);
            else
                out += static_cast<char>(c);
            ++i;
            continue;
        }
        char32_t code = 0;
        // The rest of text is never empty here, as DecodeUtf8 requires, because i is below
        // text.size().
        const std::size_t length = DecodeUtf8(text.substr(i), code);
        if (length == 0) {
            out += "\\ufffd";
            ++i;
        } else {
            // Copies the bytes as they came; the decoded code point is not needed.
            out.append(text.substr(i, length));
            i += length;
        }
    }
    out += '"';
}

void AppendJsonStrings(std::string& out, const std::vector<std::string>& texts) {
    out += '[';
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The comma goes before each element but the first, so an empty vector gives [].
        if (i > 0)
            out += ',';
        AppendJsonString(out, texts[i]);
    }
    out += ']';
}

} // namespace tallymere::cli
