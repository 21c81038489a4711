// The software extended real against the x87 unit: the same 80 bits for every operation the engine uses.
// Linux starts a process with the unit at 64 bits and round to nearest, as the engine sets it.
#include "engine/extended.h"
#include "engine/soft_extended.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <locale.h>
#include <random>
#include <string>

using namespace tallymere;

namespace {

constexpr long kRandomOperations = 10'000'000;
constexpr long kRandomTexts = 1'000'000;

// The float fields' limits, the bounds a typed value is held to.
constexpr long double kFieldEnds[] = {0.001L, 1.0L, 0.01L, 10000.0L, -2147483648.0L,
                                      2147483647.0L, 0.99L, 0.5L, 100.0L, 0.05L, 0.2L, 0.3L};

bool SameBits(long double hardware, const SoftExtended& soft) {
    if (std::isnan(hardware))
        return IsNan(soft);
    const long double converted = static_cast<long double>(soft);
    return std::memcmp(&hardware, &converted, 10) == 0;
}

std::string Hex(long double x) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%La", x);
    return buf;
}

// Operands of every kind the rounding can get wrong, each kind in turn.
class Operands {
  public:
    explicit Operands(std::uint64_t seed) : rng_(seed) {}

    long double Random(int lowExponent, int highExponent) {
        const std::uint64_t significand = rng_() | (std::uint64_t{1} << 63);
        const int exponent = Uniform(lowExponent, highExponent) - 63;
        const long double x = std::ldexp(static_cast<long double>(significand), exponent);
        return rng_() & 1 ? -x : x;
    }

    // The second operand of a pair for a first operand a.
    long double Partner(long double a, int kind) {
        int e = 0;
        std::frexp(a, &e);
        switch (kind) {
        case 0: // anywhere nearby
            return Random(-60, 60);
        case 1: // 63 to 66 bits below: the last bits of a sum or difference
            return Random(e - 1 - Uniform(63, 66), e - 1 - Uniform(63, 66));
        case 2: { // an odd multiple of half a unit of a: the sum is a tie
            const long double k = static_cast<long double>((rng_() & 0xfffff) | 1);
            const long double b = std::ldexp(k, e - 65);
            return rng_() & 1 ? -b : b;
        }
        case 3: // a power of two nearby, the result next to it
            return std::ldexp(rng_() & 1 ? -1.0L : 1.0L, e + Uniform(-2, 2));
        case 4: // a field's end, a few units either side
            return Nudge(kFieldEnds[Uniform(0, std::size(kFieldEnds) - 1)]);
        default: // the ends of the format: results that overflow or come near it
            return Random(LDBL_MAX_EXP - 3, LDBL_MAX_EXP - 1);
        }
    }

    long double First(int kind) {
        switch (kind) {
        case 3:
            return Nudge(std::ldexp(1.0L, Uniform(-60, 60)));
        case 4:
            return Nudge(kFieldEnds[Uniform(0, std::size(kFieldEnds) - 1)]);
        case 5:
            return Random(LDBL_MAX_EXP - 3, LDBL_MAX_EXP - 1);
        default:
            return Random(-60, 60);
        }
    }

    long double Nudge(long double x) {
        for (int n = Uniform(-3, 3); n != 0; n += n > 0 ? -1 : 1)
            x = std::nextafter(x, n > 0 ? LDBL_MAX : -LDBL_MAX);
        return x;
    }

    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    std::uint64_t Next() { return rng_(); }

  private:
    std::mt19937_64 rng_;
};

constexpr int kOperandKinds = 6;

using HardwareOp = std::function<long double(long double, long double)>;
using SoftOp = std::function<SoftExtended(const SoftExtended&, const SoftExtended&)>;

// Runs op on kRandomOperations pairs and counts the results whose bits differ.
// A result below the normal range is not compared: the software type holds no
// subnormals, and nothing the engine computes comes near them.
void ExpectSameResults(const HardwareOp& hardware, const SoftOp& soft, std::uint64_t seed) {
    Operands operands(seed);
    long compared = 0, differing = 0;
    for (long i = 0; i < kRandomOperations; ++i) {
        const int kind = static_cast<int>(i % kOperandKinds);
        long double a = operands.First(kind);
        long double b = operands.Partner(a, kind);
        if (i & 8)
            std::swap(a, b);
        const long double h = hardware(a, b);
        if (std::fpclassify(h) == FP_SUBNORMAL)
            continue;
        ++compared;
        if (!SameBits(h, soft(SoftExtended(a), SoftExtended(b))) && ++differing <= 5)
            ADD_FAILURE() << Hex(a) << ", " << Hex(b) << " gives " << Hex(h) << " on the x87 unit, "
                          << Hex(static_cast<long double>(soft(SoftExtended(a), SoftExtended(b))))
                          << " in software";
    }
    EXPECT_EQ(differing, 0) << "of " << compared;
    EXPECT_GT(compared, kRandomOperations * 9 / 10);
}

