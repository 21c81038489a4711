// Decimal conversion of extended reals, independent of the process locale.
#include "engine/number_text.h"

#include "engine/precision.h"
#include "engine/std_compat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace tallymere {
namespace {

// An x87 extended real keeps any decimal of up to 18 digits, so text of that length survives being
// read and written back.
constexpr int kMaxDigits = 18;

// A finite non-zero value as sign, significant digits and the power of ten
// of the first digit: value = d0.d1d2... x 10^exponent.
struct Decimal {
    bool negative = false;
    std::array<char, kMaxDigits> digits{}; // ASCII digits
    int count = 0;                         // significant digits in use; 0 means zero
    int exponent = 0;
};

// Reads the 18 significant digits of d.ddddddddddddddddde[+-]x text.
Decimal FromScientific(bool negative, const char* p, const char* end) {
    Decimal d;
    d.negative = negative;
    d.digits[0] = *p++;
    ++p; // the point
    for (int i = 1; i < kMaxDigits; ++i)
        d.digits[i] = *p++;
    ++p; // 'e'
    // from_chars takes a leading minus but not a plus, so the plus is stepped over.
    std::from_chars(*p == '+' ? p + 1 : p, end, d.exponent);
    // Trailing zeros are still counted here; RoundTo drops them, and Positional and
    // ShortScientific rely on that.
    d.count = kMaxDigits;
    return d;
}

// The 18-digit form, correctly rounded; a double takes the much faster
// shortest-path conversion of its own type.
template <typename Real> Decimal ToDecimal(Real value) {
    // Zero keeps count at 0, which the formatting functions below test for; its sign is stored,
    // but Sign leaves it out.
    if (value == 0) {
        Decimal d;
        d.negative = std::signbit(value);
        return d;
    }
    // The value must be finite, since FromScientific reads digits at fixed places and would
    // misread "inf"; FormatFloat and FormatDiagnostic sort out the others first.
    char buf[64];
    auto res = std::to_chars(
        buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, kMaxDigits - 1);
    return FromScientific(std::signbit(value), buf, res.ptr);
}

#if !TALLYMERE_HARDWARE_EXTENDED
Decimal ToDecimal(const SoftExtended& value) {
    if (value == 0) {
        Decimal d;
        d.negative = SignBit(value);
        return d;
    }
    const std::string text = SoftScientific18(value);
    return FromScientific(SignBit(value), text.data(), text.data() + text.size());
}
#endif

// Keeps n significant digits, rounding half away from zero; n <= 0 rounds
// at or above the first digit.
void RoundTo(Decimal& d, int n) {
    // With n = 0 the first digit itself decides: 0.006 kept to two decimals has exponent -3 and n
    // = 0, and its 6 carries to 1 x 10^-2. With n below 0 the value is under a tenth of the last
    // kept unit, so it becomes zero.
    if (n < 0) {
        d.count = 0;
    } else if (n < d.count) {
        const bool up = d.digits[n] >= '5';
        d.count = n;
        if (up) {
            int i = n - 1;
            // A run of nines passes the carry leftwards: 9.996 to three digits turns 999 into 000,
            // i ends at -1, and the branch below makes it 1 with exponent 1, which is 10.
            while (i >= 0 && d.digits[i] == '9')
                d.digits[i--] = '0';
            if (i >= 0) {
                ++d.digits[i];
            } else { // carried out of the first digit
                d.digits[0] = '1';
                d.count = 1;
                ++d.exponent;
            }
        }
    }
    // Runs even when nothing was rounded, so that count ends at the last non-zero digit.
    while (d.count > 0 && d.digits[d.count - 1] == '0')
        --d.count;
}

// Places outside the kept digits read as 0, which supplies both the zeros between the point and
// the first digit and the padding after the last one.
char DigitAt(const Decimal& d, int i) {
    return i >= 0 && i < d.count ? d.digits[i] : '0';
}

// Testing count after rounding keeps a small negative that became zero from showing as "-0.00".
std::string Sign(const Decimal& d) {
    return d.negative && d.count > 0 ? "-" : "";
}

// Positional text; fractionDigits < 0 means as many as the digits need.
std::string Positional(const Decimal& d, int fractionDigits, char separator) {
    std::string s = Sign(d);
    if (d.exponent >= 0 && d.count > 0) {
        for (int i = 0; i <= d.exponent; ++i)
            s += DigitAt(d, i);
    } else {
        s += '0';
    }
    // The last kept digit stands at decimal place count - 1 - exponent: 1234.5 has 5 digits and
    // exponent 3, so 1; 0.05 has 1 digit and exponent -2, so 2; 1200 gives -2, held to 0.
    const int needed = std::max(0, d.count - 1 - d.exponent);
    const int decimals = fractionDigits < 0 ? needed : fractionDigits;
    if (decimals > 0) {
        s += separator;
        for (int i = 1; i <= decimals; ++i)
            s += d.count > 0 ? DigitAt(d, d.exponent + i) : '0';
    }
    return s;
}

// d[.ddd]E[-]x with no trailing zeros and no plus sign.
std::string ShortScientific(const Decimal& d, char separator) {
    std::string s = Sign(d);
    s += DigitAt(d, 0);
    if (d.count > 1) {
        s += separator;
        s.append(d.digits.data() + 1, d.count - 1);
    }
    s += 'E';
    s += std::to_string(d.exponent);
    return s;
}

// The form is chosen after rounding, because a carry can change the exponent: at four digits
// 9999.6 becomes 1 x 10^4, and as 4 is not below the precision it is written "1E4". At the low end
// 0.0001 stays positional and 0.00001 becomes "1E-5".
std::string General(Decimal d, int precision, char separator) {
    RoundTo(d, precision);
    if (d.count == 0)
        return "0";
    if (d.exponent >= -4 && d.exponent < precision)
        return Positional(d, -1, separator);
    return ShortScientific(d, separator);
}

// All precision digits are written, zeros included: 1500 with precision 4 and decimals 2 gives
// "1.500E+03". FormatFloat holds precision to at least 2, so a digit follows the separator.
std::string Exponent(Decimal d, int precision, int decimals, char separator) {
    RoundTo(d, precision);
    std::string s = Sign(d);
    s += DigitAt(d, 0);
    s += separator;
    for (int i = 1; i < precision; ++i)
        s += DigitAt(d, i);
    const int exponent = d.count == 0 ? 0 : d.exponent;
    s += exponent < 0 ? "E-" : "E+";
    std::string digits = std::to_string(std::abs(exponent));
    // A width above 3 is ignored, not cut to 3: the exponent is then written without padding.
    if (decimals <= 3 && static_cast<int>(digits.size()) < decimals)
        digits.insert(0, decimals - digits.size(), '0');
    return s + digits;
}

std::string Fixed(Decimal d, int precision, int decimals, char separator) {
    decimals = std::min(decimals, kMaxDigits);
    // A whole part longer than the precision cannot be shown digit by digit: 123456 at precision 5
    // becomes "1.2346E5". The test comes before rounding, so 999.99 at precision 3 with one
    // decimal passes it and is written "1000.0".
    if (d.count > 0 && d.exponent + 1 > precision)
        return General(d, precision, separator);
    // Keeps the whole digits plus the decimals, but no more than precision; Positional fills the
    // rest with zeros. 1234.567 at precision 5 with three decimals gives "1234.600".
    if (d.count > 0)
        RoundTo(d, std::min(precision, d.exponent + 1 + decimals));
    return Positional(d, decimals, separator);
}

std::string NonFinite(Extended value) {
    // Not-a-number goes first, because it compares false with 0 and would come out as "INF".
    if (IsNan(value))
        return "NAN";
    return value < 0 ? "-INF" : "INF";
}

#if TALLYMERE_HARDWARE_EXTENDED
// Built on first use and kept for the life of the process, so strtold_l expects "." whatever
// locale the program has set.
locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c;
}
#endif

} // namespace

