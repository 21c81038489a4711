// TMainForm: example texts, help pages, web links and opening targets.
#include "calculator/main_form.h"

#include "calculator/open_target.h"
#include "ui_main_form.h"
#include "widgets/dialogs.h"

#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>

#include <stdexcept>

// Shows the example text for the current analysis type and opens help pages and web links.
// DetermineExample picks the file name and LoadExample fills the memo, throwing when the file
// exists but cannot be read, so callers need a guard such as the one at start-up. The help and
// link handlers build a target for OpenWebPage, which turns a failure code into a message box.
// Names are joined straight onto m_programDir, so it must end with a separator.
void TMainForm::LoadExample(QPlainTextEdit* ExampleMemo, const QString& ExampleFileName) {
    // Cleared before anything can throw, so a failed load leaves the memo empty instead of showing
    // another type's example.
    ExampleMemo->clear();
    const QString path = m_programDir + ExampleFileName;
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        ExampleMemo->setPlainText(QStringLiteral("File ") + ExampleFileName +
                                  QStringLiteral(" not found in application directory."));
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot open file \"%1\". %2")
                                     .arg(path, file.errorString())
                                     .toStdString());
    const QByteArray bytes = file.readAll();
    // A read that fails after the open gives what it got so far: the whole
    // text or the error, never a part of it.
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error(QStringLiteral("Cannot read file \"%1\". %2")
                                     .arg(path, file.errorString())
                                     .toStdString());
    QString text = QString::fromLocal8Bit(bytes);
    // The file is not opened in text mode, so CRLF pairs can reach this point. Just one closing
    // line break is dropped below: "a\r\n\r\n" ends as "a\n".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    ExampleMemo->setPlainText(text);
}

void TMainForm::DetermineExample() {
    static const char* const names[] = {
        "example1.txt", "example2.txt", "example3.txt", "example4.txt"};
    const int type = m_state.AnalysisType;
    // The type indexes names; outside 0 to 3 the memo keeps its text.
    if (type < 0 || type > 3)
        return;
    LoadExample(ui->mmoExample, QString::fromLatin1(names[type]));
}

void TMainForm::OpenWebPage(QWidget* Owner, const QString& Target) {
    const int code = OpenTarget(m_dialogs, Target);
    // OpenTarget answers 42 on success. Its 5 and 31 have no case below and show as "Error Nr: 5
    // in ShellExecute".
    if (code > 32)
        return;
    QString text;
    QString title = QStringLiteral("Error opening webpage");
    switch (code) {
    case 0:
        text = QStringLiteral("Error w71: Out of Memory");
        break;
    case 2:
        text = QStringLiteral("Error w72: File not found");
        break;
    case 3:
        text = QStringLiteral("Error w73: Directory not");
        break;
    case 11:
        text = QStringLiteral("Error w74: Wrong format in EXE");
        break;
    default:
        text = QStringLiteral("Error Nr: %1 in ShellExecute").arg(code);
        title = QStringLiteral("Error Opening Webpage");
        break;
    }
    m_dialogs.Message(Owner, title, text, TDialogs::Icon::None);
}

void TMainForm::OpenHelpPage(const QString& page) {
    OpenWebPage(this, m_programDir + QStringLiteral("quickhelp/") + page);
}

void TMainForm::Label1Click() {
    OpenWebPage(this, MakerSiteUrl() + QStringLiteral("?tlm"));
}

void TMainForm::Label2Click() {
    OpenWebPage(this, MakerSiteUrl() + QStringLiteral("/tlm/?tlm"));
}
