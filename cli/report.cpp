// Fills the report page's inputs from a computed scenario and writes the page safely.
#include "cli/report.h"

#include "report/report_lines.h"
#include "report/whole_file_writer.h"

#ifndef TALLYMERE_MAKER_SITE_URL
#error "TALLYMERE_MAKER_SITE_URL comes from the MakerSiteUrl build setting"
#endif

namespace tallymere::cli {

// ReportInputsFor gathers the scenario's values and the report options into the inputs of the
// page, and WriteReportFile stores bytes that are already rendered. Neither renders the page, so
// that step belongs between the two calls.
QString AnalysisDescription(TAnalysisType analysis) {
    return QString::fromLatin1(AnalysisDescriptionText(analysis));
}

ReportInputs
ReportInputsFor(const Scenario& s, const QString& sampleSizeText, const ReportOptions& options) {
    ReportInputs in;
    in.Title = options.Title;
    // Computed from the same strings as the file names below, so flag and name agree:
    // "default.css" gives false, an empty name true.
    in.StylesheetBoxEmpty = options.Stylesheet.isEmpty();
    in.ImageBoxEmpty = options.Image.isEmpty();
    in.StylesheetFileName = options.Stylesheet;
    in.PictureFileName = options.Image;
    in.SampleSizeText = sampleSizeText;
    in.AnalysisDescription = AnalysisDescription(s.Analysis);
    in.Alpha = s.Fields.Alpha;
    in.Tolerance = s.Fields.Tolerance;
    in.Mean = s.Fields.Mean;
    in.StdDev = s.Fields.StdDev;
    in.Proportion = s.Fields.Proportion;
    in.Beta = s.Fields.Beta;
    in.PopulationSize = s.Population;
    in.ResponseRate = s.ResponsePercent;
    in.CorrSmallSampleSizes = s.SmallSample;
    in.OneTailedTest = s.OneTailed;
    in.CorrSmallPopulations = s.SmallPopulation;
    in.CorrNonResponse = s.NonResponse;
    in.CorrExtremeProportions = s.ExtremeProportions;
    // The two flags overlap: a mean difference sets both, a single mean only the first, a
    // proportion difference only the second.
    in.ValuesMean = s.Analysis == atSingleMean || s.Analysis == atMeanDifference;
    in.ValuesDiff = s.Analysis == atMeanDifference || s.Analysis == atProportionDifference;
    // QStringLiteral needs a literal, so the build setting must define the macro as a quoted
    // string.
    in.MakerSiteUrl = QStringLiteral(TALLYMERE_MAKER_SITE_URL);
    return in;
}

bool WriteReportFile(const QString& path, const QByteArray& bytes, QString* error) {
    return WriteWholeFile(path, bytes, error);
}

} // namespace tallymere::cli
