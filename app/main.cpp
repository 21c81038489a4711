// The program entry: the calculator window and its report dialog, then the message loop.
#include "before_toolkit.h"
#include "calculator/calculator_windows.h"
#include "qt_dialogs.h"

#include <QApplication>

#include <fontconfig/fontconfig.h>
#include <malloc.h>

#include <optional>
#include <thread>

int main(int argc, char* argv[]) {
    if (const std::optional<int> answered = AnswerBeforeToolkit(argc, argv))
        return *answered;
    // All threads share one heap: the program computes on one thread, and a
    // heap per helper thread (Qt's, the one below) only adds to its memory.
    mallopt(M_ARENA_MAX, 1);
    // Reading the system's font configuration is the largest single cost
    // before the window can show text, and it needs nothing of Qt: it runs
    // while Qt connects to the display, and Qt's font database finds it done.
    std::jthread fontConfiguration([] { FcInit(); });

    // The calculator takes nothing from its command line, not even Qt's own options.
    int qtArgc = argc > 0 ? 1 : 0;
    std::optional<TDisplayCheck> displayCheck(std::in_place);
    QApplication app(qtArgc, argv);
    displayCheck.reset();
    QApplication::setApplicationName(QStringLiteral("Tallymere"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Tallymere"));
    ApplyCalculatorStyle();
    fontConfiguration.join(); // before the window's first text asks for a face

    TQtDialogs dialogs;
    TCalculatorWindows windows(dialogs, QApplication::applicationDirPath());
    windows.MainForm().show();
    return QApplication::exec();
}
