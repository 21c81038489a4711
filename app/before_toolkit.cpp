// The calculator's help and version lines, and its one-line message where no display can be reached.
#include "before_toolkit.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstring>
#include <mutex>

#include <unistd.h>

namespace {

// Help and version requests are answered with plain C output, before Qt is needed. The display
// check swaps Qt's message handler for one that queues ordinary messages and turns a fatal one
// into a single line and exit status 1. Its destructor puts the earlier handler back and replays
// the queue in order. The queue and the earlier handler are shared by the whole file, so only one
// check may be alive at a time.
constexpr const char* kHelp =
    "Usage: tallymere [--help | --version]\n"
    "Works out the sample size a survey needs: for a mean or a proportion, of one\n"
    "group or the difference of two, with corrections for small samples, small\n"
    "populations and non-response, in a window of its own.\n"
    "\n"
    "The same calculations run without a window, for scripts and batches, in\n"
    "tallymere-cli, the command installed with it (see tallymere-cli --help).\n"
    "\n"
    "Options:\n"
    "  -h, --help     Displays this help.\n"
    "  -v, --version  Displays version information.\n";

bool Is(const char* argument, const char* shortName, const char* longName) {
    return std::strcmp(argument, shortName) == 0 || std::strcmp(argument, longName) == 0;
}

// The flush brings out a write error that buffering would hide, such as a full disk, so the exit
// status can report it.
int Print(const char* text) {
    return std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
}

struct Held {
    QtMsgType type;
    // A copy, because the context's pointer need not outlive the handler call.
    QByteArray category;
    QString text;
};
std::mutex heldLock;
QList<Held>* held = nullptr;
QtMessageHandler earlierHandler = nullptr;

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        // Only one file descriptor write: nothing else is safe to rely on here.
        static const char line[] =
            "tallymere: no display to show the window on; tallymere-cli works without one\n";
        [[maybe_unused]] const ssize_t n = ::write(2, line, sizeof line - 1);
        ::_exit(1);
    }
    // Qt may call the handler from any thread.
    const std::lock_guard lock(heldLock);
    held->append({type, QByteArray(context.category), text});
}

} // namespace

std::optional<int> AnswerBeforeToolkit(int argc, char* argv[]) {
    // The first match decides: "-v -h" prints the version alone.
    for (int i = 1; i < argc; ++i) {
        if (Is(argv[i], "-h", "--help"))
            return Print(kHelp);
        if (Is(argv[i], "-v", "--version"))
            return Print("tallymere " TALLYMERE_VERSION "\n");
    }
    return std::nullopt;
}

TDisplayCheck::TDisplayCheck() {
    held = new QList<Held>;
    earlierHandler = qInstallMessageHandler(HoldMessage);
}

TDisplayCheck::~TDisplayCheck() {
    // This must come before the replay: with HoldMessage still installed, qt_message_output would
    // call back into it and wait for the lock this thread already holds.
    qInstallMessageHandler(earlierHandler);
    const std::lock_guard lock(heldLock);
    for (const Held& message : std::as_const(*held)) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
    delete held;
    held = nullptr;
}
