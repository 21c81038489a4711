// Many scenarios from a CSV stream, one result row each, without holding the rows.
#pragma once

#include "cli/method_choice.h"
#include "cli/scenario.h"
#include "cli/streams.h"

namespace tallymere::cli {

// Reads a header of input names (the option names without dashes, blanks around them
// allowed, in any order and any subset) and one scenario per record; an empty cell or a missing
// column takes the value from defaults. Writes the input columns as given, then sample_size,
// base_size, error and warning (the engine's messages, such as a tolerance that reaches the
// proportion, and the switches a row turned on that its method ignores); a record with a bad value (or longer than the CSV reader's limit) gets its
// reason in error and no numbers, and the others go on. Engine messages and failures of the whole
// run go to messages. Returns 0; 2 when the header is unusable or any record failed; 1 when reading
// or writing failed. The columns method, ratio, continuity-correction, solve and sample-size (or a
// choice other than the program's plain sizes from the command line) add the result columns
// group1_size, group2_size, solved_tolerance and power: sample_size is then the total of the
// groups, or the size a solve asked about, and base_size the program's base size.
int RunBatch(ByteSource& input,
             TextSink& output,
             TextSink& messages,
             const Scenario& defaults,
             const MethodChoice& choice = {});

} // namespace tallymere::cli
