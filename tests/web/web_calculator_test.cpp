// TWebCalculator: the window's reading of each change, its results and its report against tallymere-cli's.
#include "web/web_calculator.h"

#include "cli/calculation.h"
#include "cli/report.h"
#include "cli/scenario.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace tallymere {
namespace {

std::u16string U(const std::string& s) {
    // Widens char by char, which is right for ASCII only; the texts passed in here are digits,
    // signs and points.
    return std::u16string(s.begin(), s.end());
}

// Types one scenario into the page's calculator as a user would, field by field.
void TypeIn(TWebCalculator& c, const cli::Scenario& s, const std::array<std::string, 6>& texts) {
    // The two flags stand for "means" and "single": a single mean gives true and true, a
    // difference of proportions false and false.
    c.SetAnalysis(s.Analysis == atSingleMean || s.Analysis == atMeanDifference,
                  s.Analysis == atSingleMean || s.Analysis == atSingleProportion);
    // The texts must stand in the order of WebField, since the index is cast to it. SetFieldText
    // returns a message when it refuses a text, so an empty result means it was accepted.
    for (int i = 0; i < kWebFieldCount; ++i)
        EXPECT_FALSE(c.SetFieldText(WebField(i), U(texts[i])));
    c.SetSpinText(WebSpin::Population, U(std::to_string(s.Population)));
    c.SetSpinText(WebSpin::Response, U(std::to_string(s.ResponsePercent)));
    // The boxes are set whatever the analysis, on or off, because the same calculator serves one
    // scenario after another and must keep nothing from the last.
    c.SetCheck(WebCheck::SmallSample, s.SmallSample);
    c.SetCheck(WebCheck::SmallPopulation, s.SmallPopulation);
    c.SetCheck(WebCheck::NonResponse, s.NonResponse);
    c.SetCheck(WebCheck::ExtremeProportions, s.ExtremeProportions);
    c.SetCheck(WebCheck::OneTailed, s.OneTailed);
}

// A scenario of random inputs within the window's ranges, with the texts that give them.
cli::Scenario RandomScenario(std::mt19937& rng, std::array<std::string, 6>& texts) {
    cli::Scenario s;
    // Returns the drawn number as text with a fixed number of decimals. Both calculators then
    // start from the same rounded text, say "0.123", and not from the longer double behind it.
    auto pick = [&](double lo, double hi, int decimals) {
        std::uniform_real_distribution<double> d(lo, hi);
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, d(rng));
        return std::string(buffer);
    };
    const cli::InputId ids[] = {cli::InputId::Alpha,
                                cli::InputId::Tolerance,
                                cli::InputId::Mean,
                                cli::InputId::StdDev,
                                cli::InputId::Beta,
                                cli::InputId::Proportion};
    // Same order as ids above and as the page's fields in TypeIn. The braces fix the order of the
    // draws from left to right, so a seed gives the same texts again.
    texts = {pick(0.001, 0.3, 3),
             pick(0.01, 0.5, 3),
             pick(-100, 100, 2),
             pick(0.01, 10, 3),
             pick(0.01, 0.5, 3),
             pick(0.01, 0.99, 2)};
    // The scenario takes its values from the texts, not from the raw draws.
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(cli::ConvertInput(ids[i], texts[i], s)) << texts[i];
    s.Analysis = TAnalysisType(std::uniform_int_distribution<int>(0, 3)(rng));
    s.Population = std::uniform_int_distribution<int>(1, 1000000)(rng);
    s.ResponsePercent = std::uniform_int_distribution<int>(1, 100)(rng);
    std::bernoulli_distribution coin;
    s.SmallSample = coin(rng);
    s.SmallPopulation = coin(rng);
    s.NonResponse = coin(rng);
    s.ExtremeProportions = coin(rng);
    s.OneTailed = coin(rng);
    return s;
}

TEST(WebCalculator, StartsWithTheWindowsResult) {
    TWebCalculator c;
    EXPECT_EQ(c.Result().Shown, "116");
    EXPECT_EQ(c.FieldText(WebField::Alpha), u"0.05");
    EXPECT_EQ(c.FieldText(WebField::StdDev), u"1.5");
    EXPECT_EQ(c.SpinText(WebSpin::Population), u"10000");
}

TEST(WebCalculator, RandomScenariosEqualTheCommandLine) {
    // A fixed seed makes the run number in a failure message point to the same scenario next time,
    // given the same standard library. One calculator goes through all the runs, so state left
    // over from an earlier one would show as a difference.
    std::mt19937 rng(20261216);
    TWebCalculator c;
    for (int run = 0; run < 2000; ++run) {
        std::array<std::string, 6> texts;
        const cli::Scenario s = RandomScenario(rng, texts);
        TypeIn(c, s, texts);
        const cli::Calculation want = cli::Calculate(s, nullptr);
        const WebResult& got = c.Result();
        ASSERT_EQ(got.Shown, want.Shown) << run;
        ASSERT_EQ(got.SampleSize, want.SampleSize) << run;
        ASSERT_EQ(got.Trace.BaseSize, want.Trace.BaseSize) << run;
        // Equal counts are asserted first, so the loop reads no step that just one side has.
        ASSERT_EQ(got.Trace.StepCount, want.Trace.StepCount) << run;
        for (int i = 0; i < got.Trace.StepCount; ++i)
            ASSERT_EQ(got.Trace.Steps[i].Size, want.Trace.Steps[i].Size) << run;
        ASSERT_EQ(got.HasFigures, want.Figures.has_value()) << run;

        cli::ReportOptions options;
        // These characters take two, three and four bytes in UTF-8, and U+1F600 is a surrogate
        // pair in UTF-16, so the title tries the conversion on its way to the page.
        options.Title = QStringLiteral("Plan \u00e9t\u00e9 \u2603 \U0001F600 \u0101");
        std::string bytes;
        ASSERT_FALSE(c.Report(options.Title.toStdU16String(),
                              options.Stylesheet.toStdU16String(),
                              options.Image.toStdU16String(),
                              bytes));
        const QByteArray page = EncodeReportPage(BuildReportPage(
            cli::ReportInputsFor(s, QString::fromStdString(want.Shown), options)));
        ASSERT_EQ(bytes, page.toStdString()) << run;
    }
}

