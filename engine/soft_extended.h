// SoftExtended: the x87 double-extended format's values and rounding, computed by Boost.Multiprecision.
#pragma once

#include <boost/multiprecision/cpp_bin_float.hpp>
#include <boost/version.hpp>

#include <cfloat>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

// Older versions round some additions of operands far apart in magnitude wrongly.
static_assert(BOOST_VERSION >= 108100, "the software extended real needs Boost 1.81 or later");

namespace tallymere {

// A 64-bit significand, round to nearest with ties to even, and the exponent
// range of the x87 format, for every processor. Built from and turned into the
// language's arithmetic types like long double is; every operation rounds once.
// What the x87 format holds below its normal range (subnormals) is not held:
// no field, constant or engine step comes near 2^-16382.
class SoftExtended {
  public:
    using Backend = boost::multiprecision::cpp_bin_float<64,
                                                         boost::multiprecision::digit_base_2,
                                                         void,
                                                         std::int16_t,
                                                         -16382,
                                                         16383>;
    using Number = boost::multiprecision::number<Backend, boost::multiprecision::et_off>;

    SoftExtended() = default;
    template <typename T>
        requires std::is_arithmetic_v<T>
    SoftExtended(T value) : n_(From(value)) {}
    explicit SoftExtended(const Number& n) : n_(n) {}

    template <typename T>
        requires std::is_arithmetic_v<T>
    explicit operator T() const {
        return n_.template convert_to<T>();
    }

    const Number& Value() const { return n_; }

    SoftExtended operator-() const { return SoftExtended(-n_); }
    SoftExtended& operator+=(const SoftExtended& b) { n_ += b.n_; return *this; }
    SoftExtended& operator-=(const SoftExtended& b) { n_ -= b.n_; return *this; }
    SoftExtended& operator*=(const SoftExtended& b) { n_ *= b.n_; return *this; }
    SoftExtended& operator/=(const SoftExtended& b) { n_ /= b.n_; return *this; }

    friend SoftExtended operator+(SoftExtended a, const SoftExtended& b) { return a += b; }
    friend SoftExtended operator-(SoftExtended a, const SoftExtended& b) { return a -= b; }
    friend SoftExtended operator*(SoftExtended a, const SoftExtended& b) { return a *= b; }
    friend SoftExtended operator/(SoftExtended a, const SoftExtended& b) { return a /= b; }

    // Not-a-number compares unequal to everything and neither less nor greater.
    friend bool operator==(const SoftExtended& a, const SoftExtended& b) { return a.n_ == b.n_; }
    friend bool operator!=(const SoftExtended& a, const SoftExtended& b) { return !(a == b); }
    friend bool operator<(const SoftExtended& a, const SoftExtended& b) { return a.n_ < b.n_; }
    friend bool operator>(const SoftExtended& a, const SoftExtended& b) { return b.n_ < a.n_; }
    friend bool operator<=(const SoftExtended& a, const SoftExtended& b) { return a.n_ <= b.n_; }
    friend bool operator>=(const SoftExtended& a, const SoftExtended& b) { return b.n_ <= a.n_; }

  private:
    // A wider long double (a 113-bit quad) goes through a type that holds it
    // exactly, so that it is rounded once, not once per piece.
    template <typename T> static Number From(T value) {
        if constexpr (std::is_same_v<T, long double> && LDBL_MANT_DIG == 64) {
            return FromX87(value);
        } else if constexpr (std::is_same_v<T, long double> && LDBL_MANT_DIG > 64) {
            using Wide = boost::multiprecision::number<
                boost::multiprecision::cpp_bin_float<128, boost::multiprecision::digit_base_2>,
                boost::multiprecision::et_off>;
            return Number(Wide(value));
        } else {
            return Number(value);
        }
    }

    // From its bits rather than by arithmetic: a static table's constant is converted
    // before main, when the x87 unit may still carry a caller's shorter precision.
    static Number FromX87(long double value);
    static Number FromSubnormal(long double value);

    Number n_{0};
};

inline SoftExtended SquareRoot(const SoftExtended& x) {
    return SoftExtended(sqrt(x.Value()));
}
inline SoftExtended Floor(const SoftExtended& x) {
    return SoftExtended(floor(x.Value()));
}
inline SoftExtended Magnitude(const SoftExtended& x) {
    return SoftExtended(abs(x.Value()));
}
inline bool IsNan(const SoftExtended& x) {
    return (boost::multiprecision::isnan)(x.Value());
}
inline bool IsInfinite(const SoftExtended& x) {
    return (boost::multiprecision::isinf)(x.Value());
}
inline bool IsFinite(const SoftExtended& x) {
    return (boost::multiprecision::isfinite)(x.Value());
}
inline bool SignBit(const SoftExtended& x) {
    return x.Value().backend().sign();
}

// The nearest value to a decimal written as [-+]digits[.digits][e[-+]digits]
// in the C locale; nothing for any other text.
std::optional<SoftExtended> SoftFromDecimal(const std::string& text);

// |x| (finite, non-zero) as 18 significant digits correctly rounded, ties to even,
// in the form d.ddddddddddddddddde[+-]x.
std::string SoftScientific18(const SoftExtended& x);

// x with digits significant digits correctly rounded, as printf's %.*Lg writes it.
std::string SoftGeneral(const SoftExtended& x, int digits);

} // namespace tallymere

// The limits of the x87 format, for code that asks std::numeric_limits as it
// would of long double.
template <> class std::numeric_limits<tallymere::SoftExtended> {
    using Limits = std::numeric_limits<tallymere::SoftExtended::Number>;
    using T = tallymere::SoftExtended;

  public:
    static constexpr bool is_specialized = true;
    static constexpr bool is_signed = true;
    static constexpr bool is_integer = false;
    static constexpr bool is_exact = false;
    static constexpr bool has_infinity = true;
    static constexpr bool has_quiet_NaN = true;
    static constexpr int digits = 64;
    static constexpr int radix = 2;
    static constexpr int min_exponent = -16381;
    static constexpr int max_exponent = 16384;
    static T min() { return T((Limits::min)()); }
    static T max() { return T((Limits::max)()); }
    static T lowest() { return T(Limits::lowest()); }
    static T epsilon() { return T(Limits::epsilon()); }
    static T infinity() { return T(Limits::infinity()); }
    static T quiet_NaN() { return T(Limits::quiet_NaN()); }
};
