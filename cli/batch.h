// Many scenarios from a CSV stream, one result row each, without holding the rows.
#pragma once

#include "cli/method_choice.h"
#include "cli/output.h"
#include "cli/scenario.h"
#include "cli/streams.h"

namespace tallymere::cli {

// Reads a header of input names (the option names without dashes, blanks around them
// allowed, in any order and any subset) and one scenario per record; an empty cell or a missing
// column takes the value from defaults. Writes one row per record that is not blank.
//
// CSV (format Csv, or Text): the input columns as given, then sample_size, base_size, error and
// warning (the engine's messages, such as a tolerance that reaches the proportion, and the
// switches a row turned on that its method ignores); a record with a bad value (or longer than
// the CSV reader's limit) gets its reason in error and no numbers, and the others go on. The
// columns method, ratio, continuity-correction, solve and sample-size (or a choice other than
// the program's plain sizes from the command line) add the result columns group1_size,
// group2_size, solved_tolerance and power: sample_size is then the total of the groups, or the
// size a solve asked about, and base_size the program's base size; the survey options add
// test, design_effect, group1_clusters and group2_clusters.
// JSON Lines (format Json): no header; a row that computes is the object the single run prints
// with --format json for the row's options, with "warnings":[...] at its end when the row has
// warnings; a row that fails is {"line":N,"error":"..."} (N the line its record begins on).
//
// Engine messages and failures of the whole run go to messages. Returns 0; 2 when the header is
// unusable or any record failed; 1 when reading or writing failed.
int RunBatch(ByteSource& input,
             TextSink& output,
             TextSink& messages,
             const Scenario& defaults,
             const MethodChoice& choice = {},
             OutputFormat format = OutputFormat::Csv);

} // namespace tallymere::cli
