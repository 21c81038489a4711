// Starts the calculator window and its hidden report dialog, quits once shown: start-up timing.
#include "calculator/main_form.h"
#include "fake_dialogs.h"
#include "report/report_dialog.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Windows")); // as the program does
    FakeDialogs dialogs;
    TMainForm form(dialogs, QApplication::applicationDirPath());
    // Created at start as the program does, so its cost is part of the time.
    TfrmReport report(
        dialogs,
        [&form] { return form.ReportValues(); },
        [&form](QWidget* owner, const QString& path) { form.OpenWebPage(owner, path); },
        &form);
    form.SetReportDialog(&report);
    form.show();
    QTimer::singleShot(0, &app, &QApplication::quit); // runs after the first paint is queued
    return QApplication::exec();
}
