// The error a float field raises when its text is not a real number.
#pragma once

#include <QString>

#include <stdexcept>

namespace tallymere {

// Carries the user-facing message "'<text>' is not a valid floating point
// value"; the window's guard shows it.
class ConversionError : public std::runtime_error {
  public:
    explicit ConversionError(const QString& text);

    // The text that failed to convert.
    const QString& Text() const { return text_; }

  private:
    QString text_;
};

} // namespace tallymere
