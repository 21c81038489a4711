// A batch's header: the columns it names, and which result columns its rows need.
#pragma once

#include "cli/csv.h"
#include "cli/method_choice.h"
#include "cli/scenario.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tallymere::cli {

struct BatchColumn {
    std::string Name;             // as the header gives it, blanks around it dropped
    std::optional<InputId> Input; // else one of the methods' columns
    MethodInputId Method = MethodInputId::Method;
};

// Which result columns the rows need: the program's plain sizes alone; the methods' columns
// (named in the header, or a choice other than the plain sizes on the command line); and
// the survey options' too.
enum class BatchLayout : std::uint8_t { Plain, Methods, Survey };

struct BatchHeader {
    std::vector<BatchColumn> Columns;
    BatchLayout Layout = BatchLayout::Plain;
};

// Reads the header record (known to be well formed): the input and method names, blanks and
// tabs around them allowed, in any order and any subset. Or why it cannot be used: an unknown
// name (listing the known ones) or a name given twice.
std::variant<BatchHeader, std::string> ReadBatchHeader(const CsvRecord& record,
                                                       const MethodChoice& choice);

} // namespace tallymere::cli
