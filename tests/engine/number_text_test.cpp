// Parsing and formatting of reals: the accepted grammar and every format.
#include "engine/number_text.h"

#include "case_name.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>

using namespace tallymere;

namespace {

using tallymere::test::PrintTo; // found with the rows, by argument lookup

// In rows with valid false the value is never read, and they put 0 there.
struct ParseCase {
    const char* name;
    const char* text;
    char separator;
    bool valid;
    Extended value;
};

class ParseFloatTest : public ::testing::TestWithParam<ParseCase> {};

// Each row runs as its own test, so one text the parser wrongly takes or refuses does not hide the
// others.
TEST_P(ParseFloatTest, Grammar) {
    const ParseCase& c = GetParam();
    const auto v = ParseFloat(c.text, c.separator);
    // An ASSERT, because the next step reads the optional, which must not happen when it is empty.
    // The quotes in the message make a blank or empty text visible.
    ASSERT_EQ(v.has_value(), c.valid) << '"' << c.text << '"';
    if (c.valid) {
        // Exact equality without a tolerance: the parser has to give the very value that the
        // literal in the row has, to the last bit.
        EXPECT_EQ(*v, c.value);
    }
}

// Spaces may stand at both ends but not inside, and a tab is not one of them. A lone separator
// counts as 0 and an exponent without digits as 0, so "1e-" is 1, while a lone sign or a missing
// mantissa is refused. Leading zeros of the exponent do not use up its range: "1e0000000002" is
// 100. The largest 80-bit value is about 1.19e4932, so "1.2e4932" is refused although its exponent
// alone would fit. The separator is exclusive: under ',' a point is an error, and the reverse.
INSTANTIATE_TEST_SUITE_P(
    Grammar,
    ParseFloatTest,
    ::testing::Values(ParseCase{"spaces_around", " 1.5 ", '.', true, 1.5L},
                      ParseCase{"plus", "+2", '.', true, 2},
                      ParseCase{"minus_point_five", "-.5", '.', true, -0.5L},
                      ParseCase{"separator_alone", ".", '.', true, 0},
                      ParseCase{"exponent_empty", "1e", '.', true, 1},
                      ParseCase{"exponent_sign_only", "1e-", '.', true, 1},
                      ParseCase{"upper_e", "1E3", '.', true, 1000},
                      ParseCase{"negative_exponent", "2.5e-3", '.', true, 2.5e-3L},
                      ParseCase{"nearest_extended", "0.05", '.', true, 0.05L},
                      ParseCase{"comma_separator", "0,05", ',', true, 0.05L},
                      ParseCase{"new_field_text", "0.0", '.', true, 0},
                      ParseCase{"exponent_leading_zeros", "1e0000000002", '.', true, 100},
                      ParseCase{"tiny_in_range", "1e-499", '.', true, 1e-499L},
                      ParseCase{"empty", "", '.', false, 0},
                      ParseCase{"blank", "   ", '.', false, 0},
                      ParseCase{"lone_sign", "-", '.', false, 0},
                      ParseCase{"no_mantissa", "e5", '.', false, 0},
                      ParseCase{"wrong_separator", "1,5", '.', false, 0},
                      ParseCase{"point_under_comma", "0.0", ',', false, 0},
                      ParseCase{"two_points", "1.2.3", '.', false, 0},
                      ParseCase{"trailing_letter", "1e5x", '.', false, 0},
                      ParseCase{"inner_space", "1 5", '.', false, 0},
                      ParseCase{"tab_is_no_blank", "\t1", '.', false, 0},
                      ParseCase{"sign_in_middle", "1-2e", '.', false, 0},
                      ParseCase{"exponent_digit_after_500", "1e5000", '.', false, 0},
                      ParseCase{"beyond_range", "1e4999", '.', false, 0},
                      ParseCase{"just_beyond_range", "1.2e4932", '.', false, 0},
                      ParseCase{"inf_text", "INF", '.', false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty value means the text is refused, and beyondRange then tells a well-formed number that
// does not fit in 32 bits from a text that is no integer at all.
struct IntegerCase {
    const char* name;
    // A std::string and not a char pointer, so that a row can hold a NUL character inside the
    // text. That row gives the length 3 and splits its literal after \0, because a following 0
    // would otherwise be read as part of the same octal escape.
    std::string text;
    std::optional<std::int32_t> value;
    // The default lets every row leave it out except those for a number that is too large or too
    // small.
    bool beyondRange = false;
};

class ParseIntegerTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(ParseIntegerTest, Grammar) {
    const IntegerCase& c = GetParam();
    // Starts as the opposite of the expected flag, so that a ParseInteger that leaves the flag
    // untouched fails, whichever answer is expected.
    bool beyond = !c.beyondRange;
    // Two optionals are equal when both are empty or both hold the same number, so one comparison
    // covers accepted and refused rows.
    EXPECT_EQ(ParseInteger(c.text, &beyond), c.value);
    EXPECT_EQ(beyond, c.beyondRange);
}

// The sign comes before the hex prefix: "-0X1f4" is -(256 + 240 + 4) = -500. The range is
// lopsided, with -2147483648 accepted and 2147483648 not. "99999999999x" must not be reported as
// beyond range: its digits overflow, but the letter after them makes it no integer, so the rest of
// the text counts even after an overflow. Leading spaces are accepted and trailing ones refused,
// unlike in ParseFloat, which takes " 1.5 ".
INSTANTIATE_TEST_SUITE_P(
    Grammar,
    ParseIntegerTest,
    ::testing::Values(IntegerCase{"plain", "500", 500},
                      IntegerCase{"leading_spaces", "  500", 500},
                      IntegerCase{"signed_leading_zeros", " +0500", 500},
                      IntegerCase{"negative", "-7", -7},
                      IntegerCase{"dollar_hex", "$1F4", 500},
                      IntegerCase{"x_hex", "x1f4", 500},
                      IntegerCase{"zero_x_hex", "-0X1f4", -500},
                      IntegerCase{"lone_zero", "0", 0},
                      IntegerCase{"highest", "2147483647", 2147483647},
                      IntegerCase{"lowest", "-2147483648", INT32_MIN},
                      IntegerCase{"hex_highest", "$7FFFFFFF", 2147483647},
                      IntegerCase{"above_highest", "2147483648", std::nullopt, true},
                      IntegerCase{"below_lowest", "-2147483649", std::nullopt, true},
                      IntegerCase{"many_digits", "99999999999999999999999", std::nullopt, true},
                      IntegerCase{"many_digits_then_letter", "99999999999x", std::nullopt},
                      IntegerCase{"trailing_space", "500 ", std::nullopt},
                      IntegerCase{"blanks_around", " 500 ", std::nullopt},
                      IntegerCase{"tab", "\t500", std::nullopt},
                      IntegerCase{"nul_inside",
                                  std::string("5\0"
                                              "0",
                                              3),
                                  std::nullopt},
                      IntegerCase{"space_after_sign", "- 5", std::nullopt},
                      IntegerCase{"fraction", "2.5", std::nullopt},
                      IntegerCase{"exponent", "1e3", std::nullopt},
                      IntegerCase{"hex_digit_without_prefix", "1F4", std::nullopt},
                      IntegerCase{"prefix_alone", "0x", std::nullopt},
                      IntegerCase{"dollar_alone", "$", std::nullopt},
                      IntegerCase{"lone_sign", "+", std::nullopt},
                      IntegerCase{"empty", "", std::nullopt},
                      IntegerCase{"two_signs", "+-5", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// One call of FormatFloat with the text it must give; the separator is the same for all rows and
// is not stored.
struct FormatCase {
    const char* name;
    Extended value;
    TNumericType type;
    // digits limits the significant digits. decimals is the number of places after the separator
    // for ntFixed, but for ntExponent it is the least width of the exponent: 3 gives "E+003",
    // while 4 gives the unpadded "E+3".
    int digits, decimals;
    const char* text;
};

class FormatFloatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatFloatTest, Text) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatFloat(c.value, c.type, c.digits, c.decimals, '.'), c.text);
}

const Extended kInf = std::numeric_limits<Extended>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Formats,
    FormatFloatTest,
    ::testing::Values(
        FormatCase{"zero", 0, ntGeneral, 12, 1, "0"},
        FormatCase{"negative_zero", -0.0L, ntGeneral, 12, 1, "0"},
        FormatCase{"one", 1, ntGeneral, 12, 1, "1"},
        FormatCase{"one_half", 1.5L, ntGeneral, 12, 1, "1.5"},
        FormatCase{"alpha", 0.05L, ntGeneral, 12, 1, "0.05"},
        FormatCase{"double_0_3", 0.3, ntGeneral, 12, 1, "0.3"},
        FormatCase{"ten_thousand", 10000, ntGeneral, 12, 1, "10000"},
        FormatCase{"int_max", 2147483647, ntGeneral, 12, 1, "2147483647"},
        FormatCase{"int_min", -2147483648.0L, ntGeneral, 12, 1, "-2147483648"},
        FormatCase{"ten_thousandth", 0.0001L, ntGeneral, 12, 1, "0.0001"},
        FormatCase{"hundred_thousandth", 0.00001L, ntGeneral, 12, 1, "1E-5"},
        FormatCase{"ten_pow_13", 1e13L, ntGeneral, 12, 1, "1E13"},
        FormatCase{"fifteen_digits", 123456789012345.0L, ntGeneral, 12, 1, "1.23456789012E14"},
        FormatCase{"carry_to_power", 999999999999.5L, ntGeneral, 12, 1, "1E12"},
        FormatCase{"step_residue", Extended(0.01L) - 0.01, ntGeneral, 12, 1, "-2.08370105025E-19"},
        FormatCase{"digits_clamped_low", 1.26L, ntGeneral, 1, 1, "1.3"},
        FormatCase{"eighteen_digits", 0.05L, ntGeneral, 18, 1, "0.05"},
        FormatCase{"inf", kInf, ntGeneral, 12, 1, "INF"},
        FormatCase{"minus_inf", -kInf, ntFixed, 12, 1, "-INF"},
        FormatCase{"nan", std::numeric_limits<Extended>::quiet_NaN(), ntExponent, 12, 1, "NAN"},
        FormatCase{"exponent_alpha", 0.05L, ntExponent, 12, 1, "5.00000000000E-2"},
        FormatCase{"exponent_zero", 0, ntExponent, 12, 1, "0.00000000000E+0"},
        FormatCase{"exponent_width3", 1500, ntExponent, 4, 3, "1.500E+003"},
        FormatCase{"exponent_width4_unpadded", 1500, ntExponent, 4, 4, "1.500E+3"},
        FormatCase{"exponent_negative", -0.05L, ntExponent, 3, 1, "-5.00E-2"},
        FormatCase{"fixed_three", 0.05L, ntFixed, 12, 3, "0.050"},
        FormatCase{"fixed_one", 0.05L, ntFixed, 12, 1, "0.1"},
        FormatCase{"fixed_negative", -2.5L, ntFixed, 12, 2, "-2.50"},
        FormatCase{"fixed_no_decimals", 2.5L, ntFixed, 12, 0, "3"},
        FormatCase{"fixed_rounds_to_zero", -0.004L, ntFixed, 12, 2, "0.00"},
        FormatCase{"fixed_small_rounds_up", 0.0006L, ntFixed, 12, 3, "0.001"},
        FormatCase{"fixed_precision_limit", 123.456L, ntFixed, 4, 3, "123.500"},
        FormatCase{"fixed_too_long", 1e13L, ntFixed, 12, 2, "1E13"}),
    [](const auto& info) { return std::string(info.param.name); });

// Checks the comma in plain and in scientific form. An ordinary TEST may share the name of the
// parameterized suite, because that one is registered with the prefix "Formats/".
TEST(FormatFloatTest, SeparatorIsUsed) {
    EXPECT_EQ(FormatFloat(0.05L, ntGeneral, 12, 1, ','), "0,05");
    EXPECT_EQ(FormatFloat(1.5e-7L, ntGeneral, 12, 1, ','), "1,5E-7");
}

struct ReportCase {
    const char* name;
    Extended value;
    const char* text;
};

class ReportNumberTest : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ReportNumberTest, Text) {
    EXPECT_EQ(FormatReportNumber(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Report,
    ReportNumberTest,
    ::testing::Values(ReportCase{"alpha", 0.05L, "0.05"},
                      ReportCase{"tiny", 0.0001L, "0.0001"},
                      ReportCase{"five_e_minus5", 0.00005L, "5E-5"},
                      ReportCase{"one_point_two_e_minus5", 0.000012L, "1.2E-5"},
                      ReportCase{"ten_thousand", 10000, "10000"},
                      ReportCase{"two_e15", 2e15L, "2E15"},
                      ReportCase{"below_e15", 999999999999999.0L, "999999999999999"},
                      ReportCase{"negative", -1.5L, "-1.5"},
                      ReportCase{"zero", 0, "0"}),
    [](const auto& info) { return std::string(info.param.name); });

// The sweep's value texts: printf's %g, correctly rounded (a tie of the 18-digit form
// would round away from zero in FormatFloat), in hardware and in software alike.
TEST(FormatGeneralTest, PrintfGeneralForm) {
    // Divided at run time in Extended, so the step is the extended value nearest 0.1, not the
    // double. The error that the multiplication by 3 carries along lies far behind the 15th digit
    // and must not show in the text.
    const Extended step = Extended(1) / 10;
    EXPECT_EQ(FormatGeneral(step * 3, 15), "0.3");
    EXPECT_EQ(FormatGeneral(Extended(1) / 3, 15), "0.333333333333333");
    EXPECT_EQ(FormatGeneral(Extended(2) / 3, 15), "0.666666666666667");
    // A small e and an exponent of at least two digits, where FormatFloat writes "1E-5" for the
    // same number.
    EXPECT_EQ(FormatGeneral(Extended(1) / 100000, 15), "1e-05");
    EXPECT_EQ(FormatGeneral(Extended(2147483647), 15), "2147483647");
    // 1e15 has 16 digits before the point, one more than asked for, hence the scientific form; the
    // ten digits of 2147483647 fit.
    EXPECT_EQ(FormatGeneral(Extended(1e15L), 15), "1e+15");
    EXPECT_EQ(FormatGeneral(Extended(-0.125L), 2), "-0.12"); // a binary tie goes to even
}

struct DiagnosticCase {
    const char* name;
    double value;
    const char* text;
};

class DiagnosticTest : public ::testing::TestWithParam<DiagnosticCase> {};

TEST_P(DiagnosticTest, Text) {
    EXPECT_EQ(FormatDiagnostic(GetParam().value), GetParam().text);
}

// The number is first rounded to two significant digits and then written with two decimals, so
// 1.96 becomes 2.0 and "2.00", and 12.34 becomes "12.00". When two digits cannot hold the whole
// part, the scientific form takes over. As in FormatFloat the rounding comes first: 99.5 rounds to
// 100 and is written "1E2".
INSTANTIATE_TEST_SUITE_P(Diagnostic,
                         DiagnosticTest,
                         ::testing::Values(DiagnosticCase{"one_half", 1.5, "1.50"},
                                           DiagnosticCase{"z_1_96", 1.96, "2.00"},
                                           DiagnosticCase{"tol", 0.3, "0.30"},
                                           DiagnosticCase{"spread", 0.19999999999999998, "0.20"},
                                           DiagnosticCase{"tiny", 0.004, "0.00"},
                                           DiagnosticCase{"zero", 0, "0.00"},
                                           DiagnosticCase{"two_digits", 12.34, "12.00"},
                                           DiagnosticCase{"z_2_48", 2.48, "2.50"},
                                           DiagnosticCase{"hundreds", 123, "1.2E2"},
                                           DiagnosticCase{"thousands", 1500, "1.5E3"},
                                           DiagnosticCase{"rounds_to_100", 99.5, "1E2"},
                                           DiagnosticCase{"large_sd", 2147483647, "2.1E9"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Also the row type of ShortestTest further down, which needs the same three fields.
struct CeilingCase {
    const char* name;
    double value;
    const char* text;
};

class CeilingTest : public ::testing::TestWithParam<CeilingCase> {};

TEST_P(CeilingTest, Text) {
    EXPECT_EQ(FormatCeiling(GetParam().value), GetParam().text);
}

// Rounding -0.5 up gives a negative zero in floating point, which must print as "0" without a
// sign. 1e20 is larger than any 64-bit integer, so the text cannot be made by way of one.
INSTANTIATE_TEST_SUITE_P(Ceiling,
                         CeilingTest,
                         ::testing::Values(CeilingCase{"base", 96.04, "97"},
                                           CeilingCase{"whole", 116, "116"},
                                           CeilingCase{"zero", 0, "0"},
                                           CeilingCase{"negative_fraction", -0.5, "0"},
                                           CeilingCase{"negative", -5, "-5"},
                                           CeilingCase{
                                               "beyond_int64", 1e20, "100000000000000000000"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A fixture of its own, although the row type is shared, so that these rows run only the tests for
// the shortest form.
class ShortestTest : public ::testing::TestWithParam<CeilingCase> {};

// Reads back as the same double; whole numbers never in scientific form.
TEST_P(ShortestTest, Text) {
    const std::string text = FormatShortest(GetParam().value);
    EXPECT_EQ(text, GetParam().text);
    // Exact equality is the point here: the text must lead back to the same double. It holds for
    // the infinity row too, since strtod reads "inf" as infinity.
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), GetParam().value);
    // Both ways of writing are held to the same expected text.
    EXPECT_EQ(FormatShortestByPrintf(GetParam().value), text);
}

// The printf way (the web page's) writes what to_chars writes, over random doubles of every
// magnitude and over values a sweep steps through.
TEST(ShortestByPrintfTest, SameAsToChars) {
    // Fixed seeds give the same values on each run, so the index printed on a failure leads back
    // to the value.
    std::mt19937_64 bits(20);
    std::mt19937 rng(21);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 200000; ++i) {
        double value;
        // Even rounds take 64 random bits as a double, which spreads the values evenly over all
        // exponents, signs and subnormals.
        if (i % 2 == 0) {
            const std::uint64_t b = bits();
            std::memcpy(&value, &b, sizeof value);
        } else {
            // Odd rounds make short decimals: a whole number up to 1000000 divided by a power of
            // ten from 10^0 to 10^8. With 0.164 drawn and i % 9 equal to 6 this is 164000 / 10^6 =
            // 0.164.
            value = std::round(unit(rng) * 1e6) / std::pow(10.0, i % 9);
        }
        // An exponent field of all ones turns up about once in 2048 random draws and nearly always
        // means NaN; those draws are left out.
        if (std::isnan(value))
            continue;
        // ASSERT ends the loop at the first difference instead of reporting up to 200000 of them.
        ASSERT_EQ(FormatShortestByPrintf(value), FormatShortest(value)) << i;
    }
}

// Whole numbers stay positional even where the scientific form is shorter: "100000", not "1e+05".
// For the others the shorter text wins, and the positional one on a tie: "0.001" and "1e-03" both
// have five characters, while "1.5e-05" with seven beats "0.000015" with eight. 0.1 + 0.2 needs
// all 17 digits to differ from the double 0.3.
INSTANTIATE_TEST_SUITE_P(
    Shortest,
    ShortestTest,
    ::testing::Values(CeilingCase{"hundred_thousand", 1e5, "100000"},
                      CeilingCase{"million", 1e6, "1000000"},
                      CeilingCase{"int32_max", 2147483647, "2147483647"},
                      CeilingCase{"beyond_int64", 1e20, "100000000000000000000"},
                      CeilingCase{"negative_whole", -3e6, "-3000000"},
                      CeilingCase{"zero", 0, "0"},
                      CeilingCase{"short_decimal", 0.164, "0.164"},
                      CeilingCase{"binary_sum", 0.1 + 0.2, "0.30000000000000004"},
                      CeilingCase{"small_fraction", 1e-7, "1e-07"},
                      CeilingCase{"large_fraction", 123456.5, "123456.5"},
                      CeilingCase{"tie_positional", 0.001, "0.001"},
                      CeilingCase{"scientific_shorter", 1.5e-5, "1.5e-05"},
                      CeilingCase{"negative_fraction", -0.25, "-0.25"},
                      CeilingCase{"tiny_fraction", 1.5e-300, "1.5e-300"},
                      CeilingCase{"infinity", INFINITY, "inf"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RoundUpCase {
    const char* name;
    double value;
    int digits;
    double rounded; // the double nearest the decimal that the rounding gives
};

class RoundUpTest : public ::testing::TestWithParam<RoundUpCase> {};

// Checks the exact result and, apart from it, the promise that callers can lean on: the rounded
// number is not below the one given, even after its decimal has been turned back into a double.
TEST_P(RoundUpTest, NeverBelow) {
    const RoundUpCase& c = GetParam();
    const double rounded = RoundUpSignificant(c.value, c.digits);
    EXPECT_EQ(rounded, c.rounded);
    if (!std::isnan(c.value)) {
        EXPECT_GE(rounded, c.value);
    }
}

// Up means towards positive infinity, so -1.23456789 at three digits is -1.23. A value that
// already fits its digits must come back unchanged and not one step higher. A carry may add a
// power of ten: 9.9999999991e-5 has eleven digits, and at ten it becomes 1e-4.
INSTANTIATE_TEST_SUITE_P(
    RoundUp,
    RoundUpTest,
    ::testing::Values(
        // Rounding to nearest would give 0.04899909961, which is below the value.
        RoundUpCase{"above_nearest", 0.048999099613501365, 10, 0.04899909962},
        RoundUpCase{"nearest_is_above", 0.04899909961649, 10, 0.04899909962},
        RoundUpCase{"already_short", 0.04899909961, 10, 0.04899909961},
        RoundUpCase{"carry_to_next_power", 9.9999999991e-5, 10, 1e-4},
        RoundUpCase{"six_digits", 123456.01, 6, 123457},
        RoundUpCase{"negative_towards_zero", -1.23456789, 3, -1.23},
        RoundUpCase{"zero", 0, 10, 0},
        RoundUpCase{"infinity", HUGE_VAL, 10, HUGE_VAL}),
    [](const auto& info) { return std::string(info.param.name); });

// The minus is applied after the literal is read, and 2147483648 is one above the highest 32-bit
// int, so the suffix keeps the number in 64 bits.
TEST(FormatIntegerTest, Text) {
    EXPECT_EQ(FormatInteger(10000), "10000");
    EXPECT_EQ(FormatInteger(-2147483648LL), "-2147483648");
}

} // namespace
