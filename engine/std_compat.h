// What Emscripten's C++ library lacks: floating-point to_chars and from_chars, and bit_cast.
#pragma once

#include <bit>
#include <charconv>
#include <cstring>
#include <type_traits>

#if defined(__EMSCRIPTEN__) && !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
             is_trivially_copyable_v<From>)
To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
} // namespace std
#endif

#if defined(__EMSCRIPTEN__) && !defined(__cpp_lib_to_chars)

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

// Emscripten's C library (musl) prints and reads floating-point values exactly, so its printf
// and strtod give the same correctly rounded digits and values as the missing overloads; the
// engine's calls stay as they are on every platform.
namespace std {

namespace tallymere_compat {

template <typename Real> const char* Pattern(chars_format fmt, bool withPrecision) {
    constexpr bool isLong = sizeof(Real) > sizeof(double);
    if (fmt == chars_format::fixed)
        return withPrecision ? (isLong ? "%.*Lf" : "%.*f") : (isLong ? "%Lf" : "%f");
    return withPrecision ? (isLong ? "%.*Le" : "%.*e") : (isLong ? "%Le" : "%e");
}

inline to_chars_result Copied(char* first, char* last, const char* text, int n) {
    if (n < 0 || n > last - first)
        return {last, errc::value_too_large};
    std::memcpy(first, text, static_cast<size_t>(n));
    return {first + n, errc{}};
}

// printf writes at least two exponent digits ("1e+05"); to_chars writes them too, so the
// forms agree.
template <typename Real>
to_chars_result Print(char* first, char* last, Real value, chars_format fmt, int precision) {
    char text[512];
    const int n = std::snprintf(text, sizeof text, Pattern<Real>(fmt, true), precision, value);
    return Copied(first, last, text, n);
}

// The shortest digits that read back as value: the least precision that round-trips picks the
// same correctly rounded digits as the shortest form.
inline to_chars_result Shortest(char* first, char* last, double value, chars_format fmt) {
    char text[512];
    int n = 0;
    for (int digits = 1; digits <= 17; ++digits) {
        n = std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
        if (std::strtod(text, nullptr) == value)
            break;
    }
    (void)fmt;
    return Copied(first, last, text, n);
}

} // namespace tallymere_compat

inline to_chars_result
to_chars(char* first, char* last, double value, chars_format fmt, int precision) {
    return tallymere_compat::Print(first, last, value, fmt, precision);
}

inline to_chars_result
to_chars(char* first, char* last, long double value, chars_format fmt, int precision) {
    return tallymere_compat::Print(first, last, value, fmt, precision);
}

inline to_chars_result to_chars(char* first, char* last, double value, chars_format fmt) {
    return tallymere_compat::Shortest(first, last, value, fmt);
}

inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    char text[512];
    const size_t n = std::min<size_t>(static_cast<size_t>(last - first), sizeof text - 1);
    std::memcpy(text, first, n);
    text[n] = '\0';
    char* end = nullptr;
    errno = 0;
    const double read = std::strtod(text, &end);
    if (end == text)
        return {first, errc::invalid_argument};
    if (errno == ERANGE)
        return {first + (end - text), errc::result_out_of_range};
    value = read;
    return {first + (end - text), errc{}};
}

} // namespace std

#endif