// A text that is no real leaves the state and the result as they were, and says so.
TEST(WebCalculator, AnUnreadableTextKeepsTheLastResult) {
    struct Row {
        const char* name;
        std::u16string text;
        const char* message;
    };
    // A lone surrogate has no UTF-8 form, so the message shows U+FFFD, the bytes ef bf bd, in its
    // place.
    const Row rows[] = {
        {"letters", u"abc", "'abc' is not a valid floating point value."},
        {"empty", u"", "'' is not a valid floating point value."},
        {"two_separators", u"1.2.3", "'1.2.3' is not a valid floating point value."},
        {"non_ascii", u"0,\u00e9", "'0,\xc3\xa9' is not a valid floating point value."},
        {"lone_surrogate", u"1\xd800", "'1\xef\xbf\xbd' is not a valid floating point value."},
    };
    for (const Row& row : rows) {
        TWebCalculator c;
        // 3 differs from the starting 1.5, so falling back to the start-up value would be noticed.
        EXPECT_FALSE(c.SetFieldText(WebField::StdDev, u"3"));
        const std::string before = c.Result().Shown;
        const auto message = c.SetFieldText(WebField::StdDev, row.text);
        ASSERT_TRUE(message) << row.name;
        EXPECT_EQ(*message, row.message) << row.name;
        EXPECT_EQ(c.Result().Shown, before) << row.name;
        std::string bytes;
        // While a field is unreadable, Report refuses too and leaves bytes empty, though the last
        // result is still shown.
        EXPECT_TRUE(c.Report(u"", u"", u"", bytes)) << row.name;
        EXPECT_TRUE(bytes.empty()) << row.name;
    }
}

// Out of range: the field's value is held to its bounds, as the window's field holds it.
TEST(WebCalculator, ValuesAreHeldToTheFieldsRange) {
    TWebCalculator held;
    TWebCalculator bound;
    EXPECT_FALSE(held.SetFieldText(WebField::Alpha, u"5"));
    EXPECT_FALSE(bound.SetFieldText(WebField::Alpha, u"1"));
    EXPECT_EQ(held.Result().Shown, bound.Result().Shown);
    EXPECT_EQ(held.Result().Trace.BaseSize, bound.Result().Trace.BaseSize);
}

TEST(WebCalculator, StepsStopAtTheBounds) {
    TWebCalculator c;
    EXPECT_FALSE(c.SetFieldText(WebField::Proportion, u"0.985"));
    // A step that would pass the bound is dropped, not cut to 0.99.
    EXPECT_FALSE(c.StepField(WebField::Proportion, 1));
    EXPECT_EQ(c.FieldText(WebField::Proportion), u"0.985"); // 0.995 lies beyond 0.99
    EXPECT_FALSE(c.StepField(WebField::Proportion, -1));
    EXPECT_EQ(c.FieldText(WebField::Proportion), u"0.975");
    c.SetSpinText(WebSpin::Response, u"100");
    c.StepSpin(WebSpin::Response, 1);
    EXPECT_EQ(c.SpinText(WebSpin::Response), u"100");
    // A typed 0 is raised to the lowest value, 1, by the time the box has been left.
    c.SetSpinText(WebSpin::Response, u"0");
    c.LeaveSpin(WebSpin::Response);
    EXPECT_EQ(c.SpinText(WebSpin::Response), u"1");
}

TEST(WebCalculator, TheTypeOfAnalysisDisablesItsCheckBoxes) {
    struct Row {
        const char* name;
        bool means, single, smallSample, extreme;
    };
    // The small-sample box goes with a single group, the extreme-proportions box with a single
    // proportion only.
    const Row rows[] = {
        {"single_mean", true, true, true, false},
        {"mean_difference", true, false, false, false},
        {"single_proportion", false, true, true, true},
        {"proportion_difference", false, false, false, false},
    };
    for (const Row& row : rows) {
        TWebCalculator c;
        c.SetAnalysis(row.means, row.single);
        EXPECT_EQ(c.CheckEnabled(WebCheck::SmallSample), row.smallSample) << row.name;
        EXPECT_EQ(c.CheckEnabled(WebCheck::ExtremeProportions), row.extreme) << row.name;
        EXPECT_TRUE(c.CheckEnabled(WebCheck::NonResponse)) << row.name;
    }
}

} // namespace
} // namespace tallymere
