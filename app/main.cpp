// The program entry: the calculator window and its report dialog, then the message loop.
#include "calculator/main_form.h"
#include "qt_dialogs.h"
#include "report/report_dialog.h"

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
    // Hidden until "Report..."; it keeps its settings for the whole run.
    TfrmReport frmReport(
        dialogs,
        [&mainForm] { return mainForm.ReportValues(); },
        [&mainForm](QWidget* owner, const QString& path) { mainForm.OpenWebPage(owner, path); },
        &mainForm);
    mainForm.SetReportDialog(&frmReport);
    mainForm.show();
    return QApplication::exec();
}
