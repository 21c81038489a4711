// The calculator window with its report dialog, put together as the program runs them.
#pragma once

#include "calculator/main_form.h"
#include "report/report_dialog.h"

#include <QString>

class TDialogs;

// The application-wide look the windows are laid out for: group boxes with
// their title in the frame line.
void ApplyCalculatorStyle();

// Both windows of a run: the report dialog is created hidden right after
// the calculator window and keeps its settings until the end.
class TCalculatorWindows {
  public:
    TCalculatorWindows(TDialogs& dialogs, const QString& programDir);

    TMainForm& MainForm() { return m_mainForm; }
    TfrmReport& Report() { return m_report; }

  private:
    TMainForm m_mainForm;
    TfrmReport m_report; // a child of m_mainForm, destroyed before it
};
