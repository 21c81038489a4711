// The program's two windows as a run puts them together: "Report..." shows one report dialog, kept
// between uses; a pipe whose reader goes away is a failed write, not the end of the session.
#include "calculator/calculator_windows.h"

#include "fake_dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Presses "Report..." and, while its modal dialog is up, runs whileShown on
// it and cancels it. Returns the dialog that was shown, or null.
QDialog* ClickReport(TMainForm& form, const std::function<void(QDialog&)>& whileShown) {
    QDialog* shown = nullptr;
    QTimer::singleShot(0, &form, [&] {
        shown = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (shown) {
            whileShown(*shown);
            shown->reject();
        }
    });
    form.findChild<QToolButton*>(QStringLiteral("spbReport"))->click();
    return shown;
}

} // namespace

class CalculatorWindowsTest : public QObject {
    Q_OBJECT

  private slots:
    void reportButtonShowsOneDialogKeptBetweenUses() {
        FakeDialogs dialogs;
        TCalculatorWindows windows(dialogs, QStringLiteral(TALLYMERE_RESOURCES_DIR));
        TMainForm& form = windows.MainForm();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        QDialog* first = ClickReport(form, [](QDialog& dialog) {
            auto* title = dialog.findChild<QLineEdit*>(QStringLiteral("edtTitle"));
            QVERIFY(title);
            title->selectAll();
            QTest::keyClicks(title, QStringLiteral("Survey of 2026"));
        });
        QVERIFY(first);
        QCOMPARE(first, static_cast<QDialog*>(&windows.Report()));
        QCOMPARE(first->parentWidget(), &form);
        QVERIFY(!first->isVisible());

        QString titleAtSecondUse;
        QDialog* second = ClickReport(form, [&](QDialog& dialog) {
            titleAtSecondUse = dialog.findChild<QLineEdit*>(QStringLiteral("edtTitle"))->text();
        });
        QCOMPARE(second, first);
        QCOMPARE(titleAtSecondUse, QStringLiteral("Survey of 2026"));
    }

    // The report goes to a named pipe whose reader takes a little and leaves: the write fails
    // in the error box and the dialog stays open, where the signal would have ended the program.
    void pipeWhoseReaderLeaves() {
        FakeDialogs dialogs;
        TCalculatorWindows windows(dialogs, QStringLiteral(TALLYMERE_RESOURCES_DIR));
        windows.MainForm().show();
        TfrmReport& report = windows.Report();
        report.open();
        QVERIFY(QTest::qWaitForWindowActive(&report));
        // A page longer than the pipe holds, so the write is still going when the reader leaves.
        auto* title = report.findChild<QLineEdit*>(QStringLiteral("edtTitle"));
        title->setFocus();
        title->selectAll();
        QApplication::clipboard()->setText(QString(20000, QLatin1Char('t')));
        QTest::keyClick(title, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(title->text().size(), 20000);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pipe"));
        const QByteArray native = QFile::encodeName(path);
        QCOMPARE(::mkfifo(native.constData(), 0600), 0);
        const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(fd >= 0);
        QVERIFY(::fcntl(fd, F_SETPIPE_SZ, 4096) >= 0);
        std::thread reader([fd] {
            pollfd wait{fd, POLLIN, 0};
            char start[100];
            if (::poll(&wait, 1, 20000) > 0)
                [[maybe_unused]] const ssize_t n = ::read(fd, start, sizeof start);
            ::close(fd);
        });
        dialogs.fileAnswers.push_back(path);
        report.findChild<QToolButton*>(QStringLiteral("spbOK"))->click();
        reader.join();

        QCOMPARE(dialogs.BoxTexts(), QStringList{QStringLiteral("Cannot create file ") + path + "."});
        QVERIFY(report.isVisible());
    }
};

QTEST_MAIN(CalculatorWindowsTest)
#include "calculator_windows_test.moc"
