// The program entry: the calculator window, then the message loop.
#include "calculator/main_form.h"
#include "qt_dialogs.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // The calculator takes nothing from its command line, not even Qt's own options.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Tallymere"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Tallymere"));
    // Group boxes with their title in the frame line, as the window is laid out for.
    QApplication::setStyle(QStringLiteral("Windows"));

    TQtDialogs dialogs;
    TMainForm mainForm(dialogs, QApplication::applicationDirPath());
    mainForm.show();
    return QApplication::exec();
}
