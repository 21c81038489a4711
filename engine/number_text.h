// Number text: parsing and every format of reals and whole numbers the program shows.
#pragma once

#include "engine/extended.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tallymere {

// Every conversion below runs rounding to nearest whatever mode the caller left
// (FloatingPointEnvironment), so the same text gives the same bits and the reverse.

// Display formats of a float field.
enum TNumericType : std::uint8_t {
    ntGeneral = 0,  // positional or scientific, by magnitude
    ntExponent = 1, // always scientific
    ntFixed = 2,    // a fixed number of decimals
};

// Converts a real written as: spaces, optional sign, digits, optionally the
// separator and digits, optionally E or e with optional sign and digits,
// spaces. The mantissa needs a digit or the separator; missing exponent
// digits mean 0; exponent digits stop being taken once its value reaches
// 500 (one more digit is an error). Gives the nearest extended real, or
// nothing for a text of another form or beyond the extended range.
std::optional<Extended> ParseFloat(std::string_view text, char separator);

// Converts a whole number as an integer spin field reads it: spaces, an
// optional sign, then decimal digits, or hexadecimal ones after "$", "x",
// "X", "0x" or "0X"; nothing after the digits, not even a space. Nothing for
// any other text, and for a number outside the 32-bit signed range, which
// also sets *beyondRange when given.
std::optional<std::int32_t> ParseInteger(std::string_view text, bool* beyondRange = nullptr);

// A float field's text: digits is the number of significant digits (held to
// 2..18), decimals the decimals of ntFixed and the least exponent width of
// ntExponent. Rounding is half away from zero on the 18-digit decimal form.
// Infinities give "INF"/"-INF", not-a-number "NAN"; zero never has a sign.
std::string
FormatFloat(Extended value, TNumericType type, int digits, int decimals, char separator);

// The report's real numbers: general format, 15 significant digits, ".".
std::string FormatReportNumber(Extended value);

// printf's %.*Lg without its trailing zeros: digits significant digits, correctly rounded,
// "." and an exponent such as "e-05" where %g uses one.
std::string FormatGeneral(Extended value, int digits);

// The diagnostic format: two significant digits and at most two decimals,
// written with exactly two decimals ("1.50", "0.20", "12.00"); a value that
// rounds to 100 or more is written "1.2E2", "1E2".
std::string FormatDiagnostic(double value);

// A whole number in decimal, "-" for negatives, no grouping.
std::string FormatInteger(std::int64_t value);

// The ceiling of value as a whole decimal number of any magnitude.
std::string FormatCeiling(double value);

// The exact sum of two whole numbers (group sizes) in decimal, of any magnitude: the sum of
// their decimal digits, not of the doubles, which above 2^53 would round. A value that is not
// finite gives what FormatCeiling gives for the double sum.
std::string FormatWholeSum(double a, double b);

// value rounded to nearest at digits (1..17) significant decimal digits, as the double
// nearest that shorter decimal. Zero, infinities and not-a-number are returned as they are.
double RoundSignificant(double value, int digits);

// value rounded upward to digits (1..17) significant decimal digits, as the double nearest
// that shorter decimal, which is never below value: for a bound whose printed figure must
// still hold when it is typed back. Zero, infinities and not-a-number are returned as they are.
double RoundUpSignificant(double value, int digits);

// The shortest decimal that reads back as value, "." as separator. A whole number is
// written out in full ("100000", never "1e+05"), so that a field taking whole numbers
// reads it back; others in the shorter of positional and scientific form.
std::string FormatShortest(double value);

// The same text found through printf and strtod, for a library without std::to_chars of
// doubles (Emscripten's): the fewest significant digits that read back, written positional
// or scientific as to_chars would.
std::string FormatShortestByPrintf(double value);

} // namespace tallymere
