// The report's inputs right after start-up, with the report dialog untouched.
#pragma once

#include "report/report_page.h"

#include <QString>

// Builds report inputs whose settings and sample size text agree with each other, leaving only the
// maker's site address to the caller.
inline tallymere::ReportInputs StartUpReportInputs(const QString& makerSiteUrl) {
    tallymere::ReportInputs in;
    in.Title = QStringLiteral("Sample Size Calculation");
    in.StylesheetBoxEmpty = false;
    in.ImageBoxEmpty = false;
    in.StylesheetFileName = QStringLiteral("default.css");
    in.PictureFileName = QStringLiteral("default.jpg");
    // Fixed text, not computed here: (1.96 * 1.5 / 0.3) squared is 96.04, the small-sample
    // correction lifts it to 117 and a population of 10000 lowers it to 116.
    in.SampleSizeText = QStringLiteral("116");
    in.AnalysisDescription = QStringLiteral("Single mean or total estimation");
    in.Alpha = 0.05L;
    in.Tolerance = 0.3L;
    in.Mean = 1;
    in.StdDev = 1.5L;
    in.Proportion = 0.5L;
    in.Beta = 0.2L;
    in.PopulationSize = 10000;
    in.ResponseRate = 70;
    in.CorrSmallSampleSizes = true;
    in.OneTailedTest = false;
    in.CorrSmallPopulations = true;
    in.CorrNonResponse = false;
    in.CorrExtremeProportions = true;
    in.ValuesMean = true;
    in.ValuesDiff = false;
    in.MakerSiteUrl = makerSiteUrl;
    return in;
}
