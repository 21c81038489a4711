// Starts the calculator window and its hidden report dialog, quits once shown: start-up timing.
#include "calculator/calculator_windows.h"
#include "fake_dialogs.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    ApplyCalculatorStyle();
    FakeDialogs dialogs;
    // Both windows, as the program creates them, so their cost is part of the time.
    TCalculatorWindows windows(dialogs, QApplication::applicationDirPath());
    windows.MainForm().show();
    QTimer::singleShot(0, &app, &QApplication::quit); // runs after the first paint is queued
    return QApplication::exec();
}
