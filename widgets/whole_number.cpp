// Conversion of a spin field's text to a 32-bit whole number.
#include "widgets/whole_number.h"

#include <limits>

namespace tallymere {

namespace {

// Gives -1 both for a character that is no digit and for a digit too large for the base: "a" is 10
// in base 16 but -1 in base 10.
int DigitValue(QChar c, int base) {
    int d = -1;
    if (c >= u'0' && c <= u'9')
        d = c.unicode() - u'0';
    else if (c >= u'a' && c <= u'f')
        d = c.unicode() - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        d = c.unicode() - u'A' + 10;
    return d < base ? d : -1;
}

} // namespace

std::optional<std::int32_t> ParseWholeNumber(QStringView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        // The sign has already been taken, so "-0x1F" gives -31; a lone "0" fails the look-ahead
        // and stays decimal.
        base = 16;
        i += 2;
    }
    if (i == n)
        return std::nullopt; // no digits
    // The magnitude may reach 2^31 for the most negative number.
    const std::int64_t limit =
        std::int64_t{std::numeric_limits<std::int32_t>::max()} + (negative ? 1 : 0);
    std::int64_t magnitude = 0;
    for (; i < n; ++i) {
        const int d = DigitValue(text[i], base);
        if (d < 0)
            return std::nullopt;
        magnitude = magnitude * base + d;
        // Checking after each digit keeps the 64-bit product from overflowing, however long the
        // text. Hexadecimal gets the same limit, so "$FFFFFFFF" is refused, not read as -1.
        if (magnitude > limit)
            return std::nullopt;
    }
    // Negated while still 64 bits wide, since 2147483648 has no positive 32-bit form.
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

} // namespace tallymere
