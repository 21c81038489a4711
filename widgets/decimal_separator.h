// The program's one decimal separator, read by the fields' parsing, formatting and key filters.
#pragma once

#include <QChar>

namespace tallymere {

// The separator set by SetDecimalSeparator; until then the first character of
// the default locale's decimal point, looked up afresh at every call.
QChar DecimalSeparator();

// Fixes the separator for the rest of the run, whatever the locale does.
void SetDecimalSeparator(QChar separator);

// Back to following the locale; for tests, which share one process.
void ResetDecimalSeparator();

} // namespace tallymere
