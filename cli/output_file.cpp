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
// have: with the signal's own status. Every signal whose default action ends
// the process is caught (SIGKILL cannot be), the real-time ones too.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT,
                                  SIGBUS,  SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGPIPE,
                                  SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM,
                                  SIGPROF, SIGIO,   SIGPWR,    SIGSYS};

char leftoverName[4096];
volatile std::sig_atomic_t leftoverArmed = 0;
struct sigaction earlierActions[NSIG];
bool caught[NSIG];

extern "C" void RemoveLeftoverAndEnd(int signal) {
    if (leftoverArmed)
        ::unlink(leftoverName);
    // SA_RESETHAND restored the default action; the signal, blocked while this
    // runs, ends the process once it returns (a fault, by happening again).
    ::raise(signal);
}

template <typename Each> void ForEachEndingSignal(Each&& each) {
    for (const int s : kEndingSignals)
        each(s);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s)
        each(s);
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
    ForEachEndingSignal([&action](int s) {
        caught[s] = false;
        if (::sigaction(s, nullptr, &earlierActions[s]) != 0)
            return;
        // A signal the caller ignores (nohup) stays ignored, and one the
        // program handles itself (SIGXFSZ, turned into a failed write) stays
        // handled: neither ends the process.
        if (earlierActions[s].sa_handler != SIG_DFL || (earlierActions[s].sa_flags & SA_SIGINFO))
            return;
        caught[s] = ::sigaction(s, &action, nullptr) == 0;
    });
    return true;
}

void Disarm() {
    ForEachEndingSignal([](int s) {
        if (caught[s])
            ::sigaction(s, &earlierActions[s], nullptr);
        caught[s] = false;
    });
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
