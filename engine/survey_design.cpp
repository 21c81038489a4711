// The design effect of clusters, the cluster population correction and the whole-cluster rounding.
#include "engine/survey_design.h"

#include <cmath>
#include <limits>

namespace tallymere {
namespace {

// The finite test is needed because floor(inf) equals inf, so infinity would otherwise pass as
// whole. NaN fails it as well.
bool IsWholeAtLeastOne(double x) {
    return std::isfinite(x) && x >= 1 && x == std::floor(x);
}

} // namespace

// With m = 20, rho = 0.05 and cv = 0.5: 1.25 * 20 - 1 = 24, times 0.05 is 1.2, so D = 2.2. Equal
// clusters (cv = 0) give 1.95.
double ClusterDesignEffect(double m, double rho, double cv) {
    return 1 + ((cv * cv + 1) * m - 1) * rho;
}

const char* ClusterDesignProblem(double m, double rho, double cv) {
    if (!IsWholeAtLeastOne(m))
        return "The cluster size must be a whole number of at least 1.";
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (!(rho >= 0 && rho <= 1))
        return "The intra-cluster correlation must lie between 0 and 1.";
    if (!(cv >= 0 && std::isfinite(cv)))
        return "The coefficient of variation of the cluster sizes must be 0 or more.";
    return nullptr;
}

const char* SurveyDesignProblem(const SurveyDesign& design) {
    if (!(design.DesignEffect >= 1 && std::isfinite(design.DesignEffect)))
        return "The design effect must be at least 1.";
    if (design.ClusterSize != 0 && !IsWholeAtLeastOne(design.ClusterSize))
        return "The cluster size must be a whole number of at least 1.";
    if (design.ClustersInPopulation != 0) {
        if (!IsWholeAtLeastOne(design.ClustersInPopulation))
            return "The number of clusters in the population must be a whole number of at "
                   "least 1.";
        if (!design.Clustered())
            return "The number of clusters in the population needs the cluster size.";
    }
    return nullptr;
}

double CorrectForClusterPopulation(double n, const SurveyDesign& design) {
    const double M = design.ClustersInPopulation;
    // A size of 0 must leave here: with M = 1 the formula below would divide 0 by 0.
    if (M == 0 || n == 0)
        return n;
    const double m = design.ClusterSize;
    const double c = n / m;
    // An infinite c would make the quotient inf / inf, a NaN; its limit is the whole population, M
    // clusters.
    if (std::isinf(c))
        return M * m;
    // M - 1 first, as for the population of individuals: with M = 1 a tiny c stays finite.
    return std::fmin(M, c * M / (c + (M - 1))) * m;
}

// With M = 10 and m = 20, n = 100 is c = 5, which gives 5 * 9 / 5 = 9 clusters, or 180. The
// correction takes 180 back to 9 * 10 / 18 = 5 clusters, or 100.
double UndoClusterPopulation(double n, const SurveyDesign& design) {
    const double M = design.ClustersInPopulation;
    if (M == 0)
        return n;
    const double m = design.ClusterSize;
    const double c = n / m;
    if (c >= M)
        return std::numeric_limits<double>::infinity();
    return c * (M - 1) / (M - c) * m;
}

// Needs a clustered design, since a ClusterSize of 0 would divide by zero.
double WholeClusters(double n, const SurveyDesign& design) {
    return std::ceil(n / design.ClusterSize);
}

double IndividualsInClusters(double clusters, const SurveyDesign& design) {
    return clusters * design.ClusterSize;
}

} // namespace tallymere
