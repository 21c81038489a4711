// TExploreWindow: the survey design group (design effect, clusters, relative tolerance, t test).
#include "engine/number_text.h"
#include "explore/explore_window.h"
#include "ui_explore_window.h"

namespace tallymere {
namespace {

// The choices of cbxDesign, in its order.
enum DesignChoice { kSimpleRandom = 0, kDesignEffectGiven = 1, kClusters = 2 };

bool IsSingle(TAnalysisType type) {
    return type == atSingleMean || type == atSingleProportion;
}

bool IsMeans(TAnalysisType type) {
    return type == atSingleMean || type == atMeanDifference;
}

QString Number(double value) {
    return QString::fromStdString(FormatFloat(value, ntGeneral, 6, 0, '.'));
}

} // namespace

// Shows the rows that the design and the type of analysis use.
void TExploreWindow::AdaptSurvey() {
    m_resized = true;
    const int design = ui->cbxDesign->currentIndex();
    ui->laySurvey->setRowVisible(ui->dsbDesignEffect, design == kDesignEffectGiven);
    for (QWidget* row : {static_cast<QWidget*>(ui->speClusterSize),
                         static_cast<QWidget*>(ui->dsbIcc),
                         static_cast<QWidget*>(ui->dsbClusterCv),
                         static_cast<QWidget*>(ui->lblDesignEffectFromClusters)})
        ui->laySurvey->setRowVisible(row, design == kClusters);
    const TAnalysisType type = m_inputs.Inputs.AnalysisType;
    ui->laySurvey->setRowVisible(ui->chbRelativeTolerance, IsSingle(type));
    ui->laySurvey->setRowVisible(ui->cbxTest, IsMeans(type));
}

void TExploreWindow::AddSurveyOptions(StandardOptions& options) const {
    const TAnalysisType type = m_inputs.Inputs.AnalysisType;
    switch (ui->cbxDesign->currentIndex()) {
    case kDesignEffectGiven:
        options.Design.DesignEffect = ui->dsbDesignEffect->value();
        break;
    case kClusters: {
        const double m = ui->speClusterSize->value();
        options.Design.DesignEffect =
            ClusterDesignEffect(m, ui->dsbIcc->value(), ui->dsbClusterCv->value());
        options.Design.ClusterSize = m;
        ui->lblDesignEffectFromClusters->setText(QStringLiteral("Design effect ") +
                                                 Number(options.Design.DesignEffect));
        break;
    }
    default:
        break;
    }
    options.RelativeTolerance = IsSingle(type) && ui->chbRelativeTolerance->isChecked();
    options.Mean = m_inputs.Mean;
    if (IsMeans(type) && ui->cbxTest->currentIndex() == 1)
        options.Test = MeanTest::T;
}

// " (56 clusters of 10)", " (32 + 64 = 96 clusters of 10)", or nothing unclustered.
QString TExploreWindow::ClustersText(const GroupSizes& sizes) const {
    if (sizes.Clusters[0] == 0 && sizes.Clusters[1] == 0)
        return {};
    const auto whole = [](double x) { return QString::fromStdString(FormatCeiling(x)); };
    QString text = QStringLiteral(" (");
    if (sizes.Groups == 2)
        text += whole(sizes.Clusters[0]) + QStringLiteral(" + ") + whole(sizes.Clusters[1]) +
                QStringLiteral(" = ");
    return text + whole(sizes.Clusters[0] + sizes.Clusters[1]) + QStringLiteral(" clusters of ") +
           whole(ui->speClusterSize->value()) + QLatin1Char(')');
}

} // namespace tallymere
