// Terminal escaping of control characters (UTF-8 decoded only as needed), and notes joined.
#include "cli/messages.h"

#include "cli/program_name.h"

#include <cstdint>

namespace tallymere::cli {
namespace {

constexpr char kHex[] = "0123456789abcdef";

// Writes two digits even for small values, so a text that follows cannot be read as part of the
// escape's length: 0x1B becomes \x1b and 0x07 becomes \x07.
void AppendByteEscape(std::string& out, unsigned char byte) {
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
}

// Writes four digits, highest first, which holds code points up to 0xFFFF. EscapeControls passes
// nothing above 0x2069.
void AppendCodeEscape(std::string& out, char32_t code) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kHex[(code >> shift) & 0xF];
}

// Characters that reorder or hide the text around them on a terminal.
bool IsFormatControl(char32_t code) {
    return (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069) ||
           code == 0x200E || code == 0x200F || code == 0x061C;
}

} // namespace

std::size_t DecodeUtf8(std::string_view text, char32_t& code) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(0);
    std::size_t length;
    char32_t least;
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII. In each
    // branch least is the smallest code point that needs that length.
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
        code = first & 0x1F;
        least = 0x80;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        code = first & 0x0F;
        least = 0x800;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        code = first & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    // Must come before the loop, which reads length bytes without a check of its own.
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // Catches what the first byte alone does not show: E0 80 80 gives 0, below 0x800, and F4 90 80
    // 80 gives 0x110000. By now code has been written, so callers use it only when the length is
    // not 0.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

std::string EscapeControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        if (c < 0x80) {
            switch (c) {
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                AppendByteEscape(out, c);
            }
            ++i;
            continue;
        }
        char32_t code = 0;
        const std::size_t length = DecodeUtf8(text.substr(i), code);
        if (length == 0) {
            AppendByteEscape(out, c);
            ++i;
        } else {
            if (code < 0xA0 || IsFormatControl(code))
                AppendCodeEscape(out, code);
            else
                out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

std::string MessageLine(std::string_view message) {
    std::string line(kProgramName);
    line += ": ";
    // The message is escaped before the line break is added, so a line break inside it shows as \n
    // and the line stays one.
    line += EscapeControls(message);
    line += '\n';
    return line;
}

void AppendNote(std::string& joined, std::string_view note) {
    if (note.empty())
        return;
    // Looks at what is already joined, not at a position, so skipped empty notes leave no stray
    // separator: "a", "" and "b" give "a; b".
    if (!joined.empty())
        joined += "; ";
    joined.append(note);
}

std::string JoinNotes(const std::vector<std::string>& notes) {
    std::string joined;
    for (const std::string& note : notes)
        AppendNote(joined, note);
    return joined;
}

} // namespace tallymere::cli
