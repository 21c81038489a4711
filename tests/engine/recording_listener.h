// An engine listener that records what it is told, for the engine tests.
#pragma once

#include "engine/engine_listener.h"

#include <string>
#include <vector>

struct RecordingListener : tallymere::EngineListener {
    std::vector<std::string> messages;
    struct Diagnostics {
        double spread, z, tolerance;
    };
    std::vector<Diagnostics> diagnostics;

    void ShowMessage(std::string_view message) override { messages.emplace_back(message); }
    void PublishDiagnostics(double spread, double z, double tolerance) override {
        diagnostics.push_back({spread, z, tolerance});
    }
};
