// The survey design of the standard method: design effect, whole clusters, relative precision.
#pragma once

namespace tallymere {

// How the people are sampled. The defaults are a simple random sample of individuals.
struct SurveyDesign {
    double DesignEffect = 1.0;       // D >= 1: the design's variance over a simple random sample's
    double ClusterSize = 0;          // m, a whole number >= 1; 0: sizes are not counted in clusters
    double ClustersInPopulation = 0; // M, a whole number >= 1; 0: clusters without bound

    bool Clustered() const { return ClusterSize > 0; }
};

// The design effect of clusters of mean size m >= 1 with intra-cluster correlation rho in
// [0, 1] and a coefficient of variation cv >= 0 of the cluster sizes:
//   D = 1 + ((cv^2 + 1) m - 1) rho    (cv = 0: 1 + (m - 1) rho).
double ClusterDesignEffect(double m, double rho, double cv = 0);

// The sentence that says what is wrong with m, rho or cv, or nullptr.
const char* ClusterDesignProblem(double m, double rho, double cv = 0);

// The sentence that says what is wrong with the design, or nullptr: D below 1 or not finite,
// a cluster size or a number of clusters that is not a whole number of at least 1, a number
// of clusters without the cluster size.
const char* SurveyDesignProblem(const SurveyDesign& design);

// The clusters in a population of M: the real size n (individuals) taken as n / m clusters,
// corrected to c M / (c + M - 1), and given back as individuals c' m. Without M, n itself.
double CorrectForClusterPopulation(double n, const SurveyDesign& design);

// The largest real size whose cluster correction stays at most n: the inverse of the above,
// infinite once n / m reaches M (every size then fits).
double UndoClusterPopulation(double n, const SurveyDesign& design);

// One rounding for clustered sizes: whole clusters first, ceil(n / m), and then the
// individuals those clusters hold, clusters times m. A size and its clusters never disagree.
double WholeClusters(double n, const SurveyDesign& design);
double IndividualsInClusters(double clusters, const SurveyDesign& design);

} // namespace tallymere
