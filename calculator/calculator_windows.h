// The calculator window with its report dialog, put together as the program runs them.
#pragma once

#include "calculator/main_form.h"
#include "report/report_dialog.h"

#include <QString>

#include <memory>

class TDialogs;

// The application-wide look the windows are laid out for: group boxes with
// their title in the frame line, and the program's icon.
void ApplyCalculatorStyle();

// Both windows of a run. The report dialog is built when it is first needed
// (the "Report..." button) rather than with the calculator window, so start-up
// does not pay for it; from then on it is the same dialog and keeps its
// settings until the end. While they run, the process ignores SIGPIPE and
// SIGXFSZ, so that a failed write is an error to show, not the end.
class TCalculatorWindows {
  public:
    TCalculatorWindows(TDialogs& dialogs, const QString& programDir);

    TMainForm& MainForm() { return m_mainForm; }
    TfrmReport& Report();

  private:
    TDialogs& m_dialogs;
    TMainForm m_mainForm;
    std::unique_ptr<TfrmReport> m_report; // a child of m_mainForm, destroyed before it
};
