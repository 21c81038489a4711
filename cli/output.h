// The three forms of a single result: the label's number, a JSON object, a CSV row.
#pragma once

#include "cli/calculation.h"

#include <string>
#include <string_view>

namespace tallymere::cli {

enum class OutputFormat : std::uint8_t { Text, Json, Csv };

// Appends value with 17 significant digits, shortest form (trailing zeros dropped), locale
// free: 96.040000000000006, 117, 1.96. Enough digits to read the same double back.
void AppendDouble17(std::string& out, double value);

// The text for stdout, ending in a line break:
// Text: the label's number alone.
// Json: {"sample_size":116,"base_size":...,"critical_value":...,"spread":...,"tolerance":...,
//        "steps":[{"name":"small-sample","size":117},...]}; figures the engine did not
//        publish are null.
// Csv:  a header and one row, the steps as name=size separated by ";".
std::string FormatCalculation(const Calculation& calculation, OutputFormat format);

} // namespace tallymere::cli
