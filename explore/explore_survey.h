// Explore's survey design choices, without Qt: which rows show, and the options they give.
#pragma once

#include "engine/standard_method.h"

#include <cstdint>

namespace tallymere {

// The choices of the design list, in its order.
enum class DesignChoice : std::uint8_t { SimpleRandom, DesignEffectGiven, Clusters };

// What the survey design group holds; the defaults are its start-up values.
struct SurveyChoices {
    DesignChoice Design = DesignChoice::SimpleRandom;
    double DesignEffect = 1.5;       // given
    double ClusterSize = 10;         // m, whole
    double Icc = 0.05;               // rho
    double ClusterCv = 0;            // of the cluster sizes
    double ClustersInPopulation = 0; // M, whole; 0: without bound
    bool RelativeTolerance = false;
    MeanTest Test = MeanTest::Z;
};

// The rows of the group the design and the type of analysis use.
struct SurveyRows {
    bool DesignEffect; // the given design effect
    bool Clusters;     // cluster size, ICC, CV and the design effect they give
    bool RelativeTolerance;
    bool Test;
};
SurveyRows SurveyRowsFor(DesignChoice design, TAnalysisType type);

// The choices into the standard method's options, as far as the type of analysis uses them:
// the relative tolerance for single values (of the calculator's mean), the t test for means.
void AddSurveyOptions(const SurveyChoices& choices,
                      TAnalysisType type,
                      double mean,
                      StandardOptions& options);

} // namespace tallymere
