// Explore's survey design choices: the rows that apply and the standard method's options.
#include "explore/explore_survey.h"

namespace tallymere {

namespace {

bool IsSingle(TAnalysisType type) {
    return type == atSingleMean || type == atSingleProportion;
}

bool IsMeans(TAnalysisType type) {
    return type == atSingleMean || type == atMeanDifference;
}

} // namespace

// The braces fill SurveyRows by position. All its fields are bool, so a changed order here or
// there would still compile and show the wrong rows.
SurveyRows SurveyRowsFor(DesignChoice design, TAnalysisType type) {
    return {design == DesignChoice::DesignEffectGiven,
            design == DesignChoice::Clusters,
            IsSingle(type),
            IsMeans(type)};
}

// Writes over the caller's options instead of building new ones: a simple random design leaves
// options.Design as it came in, so pass options without an earlier design.
void AddSurveyOptions(const SurveyChoices& choices,
                      TAnalysisType type,
                      double mean,
                      StandardOptions& options) {
    switch (choices.Design) {
    case DesignChoice::DesignEffectGiven:
        options.Design.DesignEffect = choices.DesignEffect;
        break;
    case DesignChoice::Clusters:
        // The effect comes from the cluster inputs here; choices.DesignEffect is not read.
        options.Design.DesignEffect =
            ClusterDesignEffect(choices.ClusterSize, choices.Icc, choices.ClusterCv);
        options.Design.ClusterSize = choices.ClusterSize;
        options.Design.ClustersInPopulation = choices.ClustersInPopulation;
        break;
    case DesignChoice::SimpleRandom:
        break;
    }
    // A tick left from a single-value analysis has no effect on a comparison.
    options.RelativeTolerance = IsSingle(type) && choices.RelativeTolerance;
    options.Mean = mean;
    if (IsMeans(type) && choices.Test == MeanTest::T)
        options.Test = MeanTest::T;
}

} // namespace tallymere
