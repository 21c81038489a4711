// TMainForm: from every input change to the state and the shown sample size.
#include "calculator/main_form.h"

#include "engine/engine_error.h"
#include "engine/precision.h"
#include "engine/sample_size.h"
#include "report/report_lines.h"
#include "ui_main_form.h"
#include "widgets/design_fonts.h"
#include "widgets/float_edit.h"
#include "widgets/guard.h"
#include "widgets/spin_edit.h"

#include <QAccessible>
#include <QDialog>
#include <QFontMetrics>

void TMainForm::DetermineTypeOfAnalysis() {
    const bool means = ui->rgrMeansOrProportionsItem0->isChecked();
    const bool single = ui->rgrSingleValueOrComparisonItem0->isChecked();
    if (single)
        m_state.AnalysisType = means ? atSingleMean : atSingleProportion;
    else
        m_state.AnalysisType = means ? atMeanDifference : atProportionDifference;
}

void TMainForm::DetermineActiveComponents() {
    const bool single = ui->rgrSingleValueOrComparisonItem0->isChecked();
    ui->chbCorrSmallSampleSizes->setEnabled(single);
    ui->grbValuesMeans->setVisible(ui->rgrMeansOrProportionsItem0->isChecked());
    ui->grbValuesProportions->setVisible(ui->rgrMeansOrProportionsItem1->isChecked());
    ui->grbValuesDifferences->setVisible(ui->rgrSingleValueOrComparisonItem1->isChecked());
    ui->chbCorrExtremeProportions->setEnabled(m_state.AnalysisType == atSingleProportion);
}

void TMainForm::DetermineSampleSize() {
    const auto shown = tallymere::DetermineSampleSize(
        SampleSizeInputsOf(m_state), SwitchedOnCorrections(), m_state.SampleSize, m_listener.get());
    if (shown) {
        const QString text = QString::fromStdString(*shown);
        ui->lblSampleSize->setText(text);
        // A screen reader reads "Sample size 116", not a bare number, and is
        // told of each new one: Qt itself announces no change of a set name.
        const QString name = QStringLiteral("Sample size ") + text;
        if (ui->lblSampleSize->accessibleName() != name) {
            ui->lblSampleSize->setAccessibleName(name);
            QAccessibleEvent changed(ui->lblSampleSize, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&changed);
        }
        FitResultFont();
    }
    emit SampleSizeDetermined();
}

tallymere::CorrectionSwitches TMainForm::SwitchedOnCorrections() const {
    // While not Ready the check boxes may not be set up: base size only.
    tallymere::CorrectionSwitches switches;
    if (m_state.Ready) {
        switches.SmallSample =
            ui->chbCorrSmallSampleSizes->isChecked() && ui->chbCorrSmallSampleSizes->isEnabled();
        switches.SmallPopulation = ui->chbCorrSmallPopulations->isChecked();
        switches.NonResponse = ui->chbCorrNonResponse->isChecked();
    }
    return switches;
}

void TMainForm::FitResultFont() {
    // The label keeps its size; a number too wide for the designed face is
    // shown smaller rather than cut at both sides (10000 would read "000").
    QLabel* label = ui->lblSampleSize;
    QFont font = tallymere::DesignFont(tallymere::DesignFace::Black, kResultPixelSize);
    const QString text = label->text();
    while (font.pixelSize() > 8 && QFontMetrics(font).horizontalAdvance(text) > label->width())
        font.setPixelSize(font.pixelSize() - 1);
    if (font != label->font())
        label->setFont(font);
}

bool TMainForm::ValuesMean() const {
    return ui->rgrMeansOrProportionsItem0->isChecked();
}

bool TMainForm::ValuesDiff() const {
    return ui->rgrSingleValueOrComparisonItem1->isChecked();
}

void TMainForm::AnalysisDescription(QString& Description) const {
    Description = QString::fromLatin1(tallymere::AnalysisDescriptionText(m_state.AnalysisType));
}

void TMainForm::rgrMeansOrProportionsClick() {
    DetermineTypeOfAnalysis();
    // An unreadable example is reported and the change goes on, as at
    // start-up: the controls and the result must follow the new type.
    RunGuarded(m_dialogs, this, [this] { DetermineExample(); });
    DetermineActiveComponents();
    DetermineSampleSize();
}

void TMainForm::rgrSingleValueOrComparisonClick() {
    rgrMeansOrProportionsClick();
}

void TMainForm::fleAlphaChange() {
    m_state.Alpha = static_cast<double>(ui->fleAlpha->Value());
    DetermineSampleSize();
}

void TMainForm::fleBetaChange() {
    m_state.Beta = static_cast<double>(ui->fleBeta->Value());
    DetermineSampleSize();
}

void TMainForm::fleToleranceChange() {
    m_state.Tolerance = static_cast<double>(ui->fleTolerance->Value());
    DetermineSampleSize();
}

void TMainForm::fleMeanChange() {
    m_state.Mean = static_cast<double>(ui->fleMean->Value());
    DetermineSampleSize();
}

void TMainForm::fleStdDevChange() {
    m_state.StdDev = static_cast<double>(ui->fleStdDev->Value());
    DetermineSampleSize();
}

void TMainForm::fleProportionChange() {
    m_state.Proportion = static_cast<double>(ui->fleProportion->Value());
    DetermineSampleSize();
}

void TMainForm::spePopulationSizeChange() {
    m_state.PopulationSize = ui->spePopulationSize->Value();
    DetermineSampleSize();
}

void TMainForm::speResponseChange() {
    // The quotient is formed in extended precision and stored as a double.
    m_state.ResponseRate = static_cast<double>(tallymere::Extended(ui->speResponse->Value()) / 100);
    DetermineSampleSize();
}

void TMainForm::chbCorrExtremeProportionsClick() {
    m_state.CorrectExtremeProportions = ui->chbCorrExtremeProportions->isChecked();
    DetermineSampleSize();
}

void TMainForm::chbOneTailedTestClick() {
    m_state.OneTailed = ui->chbOneTailedTest->isChecked();
    DetermineSampleSize();
}

void TMainForm::spbReportClick() {
    DetermineSampleSize();
    if (!m_reportDialog && m_makeReportDialog)
        m_reportDialog = m_makeReportDialog();
    if (m_reportDialog)
        m_reportDialog->exec();
}