TEST(ExtendedDifferential, Addition) {
    ExpectSameResults([](long double a, long double b) { return a + b; },
                      [](const SoftExtended& a, const SoftExtended& b) { return a + b; },
                      1);
}

TEST(ExtendedDifferential, Subtraction) {
    ExpectSameResults([](long double a, long double b) { return a - b; },
                      [](const SoftExtended& a, const SoftExtended& b) { return a - b; },
                      2);
}

TEST(ExtendedDifferential, Multiplication) {
    ExpectSameResults([](long double a, long double b) { return a * b; },
                      [](const SoftExtended& a, const SoftExtended& b) { return a * b; },
                      3);
}

TEST(ExtendedDifferential, Division) {
    ExpectSameResults([](long double a, long double b) { return a / b; },
                      [](const SoftExtended& a, const SoftExtended& b) { return a / b; },
                      4);
}

TEST(ExtendedDifferential, SquareRoot) {
    ExpectSameResults([](long double a, long double) { return std::sqrt(std::fabs(a)); },
                      [](const SoftExtended& a, const SoftExtended&) {
                          return SquareRoot(Magnitude(a));
                      },
                      5);
}

// Every comparison's answer, as six bits, for ordered, equal and unordered pairs.
TEST(ExtendedDifferential, Comparisons) {
    Operands operands(6);
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    const long double inf = std::numeric_limits<long double>::infinity();
    auto bitsOf = [](auto a, auto b) {
        return (a < b) | (a <= b) << 1 | (a > b) << 2 | (a >= b) << 3 | (a == b) << 4 |
               (a != b) << 5;
    };
    long differing = 0;
    for (long i = 0; i < kRandomOperations; ++i) {
        const int kind = static_cast<int>(i % kOperandKinds);
        const long double a = operands.First(kind);
        long double b = operands.Partner(a, kind);
        switch (i % 16) {
        case 0: b = a; break;
        case 1: b = -a; break;
        case 2: b = nan; break;
        case 3: b = i & 32 ? inf : -inf; break;
        case 4: b = operands.Nudge(a); break;
        }
        if (bitsOf(a, b) != bitsOf(SoftExtended(a), SoftExtended(b)) && ++differing <= 5)
            ADD_FAILURE() << Hex(a) << " against " << Hex(b);
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(bitsOf(0.0L, -0.0L), bitsOf(SoftExtended(0.0L), SoftExtended(-0.0L)));
}

// The ceiling and the ties-to-even rounding, on values with and without a
// fraction, exact halves among them.
TEST(ExtendedDifferential, CeilingAndRoundHalfEven) {
    Operands operands(7);
    long differing = 0;
    for (long i = 0; i < kRandomOperations; ++i) {
        long double x;
        switch (i % 4) {
        case 0: x = operands.Random(-3, 70); break;
        case 1: x = static_cast<long double>(operands.Uniform(-100000, 100000)) + 0.5L; break;
        case 2: x = operands.Nudge(static_cast<long double>(operands.Uniform(-100000, 100000))); break;
        default: x = operands.Nudge(std::ldexp(operands.Random(62, 64), 0)); break;
        }
        const SoftExtended s(x);
        if ((!SameBits(RoundHalfEvenOf(x), RoundHalfEvenOf(s)) ||
             !SameBits(CeilingOf(x), CeilingOf(s))) &&
            ++differing <= 5)
            ADD_FAILURE() << Hex(x);
    }
    EXPECT_EQ(differing, 0);
}

// To double and back: rounding to 53 bits once, ties to even, subnormal and
// overflowing results included.
TEST(ExtendedDifferential, DoubleConversions) {
    Operands operands(8);
    long differing = 0;
    for (long i = 0; i < kRandomOperations; ++i) {
        long double x;
        switch (i % 4) {
        case 0: x = operands.Random(-1100, 1030); break;
        case 1: { // exactly halfway between two doubles
            const std::uint64_t top = operands.Next() | (std::uint64_t{1} << 63);
            const std::uint64_t significand = (top & ~std::uint64_t{0x7ff}) | 0x400;
            x = std::ldexp(static_cast<long double>(significand), operands.Uniform(-1140, 960));
            break;
        }
        case 2: x = operands.Random(-60, 60); break;
        default: x = operands.Nudge(kFieldEnds[operands.Uniform(0, std::size(kFieldEnds) - 1)]); break;
        }
        const double h = static_cast<double>(x);
        const double s = static_cast<double>(SoftExtended(x));
        const double d = std::bit_cast<double>(operands.Next());
        if ((std::memcmp(&h, &s, sizeof h) != 0 ||
             (!std::isnan(d) && !SameBits(static_cast<long double>(d), SoftExtended(d)))) &&
            ++differing <= 5)
            ADD_FAILURE() << Hex(x) << " or " << d;
    }
    EXPECT_EQ(differing, 0);
}

// A text as the number reader hands it on: sign, a leading 0, digits, a point
// and digits, an exponent below 500.
std::string RandomNumberText(Operands& operands) {
    std::string text = operands.Next() & 1 ? "-0" : "0";
    for (int n = operands.Uniform(0, 25); n > 0; --n)
        text += static_cast<char>('0' + operands.Uniform(0, 9));
    if (operands.Next() & 1) {
        text += '.';
        for (int n = operands.Uniform(0, 25); n > 0; --n)
            text += static_cast<char>('0' + operands.Uniform(0, 9));
    }
    if (operands.Next() & 1)
        text += (operands.Next() & 1 ? "e-" : "e") + std::to_string(operands.Uniform(0, 499));
    return text;
}

// Exactly halfway between two neighbours, or a hair either side: the text
// that a reading rounding twice would get wrong.
std::string HalfwayText(Operands& operands) {
    using Wide = boost::multiprecision::number<
        boost::multiprecision::cpp_bin_float<80, boost::multiprecision::digit_base_2>>;
    const long double x = std::fabs(operands.Random(-20, 30));
    const Wide half = (Wide(std::nextafter(x, LDBL_MAX)) - Wide(x)) / 2;
    std::string text = (Wide(x) + half).str(120, std::ios_base::scientific);
    const std::size_t e = text.find('e');
    switch (operands.Uniform(0, 2)) {
    case 0: text.insert(e, "1"); break;     // just above
    case 1: text.erase(e - 30, 30); break; // cut: just below
    default: break;
    }
    return text;
}

locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c;
}

