// The output file and the signal handlers that keep an interrupted run from leaving a piece of it.
#include "cli/output_file.h"

#include <array>
#include <csignal>
#include <cstring>

#include <unistd.h>

namespace tallymere::cli {
namespace {

// Linux usually makes the temporary file without a name, and the kernel
// drops it with the process. Where the file system cannot, it has a name,
// which the handler removes before the signal ends the process as it would
// have: with the signal's own status.
constexpr std::array kEndingSignals = {SIGINT, SIGTERM, SIGHUP};

char leftoverName[4096];
volatile std::sig_atomic_t leftoverArmed = 0;
struct sigaction earlierActions[kEndingSignals.size()];

extern "C" void RemoveLeftoverAndEnd(int signal) {
    if (leftoverArmed)
        ::unlink(leftoverName);
    // SA_RESETHAND restored the default action; it ends the process once this returns.
    ::raise(signal);
}

bool Arm(const QByteArray& name) {
    if (name.isEmpty() || name.size() >= qsizetype(sizeof leftoverName))
        return false;
    std::memcpy(leftoverName, name.constData(), std::size_t(name.size()) + 1);
    leftoverArmed = 1;
    struct sigaction action {};
    action.sa_handler = RemoveLeftoverAndEnd;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
        ::sigaction(kEndingSignals[i], nullptr, &earlierActions[i]);
        // A signal the caller ignores (nohup) stays ignored.
        if (earlierActions[i].sa_handler != SIG_IGN)
            ::sigaction(kEndingSignals[i], &action, nullptr);
    }
    return true;
}

void Disarm() {
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
        ::sigaction(kEndingSignals[i], &earlierActions[i], nullptr);
    leftoverArmed = 0;
}

} // namespace

WholeFileSink::WholeFileSink(const QString& path) : writer_(path) {}

WholeFileSink::~WholeFileSink() {
    writer_.Abort();
    StopGuarding();
}

bool WholeFileSink::Open() {
    if (!writer_.Open())
        return false;
    guarding_ = Arm(writer_.LeftoverName());
    return true;
}

bool WholeFileSink::Write(std::string_view text) {
    return writer_.Write(QByteArrayView(text.data(), qsizetype(text.size())));
}

bool WholeFileSink::Flush() {
    return writer_.ErrorString().isEmpty();
}

bool WholeFileSink::Finish() {
    const bool committed = writer_.Commit();
    StopGuarding();
    return committed;
}

void WholeFileSink::StopGuarding() {
    if (guarding_)
        Disarm();
    guarding_ = false;
}

} // namespace tallymere::cli
