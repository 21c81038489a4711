// The whole of one tallymere-cli invocation, with its streams handed in.
#pragma once

#include "cli/streams.h"

#include <QStringList>

namespace tallymere::cli {

// Parses arguments (the program name first), then computes one scenario or a batch.
// Exit status: 0 success; 2 a bad option, a bad batch header or a failed batch record;
// 1 a file that cannot be read, a report that cannot be created or a result that cannot be
// written.
int RunCli(const QStringList& arguments, TextSink& out, TextSink& err);

} // namespace tallymere::cli
