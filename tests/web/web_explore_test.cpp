// TWebExplore: the window's spin boxes, N following the label, and Explore read from the page's
// calculator.
#include "web/web_explore.h"

#include "web/web_calculator.h"

#include "../engine/case_name.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QXmlStreamReader>

#include <string>
#include <utility>

namespace tallymere {
namespace {

using tallymere::test::PrintTo; // found with the rows, by argument lookup

struct BoxCase {
    const char* name;
    ExploreBox box;
    const char16_t* typed;
    const char* shown; // the text the box holds once left
};

class WebExploreBoxTest : public ::testing::TestWithParam<BoxCase> {};

TEST_P(WebExploreBoxTest, HeldAndRounded) {
    const BoxCase& c = GetParam();
    // A new object for each case, so a text that cannot be read shows the box's start-up value:
    // 1.00 for the ratio, 0.0500 for Icc.
    TWebExplore e;
    e.SetBoxText(c.box, c.typed);
    EXPECT_EQ(e.BoxText(c.box), c.shown);
}

// The rows show the ranges at work: 1000 is cut to 100.00 and 0 raised to 0.01. 0.125 lies exactly
// between two hundredths and goes up to 0.13, where rounding to even would give 0.12. 1e999
// overflows a double and counts as unreadable, not as a large value to cut to 100.00.
INSTANTIATE_TEST_SUITE_P(
    Web,
    WebExploreBoxTest,
    ::testing::Values(
        BoxCase{"ratio_rounded", ExploreBox::Ratio, u"0.125", "0.13"},
        BoxCase{"ratio_above", ExploreBox::Ratio, u"1000", "100.00"},
        BoxCase{"ratio_below", ExploreBox::Ratio, u"0", "0.01"},
        BoxCase{"ratio_not_a_number", ExploreBox::Ratio, u"x", "1.00"},
        BoxCase{"ratio_empty", ExploreBox::Ratio, u"", "1.00"},
        BoxCase{"ratio_infinite", ExploreBox::Ratio, u"1e999", "1.00"},
        BoxCase{"icc", ExploreBox::Icc, u"0.12345", "0.1235"},
        BoxCase{"cluster_size_whole", ExploreBox::ClusterSize, u"2.6", "3"},
        BoxCase{"design_effect_below", ExploreBox::DesignEffect, u"0.5", "1.000"},
        BoxCase{"respondents_zero", ExploreBox::Respondents, u"0", "1"},
        BoxCase{"clusters_in_population", ExploreBox::ClustersInPopulation, u"100", "100"},
        BoxCase{"non_ascii", ExploreBox::Icc, u"0\u0661", "0.0500"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WebExploreTest, StepsStopAtTheRange) {
    TWebExplore e;
    e.StepBox(ExploreBox::Ratio, 1);
    EXPECT_EQ(e.BoxText(ExploreBox::Ratio), "1.10");
    // Six steps down must end at the lowest value, 1.000, and not below it.
    e.StepBox(ExploreBox::DesignEffect, -1);
    e.StepBox(ExploreBox::DesignEffect, -1);
    e.StepBox(ExploreBox::DesignEffect, -1);
    e.StepBox(ExploreBox::DesignEffect, -1);
    e.StepBox(ExploreBox::DesignEffect, -1);
    e.StepBox(ExploreBox::DesignEffect, -1);
    EXPECT_EQ(e.BoxText(ExploreBox::DesignEffect), "1.000");
    e.StepBox(ExploreBox::Icc, 1);
    EXPECT_EQ(e.BoxText(ExploreBox::Icc), "0.0600");
}

// The desktop window's spin box: its properties in the form, or Qt's defaults where the form
// leaves one out.
ExploreBoxValue FormBox(const QString& name) {
    QFile file(QStringLiteral(TALLYMERE_EXPLORE_FORM));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << TALLYMERE_EXPLORE_FORM;
    QXmlStreamReader xml(&file);
    // readNextStartElement also returns false at an end tag, so atEnd is what ends the walk. The
    // body runs for end tags too, but these carry no name attribute to match.
    while (xml.readNextStartElement() || !xml.atEnd()) {
        if (xml.name() != QLatin1String("widget") ||
            xml.attributes().value(QLatin1String("name")) != name)
            continue;
        const bool whole =
            xml.attributes().value(QLatin1String("class")) == QLatin1String("QSpinBox");
        // A QSpinBox holds whole numbers; a QDoubleSpinBox shows two decimals unless the form says
        // otherwise.
        ExploreBoxValue box{0, 99, 1, whole ? 0 : 2, 0};
        while (xml.readNextStartElement()) {
            if (xml.name() != QLatin1String("property")) {
                // Skips the whole element, or its children would be read as if they were the box's
                // own properties.
                xml.skipCurrentElement();
                continue;
            }
            const QString property = xml.attributes().value(QLatin1String("name")).toString();
            xml.readNextStartElement(); // <number> or <double>
            const double value = xml.readElementText().toDouble();
            // Moves past the end tag of the property. Without it the next readNextStartElement
            // would meet that tag, return false and end the loop after one property.
            xml.skipCurrentElement();
            if (property == QLatin1String("minimum"))
                box.Min = value;
            else if (property == QLatin1String("maximum"))
                box.Max = value;
            else if (property == QLatin1String("singleStep"))
                box.Step = value;
            else if (property == QLatin1String("decimals"))
                box.Decimals = static_cast<int>(value);
            else if (property == QLatin1String("value"))
                box.Value = value;
        }
        return box;
    }
    // Records the failure and lets the caller go on with the other boxes.
    ADD_FAILURE() << name.toStdString() << " is not in the form";
    return {};
}

// The page's boxes are the window's: a range, step or start-up value changed in the form must
// change here too.
TEST(WebExploreTest, BoxesAreTheWindows) {
    // Nothing is typed or refreshed here, so Value is still the start-up one.
    const TWebExplore e;
    const std::pair<ExploreBox, const char*> boxes[] = {
        {ExploreBox::Respondents, "speRespondents"},
        {ExploreBox::Ratio, "dsbRatio"},
        {ExploreBox::DesignEffect, "dsbDesignEffect"},
        {ExploreBox::ClusterSize, "speClusterSize"},
        {ExploreBox::Icc, "dsbIcc"},
        {ExploreBox::ClusterCv, "dsbClusterCv"}};
    for (const auto& [box, name] : boxes) {
        const ExploreBoxValue want = FormBox(QString::fromLatin1(name));
        const ExploreBoxValue& got = e.Box(box);
        // Doubles are compared exactly: the page needs the same numbers as the form, not near
        // ones.
        EXPECT_EQ(got.Min, want.Min) << name;
        EXPECT_EQ(got.Max, want.Max) << name;
        EXPECT_EQ(got.Step, want.Step) << name;
        EXPECT_EQ(got.Decimals, want.Decimals) << name;
        EXPECT_EQ(got.Value, want.Value) << name;
    }
}

TEST(WebExploreTest, RespondentsFollowTheLabelUntilTyped) {
    TWebCalculator calc;
    TWebExplore e;
    // The two objects are not connected: a change in the calculator reaches Explore when
    // ForExplore's inputs are handed to Refresh.
    e.Refresh(calc.ForExplore());
    EXPECT_EQ(e.BoxText(ExploreBox::Respondents), calc.Result().Shown);
    calc.SetCheck(WebCheck::OneTailed, true);
    e.Refresh(calc.ForExplore());
    EXPECT_EQ(e.BoxText(ExploreBox::Respondents), "84");
    // Typing ends the following: the label goes back to 116 when OneTailed is cleared below, but N
    // stays at 50.
    e.SetBoxText(ExploreBox::Respondents, u"50");
    calc.SetCheck(WebCheck::OneTailed, false);
    e.Refresh(calc.ForExplore());
    EXPECT_EQ(e.BoxText(ExploreBox::Respondents), "50");
}

// The calculator's state reaches Explore: the analysis, its description, the switches as
// the window's enabled boxes give them, and the mean for a relative tolerance.
TEST(WebExploreTest, ReadsTheCalculator) {
    TWebCalculator calc;
    calc.SetAnalysis(true, false);
    calc.SetCheck(WebCheck::NonResponse, true);
    const ExploreInputs in = calc.ForExplore();
    EXPECT_EQ(in.Inputs.AnalysisType, atMeanDifference);
    EXPECT_FALSE(in.Switches.SmallSample); // disabled for comparisons
    // Not set in this test: the small-population switch is on from the start.
    EXPECT_TRUE(in.Switches.SmallPopulation);
    EXPECT_TRUE(in.Switches.NonResponse);
    EXPECT_FALSE(in.Description.empty());
    EXPECT_EQ(in.Mean, 1);

    calc.SetAnalysis(true, true);
    TWebExplore e;
    e.SetRelativeTolerance(true);
    // With the starting mean of 1 the group sizes can be given, so Why is empty. A mean of 0 is
    // accepted by the calculator, yet leaves Explore nothing to scale the tolerance by.
    EXPECT_EQ(e.Refresh(calc.ForExplore()).GroupSizes.Why, "");
    ASSERT_FALSE(calc.SetFieldText(WebField::Mean, u"0"));
    const WebExploreView& v = e.Refresh(calc.ForExplore());
    EXPECT_EQ(v.GroupSizes.Text, "–");
    EXPECT_EQ(v.GroupSizes.Why, "A relative tolerance needs a mean other than 0.");
}

TEST(WebExploreTest, AxisThatDoesNotApplyGivesWayToTolerance) {
    TWebCalculator calc;
    TWebExplore e;
    // The axis asked for is kept. At the starting analysis Power does not apply and the series
    // runs over the tolerance; once two means are compared, Power comes back without a second
    // SetAxis.
    e.SetAxis(ExploreAxis::Power);
    EXPECT_EQ(e.Refresh(calc.ForExplore()).Series.Axis, ExploreAxis::Tolerance);
    calc.SetAnalysis(true, false);
    EXPECT_EQ(e.Refresh(calc.ForExplore()).Series.Axis, ExploreAxis::Power);
}

} // namespace
} // namespace tallymere
