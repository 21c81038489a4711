// Conversion of a spin field's text to a 32-bit whole number.
#pragma once

#include <QStringView>

#include <cstdint>
#include <optional>

namespace tallymere {

// Leading spaces, an optional sign, then decimal digits, or hexadecimal ones
// after "$", "x", "X", "0x" or "0X"; nothing after the digits. Nothing for
// any other text or a number outside the 32-bit signed range.
std::optional<std::int32_t> ParseWholeNumber(QStringView text);

} // namespace tallymere