// Checks the text by hand and rebuilds it in normal with "." as the point, so that the conversion
// at the end sees one plain form whatever separator the user types.
std::optional<Extended> ParseFloat(std::string_view text, char separator) {
    // strtold rounds in the mode it finds.
    const FloatingPointEnvironment environment;
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto isDigit = [&](std::size_t k) { return k < n && text[k] >= '0' && text[k] <= '9'; };

    while (i < n && text[i] == ' ')
        ++i;
    std::string normal;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        normal += text[i++];
    bool mantissa = false;
    normal += '0'; // keeps ".5" and "." well formed for the C conversion
    while (isDigit(i)) {
        normal += text[i++];
        mantissa = true;
    }
    if (i < n && text[i] == separator) {
        ++i;
        // The separator alone counts as a mantissa, so "." reads as 0, while an empty text, a lone
        // sign or "E5" is refused below.
        mantissa = true;
        normal += '.';
        while (isDigit(i))
            normal += text[i++];
    }
    if (!mantissa)
        return std::nullopt;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negative = false;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            negative = text[i++] == '-';
        int exponent = 0;
        while (isDigit(i)) {
            // Tested before each digit is taken, so the exponent can reach 4999 but not overflow
            // an int: "500" and "4999" pass, "5000" is refused at its last digit.
            if (exponent >= 500)
                return std::nullopt;
            exponent = exponent * 10 + (text[i++] - '0');
        }
        normal += negative ? "e-" : "e";
        // With no exponent digits this appends 0, so "1e" becomes "01e0".
        normal += std::to_string(exponent);
    }
    while (i < n && text[i] == ' ')
        ++i;
    if (i != n)
        return std::nullopt;

