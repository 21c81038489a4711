// The float field's text and the engine's number text, with the program's QChar separator.
#pragma once

#include "engine/extended.h"
#include "engine/number_text.h"

#include <QChar>
#include <QString>

#include <optional>

namespace tallymere {

// ParseFloat of text with separator; any separator, not only ASCII ones.
std::optional<Extended> ParseFieldText(const QString& text, QChar separator);

// FormatFloat with separator.
QString
FormatFieldText(Extended value, TNumericType type, int digits, int decimals, QChar separator);

} // namespace tallymere
