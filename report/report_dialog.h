// TfrmReport: the report dialog, which writes the HTML report and can open it.
#pragma once

#include "report/report_page.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class QKeyEvent;
class TDialogs;
namespace Ui {
class TfrmReport;
}

// Created once, hidden, and shown any number of times: every box, the check
// box and each file dialog's last file and filter stay as the user left them.
// The dialog knows the calculator window only through the two functions it
// is handed.
class TfrmReport : public QDialog {
    Q_OBJECT

  public:
    // The calculator window's part of the report, read from its controls at
    // this moment; throws a float field's conversion error for a text that
    // is not a number.
    using InputsReader = std::function<tallymere::ReportInputs()>;
    // Opens a written page (a full path); owner owns any error box.
    using PageOpener = std::function<void(QWidget* owner, const QString& path)>;

    TfrmReport(TDialogs& dialogs,
               InputsReader readInputs,
               PageOpener openPage,
               QWidget* parent = nullptr);
    ~TfrmReport() override;

    // Asks for the target file, writes the report there, closes the dialog
    // and, when asked to, opens the report. A failure leaves the dialog open.
    void spbOKClick();
    void spbCancelClick();
    // Choose the stylesheet and the picture the report links.
    void SpeedButton1Click();
    void SpeedButton2Click();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    template <typename Handler> void Guarded(Handler&& handler);
    void WriteReport(const QString& path);

    std::unique_ptr<Ui::TfrmReport> ui;
    TDialogs& m_dialogs;
    InputsReader m_readInputs;
    PageOpener m_openPage;
    QString m_pictureFilter; // built at the first use of the picture dialog
    // What each file dialog starts at next time: its last accepted file and filter.
    QString m_exportFile;
    QString m_exportFilter;
    QString m_cssFile;
    QString m_cssFilter;
    QString m_imageFile;
    QString m_imageFilter;
};