#if TALLYMERE_HARDWARE_EXTENDED
    char* end = nullptr;
    const Extended value = strtold_l(normal.c_str(), &end, CLocale());
    // An exponent that passed the digit check can still overflow, as 1e4999 does, and is refused
    // here; a value too small for the type is accepted as the conversion rounds it.
    if (*end != '\0' || std::isinf(value))
        return std::nullopt;
    return value;
#else
    const std::optional<Extended> value = SoftFromDecimal(normal);
    if (!value || IsInfinite(*value))
        return std::nullopt;
    return value;
#endif
}

std::optional<std::int32_t> ParseInteger(std::string_view text, bool* beyondRange) {
    // Cleared first, so that after a failure the flag tells a number out of range from a text that
    // is no number.
    if (beyondRange)
        *beyondRange = false;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int base = 10;
    if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i == n)
        return std::nullopt; // no digits
    // The magnitude may reach 2^31 for the most negative number; beyond the
    // limit the digits are still checked, so that "99999999999x" is no number.
    const std::int64_t limit = std::int64_t{INT32_MAX} + (negative ? 1 : 0);
    // Adding stops once the limit is passed, so the largest value formed is about 16 times 2^31,
    // well within 64 bits.
    std::int64_t magnitude = 0;
    bool beyond = false;
    for (; i < n; ++i) {
        const char c = text[i];
        int d = -1;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        if (d < 0)
            return std::nullopt;
        if (!beyond) {
            magnitude = magnitude * base + d;
            // Hexadecimal is a magnitude, not a bit pattern: "$FFFFFFFF" is 4294967295 and beyond
            // range rather than -1, while "-$80000000" is just within it.
            beyond = magnitude > limit;
        }
    }
    if (beyond) {
        if (beyondRange)
            *beyondRange = true;
        return std::nullopt;
    }
    // Negated in 64 bits, where 2147483648 has a place, and narrowed afterwards.
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::string
FormatFloat(Extended value, TNumericType type, int digits, int decimals, char separator) {
    const FloatingPointEnvironment environment;
    if (!IsFinite(value))
        return NonFinite(value);
    const int precision = std::clamp(digits, 2, kMaxDigits);
    const Decimal d = ToDecimal(value);
    switch (type) {
    case ntGeneral:
        return General(d, precision, separator);
    case ntExponent:
        return Exponent(d, precision, decimals, separator);
    case ntFixed:
        return Fixed(d, precision, decimals, separator);
    }
    // Reached when type holds none of the three enumerators; the text is then empty.
    return {};
}

