// What the engine tells its user: modal messages and the three diagnostic values.
#pragma once

#include <string_view>

namespace tallymere {

// Implemented by the window (and by tools that want the figures). The engine
// calls it synchronously; a message must have been dealt with when the call
// returns. A null listener means nobody is told.
class EngineListener {
  public:
    virtual ~EngineListener() = default;

    // "Incorrect line definition", "Tolerance value exceeds proportion value."
    virtual void ShowMessage(std::string_view message) = 0;

    // The spread, critical value and tolerance that the last base size used.
    virtual void PublishDiagnostics(double spread, double z, double tolerance) = 0;
};

} // namespace tallymere
