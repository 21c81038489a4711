// The program's two windows as a run puts them together: "Report..." shows one report dialog, kept
// between uses.
#include "calculator/calculator_windows.h"

#include "fake_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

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
};

QTEST_MAIN(CalculatorWindowsTest)
#include "calculator_windows_test.moc"
