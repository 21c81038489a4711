// The error a float field raises when its text is not a real number.
#pragma once

#include <QString>

#include <stdexcept>

namespace tallymere {

// Carries the user-facing message "'<text>' is not a valid floating point
// value"; the window's guard shows it. The text may hold any character,
// NUL included, so the message is read through Message(), never what().
class ConversionError : public std::runtime_error {
  public:
    explicit ConversionError(const QString& text);

    // The text that failed to convert.
    const QString& Text() const { return text_; }
    // The whole message, with its length.
    const QString& Message() const { return message_; }

  private:
    QString text_;
    QString message_;
};

} // namespace tallymere
