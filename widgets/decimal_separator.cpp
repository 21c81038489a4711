// The program's one decimal separator, read by the fields' parsing, formatting and key filters.
#include "widgets/decimal_separator.h"

#include <QLocale>

#include <optional>

namespace tallymere {

namespace {
// GUI thread only, like every widget that reads it.
std::optional<QChar> fixedSeparator;
} // namespace

QChar DecimalSeparator() {
    if (fixedSeparator)
        return *fixedSeparator;
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QChar(u'.') : point.front();
}

void SetDecimalSeparator(QChar separator) {
    fixedSeparator = separator;
}

void ResetDecimalSeparator() {
    fixedSeparator.reset();
}

} // namespace tallymere
