// Decimal text in and out for the software extended real, through Boost.Multiprecision's
// conversions.
#include "engine/soft_extended.h"

#include <boost/multiprecision/cpp_int.hpp>

#include <cstddef>
#include <cstring>
#include <ios>
#include <limits>

namespace tallymere {

namespace {

using boost::multiprecision::cpp_int;
using boost::multiprecision::cpp_rational;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

#if LDBL_MANT_DIG == 64
// Boost converts by long double arithmetic, which a caller's shorter x87 precision would round.
SoftExtended::Number SoftExtended::FromSubnormal(long double value) {
#if defined(__x86_64__) || defined(__i386__)
    std::uint16_t caller;
    __asm__ volatile("fnstcw %0" : "=m"(caller) : : "memory");
    const std::uint16_t full =
        static_cast<std::uint16_t>((caller & ~0x0f00u) | 0x0300u); // 64 bits, nearest
    __asm__ volatile("fldcw %0" : : "m"(full) : "memory");
    const Number n(value);
    __asm__ volatile("fldcw %0" : : "m"(caller) : "memory");
    return n;
#else
    return Number(value);
#endif
}

SoftExtended::Number SoftExtended::FromX87(long double value) {
    unsigned char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    std::uint64_t significand = 0;
    for (int i = 7; i >= 0; --i)
        significand = significand << 8 | bytes[i];
    const unsigned signAndExponent = bytes[9] << 8 | bytes[8];
    const bool negative = (signAndExponent & 0x8000) != 0;
    const int exponent = static_cast<int>(signAndExponent & 0x7fff);
    // Below the normal range Boost's own conversion decides what is kept, as it always did.
    if (exponent == 0 && significand != 0)
        return FromSubnormal(value);
    Number n;
    if (exponent == 0x7fff)
        n = (significand << 1) == 0 ? std::numeric_limits<Number>::infinity()
                                    : std::numeric_limits<Number>::quiet_NaN();
    else
        n = ldexp(Number(significand), exponent - 16383 - 63);
    return negative ? Number(-n) : n;
}
#endif

// The text's exact value as a fraction of whole numbers, which Boost rounds
// once, to nearest with ties to even; its own reading of decimal text rounds
// exact halfway cases the wrong way.
std::optional<SoftExtended> SoftFromDecimal(const std::string& text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::string digits;
    long exponent = 0;
    bool mantissa = false;
    for (; i < n && IsDigit(text[i]); ++i, mantissa = true)
        digits += text[i];
    if (i < n && text[i] == '.') {
        for (++i; i < n && IsDigit(text[i]); ++i, mantissa = true) {
            digits += text[i];
            --exponent;
        }
    }
    if (!mantissa)
        return std::nullopt;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            negativeExponent = text[i++] == '-';
        long e = 0;
        for (; i < n && IsDigit(text[i]); ++i) {
            if (e > 100000)
                return std::nullopt; // far beyond any range
            e = e * 10 + (text[i] - '0');
        }
        exponent += negativeExponent ? -e : e;
    }
    if (i != n)
        return std::nullopt;

    const std::size_t first = digits.find_first_not_of('0');
    cpp_int whole = first == std::string::npos ? cpp_int(0) : cpp_int(digits.substr(first));
    cpp_int denominator = 1;
    const cpp_int power =
        pow(cpp_int(10), static_cast<unsigned>(exponent < 0 ? -exponent : exponent));
    if (exponent >= 0)
        whole *= power;
    else
        denominator = power;
    SoftExtended::Number value(cpp_rational(whole, denominator));
    if (negative)
        value = -value; // keeps the sign of zero, as strtold does
    return SoftExtended(value);
}

std::string SoftScientific18(const SoftExtended& x) {
    // The precision counts the digits after the point, as printf's does.
    return abs(x.Value()).str(17, std::ios_base::scientific);
}

std::string SoftGeneral(const SoftExtended& x, int digits) {
    return x.Value().str(digits, std::ios_base::fmtflags{});
}

} // namespace tallymere