std::string FormatReportNumber(Extended value) {
    return FormatFloat(value, ntGeneral, 15, 0, '.');
}

std::string FormatGeneral(Extended value, int digits) {
    const FloatingPointEnvironment environment;
#if TALLYMERE_HARDWARE_EXTENDED
    char buf[64];
    // Rounds the binary value itself, not the 18-digit decimal as FormatFloat does, so exact ties
    // differ: 0.125 at two digits gives "0.12" here and "0.13" there. digits has to leave the text
    // within the 64 characters.
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
    return std::string(buf, r.ptr);
#else
    return SoftGeneral(value, digits);
#endif
}

std::string FormatDiagnostic(double value) {
    const FloatingPointEnvironment environment;
    if (!std::isfinite(value))
        return NonFinite(value);
    Decimal d = ToDecimal(value);
    // Two digits, or fewer where the second decimal comes first: 12.34 keeps 2 and gives "12.00",
    // 0.0456 keeps 1 and gives "0.05", 0.004 keeps none and gives "0.00".
    if (d.count > 0)
        RoundTo(d, std::min(2, d.exponent + 1 + 2));
    // Tested after rounding, so 99.7, which rounds to 100, is written "1E2".
    if (d.count > 0 && d.exponent >= 2)
        return ShortScientific(d, '.');
    return Positional(d, 2, '.');
}

std::string FormatInteger(std::int64_t value) {
    return std::to_string(value);
}

std::string FormatCeiling(double value) {
    const FloatingPointEnvironment environment;
    if (!std::isfinite(value))
        return NonFinite(value);
    char buf[400];
    // Shown on every keystroke: whole numbers in the 64-bit range take the
    // short integer path (truncation, then up by one for a fraction).
    if (std::fabs(value) < 9.2e18) {
        std::int64_t whole = static_cast<std::int64_t>(value);
        // The cast cuts toward zero, so 2.3 gives 2 and moves up to 3, while -2.7 gives -2,
        // already its ceiling. The comparison in double is exact, as doubles above 2^53 are whole.
        if (static_cast<double>(whole) < value)
            ++whole;
        const auto res = std::to_chars(buf, buf + sizeof buf, whole);
        return std::string(buf, res.ptr);
    }
    const auto res =
        std::to_chars(buf, buf + sizeof buf, std::ceil(value), std::chars_format::fixed, 0);
    return std::string(buf, res.ptr);
}

std::string FormatWholeSum(double a, double b) {
    if (!std::isfinite(a) || !std::isfinite(b) || std::signbit(a) != std::signbit(b))
        return FormatCeiling(a + b); // sizes are never negative; no digit borrowing needed
    // Each size is rounded up by itself before adding, so 2.5 and 2.5 make 6, not 5.
    const std::string x = FormatCeiling(a);
    const std::string y = FormatCeiling(b);
    const bool negative = x[0] == '-';
    const std::size_t skip = negative ? 1 : 0;
    std::string sum;
    int carry = 0;
    // Adds from the last digit leftwards; the carry test gives one more turn when the sum grows
    // longer, as in 999 + 1. The digits are collected lowest first, hence the reversal at the end.
    for (std::size_t i = 0; i + skip < std::max(x.size(), y.size()) || carry; ++i) {
        int digit = carry;
        if (i + skip < x.size())
            digit += x[x.size() - 1 - i] - '0';
        if (i + skip < y.size())
            digit += y[y.size() - 1 - i] - '0';
        sum += static_cast<char>('0' + digit % 10);
        carry = digit / 10;
    }
    if (negative)
        sum += '-';
    std::reverse(sum.begin(), sum.end());
    return sum;
}

