// The float field's text and the engine's number text, with the program's QChar separator.
#include "widgets/field_text.h"

#include <string>

namespace tallymere {

namespace {

// Stands for a separator outside ASCII in the text handed to the engine; no
// valid number holds it otherwise.
constexpr char kForeignSeparator = '\x01';
// Stands for any character the engine never accepts.
constexpr char kRefused = '?';

char AsciiSeparator(QChar separator) {
    const char16_t u = separator.unicode();
    return u > 0x20 && u < 0x7f ? static_cast<char>(u) : kForeignSeparator;
}

} // namespace

std::optional<Extended> ParseFieldText(const QString& text, QChar separator) {
    const char sep = AsciiSeparator(separator);
    std::string ascii;
    ascii.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        if (c == separator)
            ascii.push_back(sep);
        else if (c.unicode() < 0x80 && c.unicode() != static_cast<char16_t>(kForeignSeparator))
            ascii.push_back(static_cast<char>(c.unicode()));
        else
            ascii.push_back(kRefused);
    }
    return ParseFloat(ascii, sep);
}

QString
FormatFieldText(Extended value, TNumericType type, int digits, int decimals, QChar separator) {
    const char sep = AsciiSeparator(separator);
    QString text = QString::fromLatin1(FormatFloat(value, type, digits, decimals, sep));
    if (sep == kForeignSeparator)
        text.replace(QChar(kForeignSeparator), separator);
    return text;
}

} // namespace tallymere
