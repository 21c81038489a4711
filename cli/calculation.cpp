// Runs DetermineSampleSize with a listener that keeps the figures and passes messages on.
#include "cli/calculation.h"

#include "engine/engine_listener.h"

namespace tallymere::cli {
namespace {

class CollectingListener : public EngineListener {
  public:
    CollectingListener(const MessageHandler& onMessage, std::optional<Diagnostics>& figures)
        : onMessage_(onMessage), figures_(figures) {}

    void ShowMessage(std::string_view message) override {
        if (onMessage_)
            onMessage_(message);
    }
    void PublishDiagnostics(double spread, double z, double tolerance) override {
        figures_ = Diagnostics{spread, z, tolerance};
    }

  private:
    const MessageHandler& onMessage_;
    std::optional<Diagnostics>& figures_;
};

} // namespace

Calculation Calculate(const Scenario& scenario, const MessageHandler& onMessage) {
    const EngineCall call = ToEngineCall(scenario);
    Calculation result;
    CollectingListener listener(onMessage, result.Figures);
    // Ready is set, so the engine always returns the label's text.
    result.Shown =
        DetermineSampleSize(call.Inputs, call.Switches, result.SampleSize, &listener, &result.Trace)
            .value_or(std::string());
    return result;
}

} // namespace tallymere::cli
