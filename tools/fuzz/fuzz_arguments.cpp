// Fuzzer: the argument parser on arguments split at NUL bytes, and the escaping of what it says.
#include "cli/command_line.h"
#include "cli/messages.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace tallymere::cli;

namespace {

// Nothing a terminal acts on: valid UTF-8 without C0 controls (but the line breaks that end
// messages, where allowed), DEL or C1 controls.
void CheckShown(std::string_view shown, bool lineBreaks) {
    const QString decoded = QString::fromUtf8(shown.data(), qsizetype(shown.size()));
    if (decoded.toUtf8() != QByteArray(shown.data(), qsizetype(shown.size())))
        std::abort();
    for (const QChar c : decoded) {
        if (c == QLatin1Char('\n') && lineBreaks)
            continue;
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0) ||
            c.unicode() == 0x202E)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The parser's help names the program through the application object.
    static QCoreApplication app(*argc, *argv);
    QCoreApplication::setApplicationName(QStringLiteral("tallymere-cli"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    CheckShown(EscapeControls(input), false);

    QStringList arguments{QStringLiteral("tallymere-cli")};
    std::size_t start = 0;
    while (start <= input.size()) {
        const std::size_t end = std::min(input.find('\0', start), input.size());
        const std::string_view piece = input.substr(start, end - start);
        arguments << QString::fromUtf8(piece.data(), qsizetype(piece.size()));
        start = end + 1;
    }
    const CommandLine command = ParseCommandLine(arguments);
    if (command.What == CommandLine::Action::Fail) {
        // Every refusal says why, one escaped line at a time.
        if (command.Text.empty() || command.Text.back() != '\n')
            std::abort();
        CheckShown(command.Text, true);
    }
    return 0;
}
