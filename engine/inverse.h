// The inverse questions of both methods: the tolerance a sample size gives, and its power.
#pragma once

#include "engine/standard_method.h"

#include <optional>

namespace tallymere {

// Both questions run under ExtendedPrecisionGuard, whatever the caller's floating-point setting,
// and throw its PrecisionRefusal where that setting cannot be had.

// The smallest tolerance whose final size is at most sampleSize: the label's number for the
// program's method, every group's size for the standard one (with a ratio other than 1 the
// larger group is the one held to sampleSize). inputs.Tolerance is not read; everything else,
// the switched-on corrections included, is taken as it stands.
//
// The answer is a double d with size(d) <= sampleSize and size(d') > sampleSize for the
// double d' just below it, found on the engine's own chain of steps (exact closed forms only
// seed the search), so feeding d back gives at most sampleSize. A fraction in sampleSize acts
// as its whole part.
//   0        every tolerance above 0 does (the population bounds every size).
//   nullopt  no tolerance does within the formula's reach: for the two proportions the
//            program's tolerances below the proportion, the standard second proportion
//            strictly between 0 and 1; or a sampleSize below 0.
// The program's small-sample correction is not monotone at one place: a base size just above
// 1000.5 passes unchanged while 1000.5 itself becomes 1001, so with a later correction on, a
// slightly smaller tolerance can give a smaller label. The search takes the tolerances with
// base sizes above 1000.5 and those at or below it as two monotone pieces and answers the
// smallest tolerance of either that qualifies. The standard two proportions with a power
// below 50 % (or a one-tailed alpha above 0.5) are not monotone either: sizes can fall, rise
// and fall again as the tolerance grows, so the search first looks along 4096 evenly spaced
// tolerances for the first that qualifies, then narrows down between it and the one before.
// Elsewhere sizes only grow as the tolerance shrinks.
//
// Throws EngineError for inputs the method cannot compute (StandardInputsProblem's sentence
// for the standard method, a correction dividing by zero for the program's) and for a
// sampleSize that is not a number.
std::optional<double> SolveTolerance(SizeMethod method,
                                     const SampleSizeInputs& inputs,
                                     const CorrectionSwitches& switches,
                                     const StandardOptions& options,
                                     double sampleSize);

// The power, 1 - beta, that sampleSize (per group for the standard method, the label's
// number for the program's) gives the comparisons; inputs.Beta is not read.
//
// The base size behind sampleSize is the largest one whose final size is at most
// sampleSize, with the switched-on corrections undone:
//   standard  per group n r for non-response, then c (N - 1) / (N - c) for the population
//             (without bound once c reaches N: power 1), then the continuity correction
//             (n' - (1 + k) / (2 k d))^2 / n', whose root is taken with its sign, negative
//             below (1 + k) / (2 k d), where the power falls on to 0 at n' = 0; with a ratio
//             the larger group is held to sampleSize. Power = Phi(zB) with
//               means        zB = d sqrt(n1 / (1 + 1/k)) / sd - zA
//               proportions  zB = (d sqrt(n1) - zA sqrt((1 + 1/k) pbar (1 - pbar)))
//                                 / sqrt(p1 (1 - p1) + p2 (1 - p2) / k)
//             (the far tail of a two-tailed test is left out, as the size formula does).
//   program   the largest base size whose label is at most sampleSize, found on the
//             engine's own corrections (the cap makes every base do once sampleSize reaches
//             the population: power 1); zB = sqrt(base) d / spread - zA with the program's
//             table zA and spread (sd, or sqrt((1 - p) p l (1 - l))), power = Phi(zB).
//
// Throws EngineError for a single value ("Power applies to the comparison of two groups
// only."), a sampleSize below 0 or not a number, a program tolerance at or above the
// proportion ("Tolerance value exceeds proportion value.") and the inputs the method cannot
// compute, as SolveTolerance.
double SolvePower(SizeMethod method,
                  const SampleSizeInputs& inputs,
                  const CorrectionSwitches& switches,
                  const StandardOptions& options,
                  double sampleSize);

} // namespace tallymere
