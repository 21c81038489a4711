// Creates the program's two windows and ties the report dialog to the calculator window.
#include "calculator/calculator_windows.h"

#include <QApplication>
#include <QIcon>

#include <csignal>

void ApplyCalculatorStyle() {
    QApplication::setStyle(QStringLiteral("Windows"));
    // Every window without an icon of its own, Explore's and the message boxes too.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/org.example.Tallymere.png")));
}

TCalculatorWindows::TCalculatorWindows(TDialogs& dialogs, const QString& programDir)
    : m_dialogs(dialogs), m_mainForm(dialogs, programDir) {
    // A write to a pipe whose reader went away, or past a file-size limit,
    // fails and is reported in the error box; by default either signal would
    // end the whole session instead.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    m_mainForm.SetReportDialogMaker([this]() -> QDialog* { return &Report(); });
}

TfrmReport& TCalculatorWindows::Report() {
    if (!m_report)
        m_report = std::make_unique<TfrmReport>(
            m_dialogs,
            [this] { return m_mainForm.ReportValues(); },
            [this](QWidget* owner, const QString& path) { m_mainForm.OpenWebPage(owner, path); },
            &m_mainForm);
    return *m_report;
}
