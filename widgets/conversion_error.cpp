// The error a float field raises when its text is not a real number.
#include "widgets/conversion_error.h"

namespace tallymere {

ConversionError::ConversionError(const QString& text)
    : std::runtime_error("'" + text.toStdString() + "' is not a valid floating point value"),
      text_(text) {}

} // namespace tallymere
