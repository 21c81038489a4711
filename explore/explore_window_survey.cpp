// TExploreWindow: the survey design group (design effect, clusters, relative tolerance, t test).
#include "explore/explore_answers.h"
#include "explore/explore_survey.h"
#include "explore/explore_window.h"
#include "ui_explore_window.h"

namespace tallymere {

// Shows the rows that the design and the type of analysis use.
void TExploreWindow::AdaptSurvey() {
    // Set on every call, even when no row's visibility changes.
    m_resized = true;
    // The box's index is taken as the enumerator's value, so its entries must stand in the order
    // of DesignChoice.
    const SurveyRows rows = SurveyRowsFor(static_cast<DesignChoice>(ui->cbxDesign->currentIndex()),
                                          m_inputs.Inputs.AnalysisType);
    ui->laySurvey->setRowVisible(ui->dsbDesignEffect, rows.DesignEffect);
    // The four widgets have different classes, so each is cast to the one type the braced list
    // needs. Hiding a row hides its label too.
    for (QWidget* row : {static_cast<QWidget*>(ui->speClusterSize),
                         static_cast<QWidget*>(ui->dsbIcc),
                         static_cast<QWidget*>(ui->dsbClusterCv),
                         static_cast<QWidget*>(ui->lblDesignEffectFromClusters)})
        ui->laySurvey->setRowVisible(row, rows.Clusters);
    ui->laySurvey->setRowVisible(ui->chbRelativeTolerance, rows.RelativeTolerance);
    ui->laySurvey->setRowVisible(ui->cbxTest, rows.Test);
}

// Reads the boxes whether or not AdaptSurvey shows their rows, so a value left in a hidden row is
// still passed on.
void TExploreWindow::AddSurveyOptions(StandardOptions& options) const {
    SurveyChoices choices;
    choices.Design = static_cast<DesignChoice>(ui->cbxDesign->currentIndex());
    choices.DesignEffect = ui->dsbDesignEffect->value();
    choices.ClusterSize = ui->speClusterSize->value();
    choices.Icc = ui->dsbIcc->value();
    choices.ClusterCv = ui->dsbClusterCv->value();
    choices.RelativeTolerance = ui->chbRelativeTolerance->isChecked();
    // Only index 1 gives T; any other index, -1 for no selection included, gives Z.
    choices.Test = ui->cbxTest->currentIndex() == 1 ? MeanTest::T : MeanTest::Z;
    // The qualifier is needed: inside the class the plain name finds this member, which hides the
    // free function.
    tallymere::AddSurveyOptions(choices, m_inputs.Inputs.AnalysisType, m_inputs.Mean, options);
    // Must follow the call above, so that the label shows the effect options holds after it. With
    // another design the label keeps its earlier text.
    if (choices.Design == DesignChoice::Clusters)
        ui->lblDesignEffectFromClusters->setText(
            QString::fromStdString(DesignEffectText(options.Design.DesignEffect)));
}

} // namespace tallymere
