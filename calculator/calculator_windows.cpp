// Creates the program's two windows and ties the report dialog to the calculator window.
#include "calculator/calculator_windows.h"

#include <QApplication>

void ApplyCalculatorStyle() {
    QApplication::setStyle(QStringLiteral("Windows"));
}

TCalculatorWindows::TCalculatorWindows(TDialogs& dialogs, const QString& programDir)
    : m_mainForm(dialogs, programDir),
      m_report(
          dialogs,
          [this] { return m_mainForm.ReportValues(); },
          [this](QWidget* owner, const QString& path) { m_mainForm.OpenWebPage(owner, path); },
          &m_mainForm) {
    m_mainForm.SetReportDialog(&m_report);
}
