// Starts the real calculator window and quits once it is shown: for timing process start to window.
#include "calculator/main_form.h"
#include "fake_dialogs.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Windows")); // as the program does
    FakeDialogs dialogs;
    TMainForm form(dialogs, QApplication::applicationDirPath());
    form.show();
    QTimer::singleShot(0, &app, &QApplication::quit); // runs after the first paint is queued
    return QApplication::exec();
}
