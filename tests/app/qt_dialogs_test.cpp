// Qt's dialogs behind the seam: any name is taken, the save dialog adds the default suffix, and a
// question is answered No unless Yes is chosen.
#include "app/qt_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

// Each dialog blocks in an event loop of its own until it is closed, so a test starts a timer
// first and lets its ticks press the keys from inside that loop. QtTest calls question and
// typedName once for each row of their _data functions.
class QtDialogsTest : public QObject {
    Q_OBJECT

  private slots:
    void typedName_data();
    void typedName();
    void question_data();
    void question();
};

void QtDialogsTest::question_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("yes");
    QTest::newRow("enter_is_no") << int(Qt::Key_Return) << false;
    QTest::newRow("escape_is_no") << int(Qt::Key_Escape) << false;
    QTest::newRow("y_is_yes") << int(Qt::Key_Y) << true;
}

// The real box with its text and title; only a deliberate Yes replaces anything.
void QtDialogsTest::question() {
    QFETCH(int, key);
    QFETCH(bool, yes);
    QString shownText;
    QString shownTitle;
    QTimer driver;
    driver.setInterval(10);
    connect(&driver, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Ticks come every 10 ms until the box is up. The stored text then marks that the key was
        // sent, which works because the question is not empty.
        if (!box || !shownText.isEmpty())
            return;
        shownText = box->text();
        shownTitle = box->windowTitle();
        QTest::keyClick(box, Qt::Key(key));
        // A key that does not close the box would leave Question waiting, so the box is ended
        // after 200 ms. With box as the context, the call is dropped if the box is gone by then.
        QTimer::singleShot(200, box, [box] { box->done(QMessageBox::Cancel); });
    });
    driver.start();
    TQtDialogs dialogs;
    const bool answer =
        dialogs.Question(nullptr, QStringLiteral("Save data"), QStringLiteral("Replace it?"));
    driver.stop();
    QCOMPARE(shownText, QStringLiteral("Replace it?"));
    QCOMPARE(shownTitle, QStringLiteral("Save data"));
    QCOMPARE(answer, yes);
}

void QtDialogsTest::typedName_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("exists");
    // clang-format off
    QTest::newRow("open_missing_file")  << false << "later.css"  << "later.css"  << false;
    QTest::newRow("open_existing_file") << false << "site.css"   << "site.css"   << true;
    QTest::newRow("open_adds_nothing")  << false << "later"      << "later"      << false;
    QTest::newRow("save_adds_html")     << true  << "report"     << "report.html" << false;
    QTest::newRow("save_keeps_htm")     << true  << "report.htm" << "report.htm" << false;
    // "site" becomes site.html, which is there already, and that name still has to come back.
    QTest::newRow("save_existing_file") << true  << "site"       << "site.html"  << true;
    // clang-format on
}

// Types a name into the real dialog and presses Enter, as a user would.
void QtDialogsTest::typedName() {
    QFETCH(bool, save);
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    QFETCH(bool, exists);
    QTemporaryDir dir;
    for (const char* name : {"site.css", "site.html"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Ties the row to the folder: a row whose exists is wrong would test another case than its
    // name says.
    QCOMPARE(QFile::exists(dir.filePath(chosen)), exists);

    bool typedIn = false;
    QTimer driver;
    driver.setInterval(10);
    connect(&driver, &QTimer::timeout, this, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || typedIn)
            return;
        // Qt gives the name field of its own widget dialog this object name. While it is not
        // found, typedIn stays false and the next tick looks again.
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!edit)
            return;
        // Set before the keys go out, so that a tick arriving while they are handled does not type
        // the name a second time.
        typedIn = true;
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return);
        // A dialog that refused the name would still be open: close it.
        QTimer::singleShot(200, dialog, [dialog] { dialog->reject(); });
    });
    driver.start();

    TQtDialogs dialogs;
    QString filter = QStringLiteral("All Files (*)");
    const QString start = dir.filePath(QStringLiteral("start.css"));
    const std::optional<QString> got =
        save ? dialogs.SaveFileName(nullptr, start, filter, filter, QStringLiteral("html"))
             : dialogs.OpenFileName(nullptr, start, filter, filter);
    driver.stop();

    QVERIFY(typedIn);
    // Checked before *got is read, since reading an empty optional is undefined.
    QVERIFY(got);
    QCOMPARE(QDir::cleanPath(*got), QDir::cleanPath(dir.filePath(chosen)));
}

QTEST_MAIN(QtDialogsTest)
#include "qt_dialogs_test.moc"
