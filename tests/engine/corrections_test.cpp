// The three corrections at their borders, and their division by zero.
#include "engine/corrections.h"

#include "engine/engine_error.h"

#include "case_name.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace tallymere;

namespace {

using tallymere::test::PrintTo; // found with the rows, by argument lookup

// Pins down three corrections that each take a sample size and return an adjusted one, with
// results compared exactly. The first goes by the size rounded to a whole index, so its rows sit
// on both sides of rounding ties and of the range's ends. The other two divide and round up, by
// population and by response rate. A last table makes those divisions fail and checks that an
// EngineError with the right text comes out instead of an infinity or a NaN.
struct KupperCase {
    const char* name;
    double n, expected;
};

class KupperHafnerTest : public ::testing::TestWithParam<KupperCase> {};

TEST_P(KupperHafnerTest, Borders) {
    EXPECT_EQ(KupperHafnerCorrection(GetParam().n), GetParam().expected);
}

// Ties go to the even index: 0.5 falls to 0 and stays as it is, 9.5 rises to 10, and 110.5 stays
// at 110 and gives 133 where 110.6 gives 139. The range ends at index 1000, so 1000.5 still
// becomes 1001 but 1000.6 comes back with its fraction. Sizes outside the range return unchanged,
// including 1e24, which would not fit a 64-bit integer.
INSTANTIATE_TEST_SUITE_P(Borders,
                         KupperHafnerTest,
                         ::testing::Values(KupperCase{"k0_low", 0.4, 0.4},
                                           KupperCase{"k0_tie", 0.5, 0.5},
                                           KupperCase{"k1", 0.6, 6},
                                           KupperCase{"k8", 8.5, 18},
                                           KupperCase{"k10_from_tie", 9.5, 19},
                                           KupperCase{"ten_exact", 10, 19},
                                           KupperCase{"defaults", 96.04, 117},
                                           KupperCase{"one_tailed", 67.24, 84},
                                           KupperCase{"k110_tie", 110.5, 133},
                                           KupperCase{"k111", 110.6, 139},
                                           KupperCase{"k1000", 1000, 1000},
                                           KupperCase{"k1000_tie", 1000.5, 1001},
                                           KupperCase{"above", 1000.6, 1000.6},
                                           KupperCase{
                                               "huge", 1997017343.9999998, 1997017343.9999998},
                                           KupperCase{"beyond_int64", 1e24, 1e24},
                                           KupperCase{"negative", -3, -3}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PopulationCase {
    const char* name;
    double n;
    std::int32_t population;
    double expected;
};

class SmallPopulationTest : public ::testing::TestWithParam<PopulationCase> {};

TEST_P(SmallPopulationTest, Values) {
    EXPECT_EQ(SmallPopulationCorrection(GetParam().n, GetParam().population), GetParam().expected);
}

// The result is n / (n / N + 1), rounded up. For 117 and 10000 that is 117 / 1.0117 = 115.65, so
// 116; for a population of 50 it is 117 / 3.34 = 35.03, so 36, which rounding to nearest would
// miss.
INSTANTIATE_TEST_SUITE_P(Values,
                         SmallPopulationTest,
                         ::testing::Values(PopulationCase{"defaults", 117, 10000, 116},
                                           PopulationCase{"population100", 117, 100, 54},
                                           PopulationCase{"population50", 117, 50, 36},
                                           PopulationCase{"equal", 10000, 10000, 5000},
                                           PopulationCase{"million", 1000000, 10000, 9901},
                                           PopulationCase{"zero_size", 0, 10000, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ResponseCase {
    const char* name;
    double n, expected;
};

class NonResponseTest : public ::testing::TestWithParam<ResponseCase> {};

// 0.7 is held just below 0.7, so exact multiples of 7 gain one.
TEST_P(NonResponseTest, SeventyPercent) {
    // The divisor must stay 100.0: the integer division 70 / 100 would pass a rate of 0.
    EXPECT_EQ(NonResponseCorrection(GetParam().n, 70 / 100.0), GetParam().expected);
}

// 100 / 0.7 is 142.86 and gives 143, while 7 / 0.7 lands just above 10 and gives 11.
INSTANTIATE_TEST_SUITE_P(Seventy,
                         NonResponseTest,
                         ::testing::Values(ResponseCase{"n1", 1, 2},
                                           ResponseCase{"n7", 7, 11},
                                           ResponseCase{"n70", 70, 101},
                                           ResponseCase{"n100", 100, 143},
                                           ResponseCase{"n700", 700, 1001},
                                           ResponseCase{"n1000", 1000, 1429}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DivisionCase {
    const char* name;
    // Takes no arguments, so each row fixes its own inputs and the throwing call happens inside
    // the test's try block, not while the table is built.
    double (*correct)();
    const char* message;
};

class DivisionByZeroTest : public ::testing::TestWithParam<DivisionCase> {};

TEST_P(DivisionByZeroTest, Throws) {
    try {
        GetParam().correct();
        // Reached only if the call returned normally; without it a missing exception would pass
        // unnoticed.
        FAIL() << "no error";
    } catch (const EngineError& e) {
        // Compares the characters; comparing the two pointers would say nothing about the text.
        EXPECT_STREQ(e.what(), GetParam().message);
    }
}

// The message depends on the numerator: 117 / 0 is a division by zero, but 0 / 0 is an invalid
// operation.
INSTANTIATE_TEST_SUITE_P(
    Errors,
    DivisionByZeroTest,
    ::testing::Values(DivisionCase{"population0",
                                   [] { return SmallPopulationCorrection(117, 0); },
                                   "Floating point division by zero"},
                      DivisionCase{"population0_size0",
                                   [] { return SmallPopulationCorrection(0, 0); },
                                   "Invalid floating point operation"},
                      // n / N + 1 is 0: the second division fails.
                      DivisionCase{"population_minus_n",
                                   [] { return SmallPopulationCorrection(100, -100); },
                                   "Floating point division by zero"},
                      DivisionCase{"response0",
                                   [] { return NonResponseCorrection(116, 0); },
                                   "Floating point division by zero"},
                      DivisionCase{"response0_size0",
                                   [] { return NonResponseCorrection(0, 0); },
                                   "Invalid floating point operation"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
