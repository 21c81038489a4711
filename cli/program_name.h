// The name the command-line program gives itself in messages and its version line.
#pragma once

#include <string_view>

namespace tallymere::cli {

inline constexpr std::string_view kProgramName = "tallymere-cli";

} // namespace tallymere::cli
