// The exact t sizes of the means: reference figures, and a grid against an independent integration.
#include "engine/t_sizes.h"

#include "case_name.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace tallymere;

namespace {

using tallymere::test::PrintTo;

// ---- an independent noncentral t: Simpson's rule over the chi-square variable ----
// P(T' > t) for T' = (Z + ncp) / sqrt(V / df), V chi-square with df degrees of freedom:
// the integral over v of P(Z > t sqrt(v / df) - ncp) times the density of V.

double UpperNormal(double x) {
    return 0.5 * std::erfc(x / std::sqrt(2.0));
}

double ChiSquareLogDensity(double v, double df) {
    return (df / 2 - 1) * std::log(v) - v / 2 - (df / 2) * std::log(2.0) - std::lgamma(df / 2);
}

// Both tails of |T'| > t, or the upper one alone.
double IntegratedTail(double t, double df, double ncp, bool bothTails) {
    const double spread = std::sqrt(2 * df);
    const double lo = std::fmax(0.0, df - 14 * spread);
    const double hi = df + 14 * spread + 40;
    const int steps = 6000; // even
    const double h = (hi - lo) / steps;
    double sum = 0;
    for (int i = 0; i <= steps; ++i) {
        const double v = lo + i * h;
        double f = 0;
        if (v > 0) {
            const double s = std::sqrt(v / df);
            double p = UpperNormal(t * s - ncp);
            if (bothTails)
                p += 1 - UpperNormal(-t * s - ncp);
            f = p * std::exp(ChiSquareLogDensity(v, df));
        }
        sum += f * (i == 0 || i == steps ? 1 : i % 2 == 1 ? 4 : 2);
    }
    return sum * h / 3;
}

// Student's quantile by bisection on the integrated central t.
double IntegratedQuantile(double df, double q) {
    double lo = 0, hi = 200;
    for (int i = 0; i < 48; ++i) {
        const double mid = (lo + hi) / 2;
        (IntegratedTail(mid, df, 0, false) > q ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

double IntegratedPower(double alpha, bool oneTailed, double effect, double k, double n1) {
    const double df = n1 * (1 + k) - 2;
    const double t = IntegratedQuantile(df, oneTailed ? alpha : alpha / 2);
    return IntegratedTail(t, df, effect * std::sqrt(n1 * k / (1 + k)), !oneTailed);
}

// ---- reference figures ----

TEST(TSizesFigures, TwoMeansHalfASd) {
    // Other planning tools: 63.77 per group, 47.74 with a ratio of 2, 50.15 one-tailed.
    EXPECT_NEAR(TMeanDifferenceSize(0.05, 0.2, false, 1, 0.5, 1, 62.79), 63.766, 0.001);
    EXPECT_NEAR(TMeanDifferenceSize(0.05, 0.2, false, 1, 0.5, 2, 47.09), 47.742, 0.001);
    EXPECT_NEAR(TMeanDifferenceSize(0.05, 0.2, true, 1, 0.5, 1, 49.46), 50.150, 0.001);
    EXPECT_NEAR(TMeanDifferencePower(0.05, false, 1, 0.5, 1, 64), 0.8015, 0.0001);
}

TEST(TSizesFigures, SingleMean) {
    // sd 1.5, margin 0.3, 95 %: 99 where z gives 97.
    EXPECT_EQ(TSingleMeanSize(0.025, 1.5, 0.3), 99);
    EXPECT_EQ(TSingleMeanSize(0.025, 0, 0.3), 2); // no spread: the least with a df
    EXPECT_EQ(TSingleMeanSize(0.025, 1, 100), 2);
    EXPECT_EQ(TSingleMeanSize(0.5, 1, 0.01), 2); // a zero critical value
}

TEST(TSizesFigures, StudentQuantile) {
    EXPECT_NEAR(StudentUpperQuantile(98, 0.025), 1.984467, 1e-6);
    EXPECT_NEAR(StudentUpperQuantile(1, 0.025), 12.706205, 1e-6);
    EXPECT_NEAR(StudentUpperQuantile(1e18, 0.025), 1.959964, 1e-6);
    EXPECT_TRUE(std::isnan(StudentUpperQuantile(0, 0.025)));
    EXPECT_TRUE(std::isnan(TMeanDifferencePower(0.05, false, 1, 0.5, 1, 1)));
    // Next to no degrees of freedom: the quantile lies beyond every double.
    EXPECT_EQ(StudentUpperQuantile(4.4e-16, 0.025), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(TMeanDifferencePower(0.05, false, 1.5, 0.3, 1, 1.001)));
    // A noncentrality past the series' reach (ncp^2 / 2 above the largest int) has power 1.
    EXPECT_EQ(TMeanDifferencePower(0.05, false, 1, 1e6, 1, 10), 1.0);
    // The least group is no answer where its power cannot be computed.
    EXPECT_NEAR(TMeanDifferenceSize(0.05, 0.2, false, 1.5, 0.3, 1, 392), 393.405695, 1e-6);
}

// ---- the grid against the integration ----

struct GridCase {
    const char* name;
    double alpha, beta;
    bool oneTailed;
    double effect, k;
};

class TSizesGrid : public ::testing::TestWithParam<GridCase> {};

TEST_P(TSizesGrid, PowerAndSizeAgreeWithIntegration) {
    const GridCase& c = GetParam();
    const double n1 = TMeanDifferenceSize(c.alpha, c.beta, c.oneTailed, 1, c.effect, c.k, 10);
    // The size has the power, to the integration's accuracy, and no less.
    EXPECT_NEAR(IntegratedPower(c.alpha, c.oneTailed, c.effect, c.k, n1), 1 - c.beta, 2e-6);
    for (const double n : {n1 * 0.9, n1 * 1.5, std::ceil(n1)})
        EXPECT_NEAR(TMeanDifferencePower(c.alpha, c.oneTailed, 1, c.effect, c.k, n),
                    IntegratedPower(c.alpha, c.oneTailed, c.effect, c.k, n),
                    2e-6)
            << n;
}

INSTANTIATE_TEST_SUITE_P(Grid,
                         TSizesGrid,
                         ::testing::Values(GridCase{"small_effect", 0.05, 0.2, false, 0.2, 1},
                                           GridCase{"medium", 0.05, 0.2, false, 0.5, 1},
                                           GridCase{"large", 0.05, 0.2, false, 0.8, 1},
                                           GridCase{"huge_effect", 0.05, 0.2, false, 2, 1},
                                           GridCase{"alpha01_power90", 0.01, 0.1, false, 0.5, 1},
                                           GridCase{"one_tailed", 0.05, 0.2, true, 0.5, 1},
                                           GridCase{"ratio2", 0.05, 0.2, false, 0.5, 2},
                                           GridCase{"ratio_half", 0.05, 0.1, false, 0.8, 0.5},
                                           GridCase{"ratio3_one_tailed", 0.1, 0.2, true, 1.2, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SingleCase {
    const char* name;
    double q, sd, d;
};

class TSingleMeanGrid : public ::testing::TestWithParam<SingleCase> {};

TEST_P(TSingleMeanGrid, SmallestFittingWholeSize) {
    const SingleCase& c = GetParam();
    const double n = TSingleMeanSize(c.q, c.sd, c.d);
    EXPECT_LE(IntegratedQuantile(n - 1, c.q) * c.sd / std::sqrt(n), c.d * (1 + 1e-9));
    if (n > 2) {
        EXPECT_GT(IntegratedQuantile(n - 2, c.q) * c.sd / std::sqrt(n - 1), c.d * (1 - 1e-9));
    }
}

INSTANTIATE_TEST_SUITE_P(Grid,
                         TSingleMeanGrid,
                         ::testing::Values(SingleCase{"reference", 0.025, 1.5, 0.3},
                                           SingleCase{"tiny_size", 0.025, 1, 1.5},
                                           SingleCase{"one_tailed", 0.05, 1, 0.2},
                                           SingleCase{"alpha01", 0.005, 2, 0.5},
                                           SingleCase{"large", 0.025, 10, 0.3}),
                         [](const auto& info) { return std::string(info.param.name); });

// t is never below z, and the gap closes as the size grows.
TEST(TSizesProperty, AboveZAndClosing) {
    double lastGap = 1e9;
    for (const double effect : {2.0, 1.0, 0.5, 0.2, 0.1, 0.05}) {
        const double z = 2 * std::pow((1.959963984540054 + 0.8416212335729143) / effect, 2);
        const double t = TMeanDifferenceSize(0.05, 0.2, false, 1, effect, 1, z);
        EXPECT_GE(t, z) << effect;
        EXPECT_LT((t - z) / z, lastGap) << effect;
        lastGap = (t - z) / z;
    }
    EXPECT_LT(lastGap, 1e-3);
}

} // namespace