double RoundSignificant(double value, int digits) {
    // from_chars multiplies in double on its fast path.
    const FloatingPointEnvironment environment;
    if (!std::isfinite(value) || value == 0)
        return value;
    char text[32];
    const auto end = std::to_chars(text,
                                   text + sizeof text,
                                   value,
                                   std::chars_format::scientific,
                                   std::clamp(digits, 1, 17) - 1)
                         .ptr;
    // from_chars leaves its target alone when the decimal is out of range, so the largest double
    // at two digits, 1.8e308, comes back unchanged.
    double rounded = value;
    std::from_chars(text, end, rounded);
    return rounded;
}

double RoundUpSignificant(double value, int digits) {
    const FloatingPointEnvironment environment;
    const double rounded = RoundSignificant(value, digits);
    // Rounding to nearest already went up or was exact; otherwise one unit is missing. 1.234 at
    // two digits gives 1.2, whose exponent 0 makes the unit 10^(0 - 2 + 1) = 0.1, and the result
    // is 1.3.
    if (!std::isfinite(value) || rounded >= value)
        return rounded;
    // One unit in the last kept digit up; rounding the sum again removes its binary error.
    // The decimal exponent is read from the shortest form, which is the kept decimal itself.
    char text[32];
    const auto end =
        std::to_chars(text, text + sizeof text, rounded, std::chars_format::scientific).ptr;
    const char* power = std::find(text, end, 'e') + 1;
    if (*power == '+')
        ++power;
    int exponent = 0;
    std::from_chars(power, end, exponent);
    return RoundSignificant(rounded + std::pow(10.0, exponent - std::clamp(digits, 1, 17) + 1),
                            digits);
}

std::string FormatShortestByPrintf(double value) {
    if (std::isnan(value))
        return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    char text[320];
    if (value == std::trunc(value)) {
        std::snprintf(text, sizeof text, "%.0f", value);
        return text;
    }
    // Seventeen significant digits identify any double, so the last turn leaves a text that reads
    // back even without the break.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
        if (std::strtod(text, nullptr) == value)
            break;
    }
    // "-d.ddde-05" into its sign, digits and exponent.
    const std::string scientific = text;
    const bool negative = scientific[0] == '-';
    const std::size_t e = scientific.find('e');
    std::string figures;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i)
        if (scientific[i] != '.')
            figures += scientific[i];
    const int exponent = std::atoi(scientific.c_str() + e + 1);
    const std::string sign = negative ? "-" : "";
    std::string positional;
    // The first figure stands at decimal place -exponent, so 0.05, with exponent -2, needs one
    // zero after the point. For 12.5 the figures 125 and exponent 1 split into "12" and "5".
    if (exponent < 0)
        positional = "0." + std::string(std::size_t(-exponent - 1), '0') + figures;
    else // not whole: the figures run past the point
        positional = figures.substr(0, std::size_t(exponent) + 1) + '.' +
                     figures.substr(std::size_t(exponent) + 1);
    const std::string mantissa =
        figures.size() > 1 ? figures.substr(0, 1) + '.' + figures.substr(1) : figures;
    // At least two exponent digits are written, as to_chars does, and this width decides the
    // comparison below: 0.001 ties with "1e-03" at five characters and stays positional, while
    // 0.0001 is longer than "1e-04" and gives way to it.
    char power[8];
    std::snprintf(power, sizeof power, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    const std::string exponential = mantissa + power;
    // As to_chars: the shorter, positional on a tie.
    return sign + (exponential.size() < positional.size() ? exponential : positional);
}

std::string FormatShortest(double value) {
#if defined(__EMSCRIPTEN__)
    return FormatShortestByPrintf(value);
#else
    // A finite double's whole digits number at most 309.
    char text[320];
    // Infinity equals its own truncation, so the finite test is what keeps it out of the
    // whole-number branch.
    const bool whole = std::isfinite(value) && value == std::trunc(value);
    const auto end = whole
                         ? std::to_chars(text, text + sizeof text, value, std::chars_format::fixed)
                         : std::to_chars(text, text + sizeof text, value);
    return std::string(text, end.ptr);
#endif
}

} // namespace tallymere
