// Base sample sizes of the four types of analysis, before any correction.
#pragma once

#include "engine/engine_listener.h"

namespace tallymere {

// (z * spread / tolerance)^2 in extended precision, rounded to double once.
// A tolerance of 0 gives 1 instead of dividing. Either way the spread, z and
// tolerance are then published to the listener.
double
SpreadSampleSize(double spread, double z, double tolerance, EngineListener* listener = nullptr);

// (zA * sd / d)^2, zA = CriticalValue(alpha, oneTailed).
double SingleMeanSampleSize(bool oneTailed,
                            double stdDev,
                            double alpha,
                            double tolerance,
                            EngineListener* listener = nullptr);

// ((zB + zA) * sd / d)^2; beta's z is always the one-tailed one and the sum
// is rounded to double before use.
double MeanDifferenceSampleSize(bool oneTailed,
                                double stdDev,
                                double alpha,
                                double beta,
                                double tolerance,
                                EngineListener* listener = nullptr);

// (zA * sqrt((1 - p) p) / d)^2; with correctExtreme, p below 0.2 becomes 0.2
// and p above 0.8 becomes 0.8 first.
double SingleProportionSampleSize(bool oneTailed,
                                  bool correctExtreme,
                                  double alpha,
                                  double proportion,
                                  double tolerance,
                                  EngineListener* listener = nullptr);

// ((zB + zA) * sqrt((1 - p) p l (1 - l)) / d)^2 with the second proportion
// l = p - d when p > 0.5, else p + d. A tolerance at or above p shows
// "Tolerance value exceeds proportion value." and gives 1 without publishing.
double ProportionDifferenceSampleSize(bool oneTailed,
                                      double alpha,
                                      double beta,
                                      double proportion,
                                      double tolerance,
                                      EngineListener* listener = nullptr);

} // namespace tallymere
