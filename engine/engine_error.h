// The error that ends a computation; its message is shown to the user as it stands.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace tallymere {

class EngineError : public std::runtime_error {
  public:
    explicit EngineError(std::string message)
        : std::runtime_error(message), message_(std::move(message)) {}

    // The whole message with its length; what() would stop at a NUL character.
    const std::string& Message() const { return message_; }

  private:
    std::string message_;
};

} // namespace tallymere
