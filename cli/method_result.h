// One computation by either method, or one inverse question, and its forms for stdout.
#pragma once

#include "cli/calculation.h"
#include "cli/method_choice.h"
#include "cli/output.h"
#include "cli/result_columns.h"

#include <optional>
#include <string>
#include <vector>

namespace tallymere::cli {

struct MethodResult {
    SizeMethod Method = SizeMethod::Program;
    SolveFor Solve = SolveFor::None;
    GroupSizes Sizes;             // without a solve
    std::int64_t SampleSize = 0;  // with a solve: the size asked about
    std::optional<double> Answer; // with a solve: the tolerance or power; empty if none
    // With a survey option: what was used, which the results then carry.
    bool Survey = false;
    MeanTest Test = MeanTest::Z;
    double DesignEffect = 1;
    double ClusterSize = 0; // 0: not counted in clusters
    // Switches the user turned on that the method ignores (IgnoredInputNotes).
    std::vector<std::string> Notes;
};

// Computes what choice asks of scenario. The program's messages go to onMessage; throws
// EngineError where the engine does (inputs the standard method cannot compute).
MethodResult ComputeMethod(const Scenario& scenario,
                           const MethodChoice& choice,
                           const MessageHandler& onMessage);

// Why a solve has no answer: "no tolerance gives 5 or fewer per group".
std::string NoAnswerText(const MethodResult& result);

// The text for stdout, ending in a line break; a solve must have its answer.
// Text: "385", "388 + 388 = 776", or the answer with 10 significant digits; clustered sizes
//       add their clusters: "560 (56 clusters of 10)". The two proportions add a second
//       line, "group 1: proportion 0.5, group 2: proportion 0.6". Notes are not printed.
// Json: {"method":"standard","sample_size":776,"group_sizes":[388,388],"base_sizes":[...]},
//       with "group_proportions":[0.5,0.6] for the two proportions
//       {"method":"standard","solve":"tolerance","sample_size":400,"tolerance":0.0489...}
//       with a survey option also "test":"t","design_effect":1.45,"clusters":[56] (null when
//       not clustered); "notes":["..."] at the end when there are notes.
// Csv:  a header and a row of the same; with a survey option also test, design_effect and
//       the groups' clusters; group1_proportion and group2_proportion at the end for the two
//       proportions; a note column last when there are notes, joined by "; ".
std::string FormatMethodResult(const MethodResult& result, OutputFormat format);

// Fills the cells that result has: method, sample_size, each group's size and base, the answer
// of a solve (in tolerance and solved_tolerance, or power), the proportions, test,
// design_effect and the clusters where they were counted, into cleared cells; the others stay
// empty.
void FillResultCells(const MethodResult& result, ResultCells& cells);

// A whole size as the window writes it, whatever its magnitude.
void AppendWhole(std::string& out, double whole);

// The groups' total, summed exactly however large the groups.
void AppendTotal(std::string& out, const GroupSizes& sizes);

} // namespace tallymere::cli
