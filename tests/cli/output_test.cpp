// The single-run formats: the 17-digit numbers, the JSON object and the CSV row.
#include "cli/output.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <ostream>

#include <charconv>
#include <string>

using namespace tallymere;
using namespace tallymere::cli;

namespace {

// Each row pairs a double with the exact characters expected for it; the name only labels the
// test.
struct DigitsCase {
    const char* name;
    double value;
    // Seventeen significant digits with trailing zeros dropped: 1.96 rounds to 1.9600000000000000
    // and so reads "1.96", while 96.04 keeps its final 6.
    const char* text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace;
// without it a failure would print the raw bytes.
void PrintTo(const DigitsCase& c, std::ostream* os) {
    *os << c.name;
}

class Double17Test : public ::testing::TestWithParam<DigitsCase> {};

TEST_P(Double17Test, WritesSeventeenDigitsAndReadsBack) {
    // The leading "x" proves that the digits are appended and that earlier content survives.
    std::string out = "x";
    AppendDouble17(out, GetParam().value);
    EXPECT_EQ(out, std::string("x") + GetParam().text);
    double back = 0;
    // Parsing starts behind the "x". Seventeen significant digits identify a double uniquely, so
    // exact equality is the right check.
    std::from_chars(out.data() + 1, out.data() + out.size(), back);
    EXPECT_EQ(back, GetParam().value);
}

// 1e-5 and 1.5e24 cover the switch to exponent form. The names become part of the test names, so
// they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    Double17Test,
    ::testing::Values(DigitsCase{"base_of_defaults", 96.04, "96.040000000000006"},
                      DigitsCase{"tolerance", 0.3, "0.29999999999999999"},
                      DigitsCase{"whole", 117, "117"},
                      DigitsCase{"critical_value", 1.96, "1.96"},
                      DigitsCase{"beyond_32_bits", 1997017343.9999998, "1997017343.9999998"},
                      DigitsCase{"zero", 0, "0"},
                      DigitsCase{"tiny", 1e-5, "1.0000000000000001e-05"},
                      DigitsCase{"huge", 1.5e24, "1.5e+24"}),
    [](const auto& info) { return info.param.name; });

// The base size is (1.96 * 1.5 / 0.3) squared = 96.04; the corrections then give 117 and 116.
Calculation Defaults() {
    return Calculate(Scenario{}, {});
}

// This scenario yields a size of 1 but none of the published figures, so it exercises the gaps in
// each format.
Calculation ToleranceAboveProportion() {
    Scenario s;
    s.Analysis = atProportionDifference;
    s.Tolerance = 0.5;
    return Calculate(s, {});
}

TEST(Format, TextIsTheLabelAlone) {
    EXPECT_EQ(FormatCalculation(Defaults(), OutputFormat::Text), "116\n");
}

TEST(Format, JsonOfTheDefaults) {
    // The steps stand in the order they were applied, each with the size after it; the last one
    // equals sample_size.
    EXPECT_EQ(FormatCalculation(Defaults(), OutputFormat::Json),
              "{\"sample_size\":116,\"base_size\":96.040000000000006,\"critical_value\":1.96,"
              "\"spread\":1.5,\"tolerance\":0.29999999999999999,\"steps\":["
              "{\"name\":\"small-sample\",\"size\":117},"
              "{\"name\":\"small-population\",\"size\":116}]}\n");
}

// Read back by a JSON parser, the numbers are the engine's doubles exactly.
TEST(Format, JsonParsesToTheSameNumbers) {
    Scenario s;
    // (1.96 * 2280 / 0.1) squared is about 1997017344, large enough that a number written with
    // fewer digits would not read back equal.
    s.StdDev = 2280;
    s.Tolerance = 0.1;
    s.SmallPopulation = false;
    s.NonResponse = true;
    const Calculation c = Calculate(s, {});
    const std::string json = FormatCalculation(c, OutputFormat::Json);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
    // Stops here on a parse error, since an empty object would make each check below fail with a
    // misleading 0.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json;
    const QJsonObject o = doc.object();
    EXPECT_EQ(o.value("sample_size").toDouble(), 10000);
    EXPECT_EQ(o.value("base_size").toDouble(), c.Trace.BaseSize);
    EXPECT_EQ(o.value("base_size").toDouble(), 1997017343.9999998);
    EXPECT_EQ(o.value("critical_value").toDouble(), c.Figures->CriticalValue);
    EXPECT_EQ(o.value("spread").toDouble(), 2280);
    EXPECT_EQ(o.value("tolerance").toDouble(), 0.1);
    const QJsonArray steps = o.value("steps").toArray();
    // The small-sample step applies but leaves a size beyond 1000.5 unchanged.
    ASSERT_EQ(steps.size(), 3);
    EXPECT_EQ(steps[0].toObject().value("name").toString(), "small-sample");
    EXPECT_EQ(steps[0].toObject().value("size").toDouble(), 1997017343.9999998);
    EXPECT_EQ(steps[1].toObject().value("name").toString(), "non-response");
    // The default response rate of 70 percent divides the size: 1997017344 / 0.7 = 2852881920.
    EXPECT_EQ(steps[1].toObject().value("size").toDouble(), 2852881920.0);
    EXPECT_EQ(steps[2].toObject().value("name").toString(), "population-cap");
    // With the small-population correction off, the size is still held to the default population
    // of 10000.
    EXPECT_EQ(steps[2].toObject().value("size").toDouble(), 10000);
}

TEST(Format, JsonWithoutPublishedFiguresHasNulls) {
    // Missing figures are written as null, not left out or set to 0, so the keys stay the same for
    // a reader.
    EXPECT_EQ(FormatCalculation(ToleranceAboveProportion(), OutputFormat::Json),
              "{\"sample_size\":1,\"base_size\":1,\"critical_value\":null,\"spread\":null,"
              "\"tolerance\":null,\"steps\":[{\"name\":\"small-population\",\"size\":1}]}\n");
}

TEST(Format, CsvHeaderAndRow) {
    // The steps share one cell, joined by semicolons, so the row keeps six columns however many
    // steps were applied.
    EXPECT_EQ(FormatCalculation(Defaults(), OutputFormat::Csv),
              "sample_size,base_size,critical_value,spread,tolerance,steps\n"
              "116,96.040000000000006,1.96,1.5,0.29999999999999999,"
              "small-sample=117;small-population=116\n");
    // The three missing figures become empty cells, which leaves four commas in a row before the
    // steps.
    EXPECT_EQ(FormatCalculation(ToleranceAboveProportion(), OutputFormat::Csv),
              "sample_size,base_size,critical_value,spread,tolerance,steps\n"
              "1,1,,,,small-population=1\n");
}

} // namespace
