// Prints a table row by its name, so test listings show names instead of bytes.
#pragma once

#include <ostream>

namespace tallymere::test {

template <typename Case>
requires requires(const Case& c) {
    c.name;
}
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

} // namespace tallymere::test