TEST(ExtendedDifferential, DecimalReading) {
    Operands operands(9);
    long differing = 0;
    for (long i = 0; i < kRandomTexts; ++i) {
        const std::string text = i % 4 == 0 ? HalfwayText(operands) : RandomNumberText(operands);
        const long double h = strtold_l(text.c_str(), nullptr, CLocale());
        const std::optional<SoftExtended> s = SoftFromDecimal(text);
        if ((!s || !SameBits(h, *s)) && ++differing <= 5)
            ADD_FAILURE() << text << " reads as " << Hex(h) << " on the x87 unit";
    }
    EXPECT_EQ(differing, 0);
}

// Values whose 19th significant digit is an exact 5: the 18-digit form is a tie.
long double DecimalTie(Operands& operands) {
    const int k = operands.Uniform(0, 20);
    const long double five = std::pow(5.0L, static_cast<long double>(k));
    // m * 5^k with 19 digits, m odd and below 2^64: m * 2^-k is exact and ends in 5.
    const long double low = std::ceil(1e18L / five), high = std::floor(1e19L / five);
    if (high < low || high > 1.8e19L)
        return operands.Random(-60, 60);
    long double m = low + std::floor((high - low) * (operands.Next() >> 11) * 0x1p-53L);
    if (std::fmod(m, 2.0L) == 0)
        m = m + 1 <= high ? m + 1 : m - 1;
    return std::ldexp(m, -k);
}

TEST(ExtendedDifferential, DecimalWriting) {
    Operands operands(10);
    long differing = 0;
    for (long i = 0; i < kRandomTexts; ++i) {
        long double x;
        switch (i % 3) {
        case 0: x = std::fabs(operands.Random(-200, 200)); break;
        case 1: x = DecimalTie(operands); break;
        default: x = std::fabs(operands.Nudge(kFieldEnds[operands.Uniform(0, std::size(kFieldEnds) - 1)])); break;
        }
        char buf[64];
        const auto end = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 17).ptr;
        const std::string hardware18(buf, end);
        const auto end15 = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 15).ptr;
        const std::string hardware15(buf, end15);
        if ((SoftScientific18(SoftExtended(x)) != hardware18 ||
             SoftGeneral(SoftExtended(x), 15) != hardware15) &&
            ++differing <= 5)
            ADD_FAILURE() << Hex(x) << ": " << hardware18 << " and " << hardware15 << " on the x87 unit, "
                          << SoftScientific18(SoftExtended(x)) << " and " << SoftGeneral(SoftExtended(x), 15)
                          << " in software";
    }
    EXPECT_EQ(differing, 0);
}

} // namespace
