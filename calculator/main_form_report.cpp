// TMainForm: what the report reads from the window's controls.
#include "calculator/main_form.h"

#include "calculator/open_target.h"
#include "report/report_page.h"
#include "ui_main_form.h"
#include "widgets/float_edit.h"
#include "widgets/spin_edit.h"

tallymere::ReportInputs TMainForm::ReportValues() {
    tallymere::ReportInputs in;
    in.SampleSizeText = ui->lblSampleSize->text();
    AnalysisDescription(in.AnalysisDescription);
    in.ValuesMean = ValuesMean();
    in.ValuesDiff = ValuesDiff();
    // Only the fields the page shows are read, in the page's order: a field
    // of another type of analysis, hidden now, cannot fail the report.
    in.Alpha = ui->fleAlpha->Value();
    in.Tolerance = ui->fleTolerance->Value();
    if (in.ValuesMean) {
        in.Mean = ui->fleMean->Value();
        in.StdDev = ui->fleStdDev->Value();
    } else {
        in.Proportion = ui->fleProportion->Value();
    }
    if (in.ValuesDiff)
        in.Beta = ui->fleBeta->Value();
    in.PopulationSize = ui->spePopulationSize->Value();
    in.ResponseRate = ui->speResponse->Value();
    // The ticks alone count, also on a box disabled for this type of analysis.
    in.CorrSmallSampleSizes = ui->chbCorrSmallSampleSizes->isChecked();
    in.OneTailedTest = ui->chbOneTailedTest->isChecked();
    in.CorrSmallPopulations = ui->chbCorrSmallPopulations->isChecked();
    in.CorrNonResponse = ui->chbCorrNonResponse->isChecked();
    in.CorrExtremeProportions = ui->chbCorrExtremeProportions->isChecked();
    in.MakerSiteUrl = MakerSiteUrl();
    return in;
}
