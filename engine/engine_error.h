// The error that ends a computation; its message is shown to the user as it stands.
#pragma once

#include <stdexcept>

namespace tallymere {

class EngineError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

} // namespace tallymere
