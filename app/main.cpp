// The program entry: the calculator window and its report dialog, then the message loop.
#include "calculator/calculator_windows.h"
#include "qt_dialogs.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // The calculator takes nothing from its command line, not even Qt's own options.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Tallymere"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Tallymere"));
    ApplyCalculatorStyle();

    TQtDialogs dialogs;
    TCalculatorWindows windows(dialogs, QApplication::applicationDirPath());
    windows.MainForm().show();
    return QApplication::exec();
}
