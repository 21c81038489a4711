// The error a float field raises when its text is not a real number.
#include "widgets/conversion_error.h"

namespace tallymere {

namespace {

QString MessageFor(const QString& text) {
    return QLatin1Char('\'') + text + QStringLiteral("' is not a valid floating point value");
}

} // namespace

ConversionError::ConversionError(const QString& text)
    : std::runtime_error(MessageFor(text).toStdString()), text_(text), message_(MessageFor(text)) {}

} // namespace tallymere
