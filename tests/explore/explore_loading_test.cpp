// The "Explore..." button: Qt Charts is loaded when the window first opens, not at start-up.
#include "calculator/main_form.h"

#include "fake_dialogs.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// Whether a shared library whose file name contains `name` is mapped into this process.
bool Loaded(const QByteArray& name) {
    // Linux lists every file mapped into the process here, shared libraries with their paths, so a
    // part of the file name is enough to find one.
    QFile maps(QStringLiteral("/proc/self/maps"));
    // Returning false instead would let the "not loaded yet" checks pass without having looked.
    if (!maps.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/maps");
    return maps.readAll().contains(name);
}

// Searches by object name, so the test needs nothing from the window's library. The result is null
// until the window has been created.
QWidget* ExploreWindow(const TMainForm& form) {
    return form.findChild<QWidget*>(QStringLiteral("TExploreWindow"));
}

} // namespace

class ExploreLoadingTest : public QObject {
    Q_OBJECT

  private slots:
    // Runs first: nothing else in this process may have loaded the library yet.
    void loadedOnFirstUse();
    void shortcutReopensTheSameWindow();
    void buttonLooksLikeReport();
    void missingLibraryIsReported();
};

void ExploreLoadingTest::loadedOnFirstUse() {
    FakeDialogs dialogs;
    // The directory in which the form looks for the Explore library; missingLibraryIsReported
    // passes an empty one instead.
    TMainForm form(dialogs, QStringLiteral(TALLYMERE_PROGRAM_DIR));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // These three checks must come before the click, when showing the main form has done all its
    // own loading.
    QVERIFY(!ExploreWindow(form));
    QVERIFY(!Loaded("libQt6Charts"));
    QVERIFY(!Loaded("tallymere-explore"));

    // click() runs the handler before it returns, so the window can be looked up at once, without
    // waiting.
    form.findChild<QToolButton*>(QStringLiteral("spbExplore"))->click();
    QWidget* explore = ExploreWindow(form);
    QVERIFY(explore);
    QVERIFY(Loaded("libQt6Charts"));
    QVERIFY(dialogs.boxes.isEmpty());
    QVERIFY(explore->isVisible());
    QVERIFY(explore->isWindow());
    QCOMPARE(explore->windowTitle(), QStringLiteral("Tallymere – Explore"));
    QVERIFY(!explore->isModal());
    // Different limits mean that the user can resize the window.
    QVERIFY(explore->minimumSize() != explore->maximumSize());
    // The calculator takes input while it is open.
    QVERIFY(form.isEnabled());
}

void ExploreLoadingTest::shortcutReopensTheSameWindow() {
    FakeDialogs dialogs;
    TMainForm form(dialogs, QStringLiteral(TALLYMERE_PROGRAM_DIR));
    form.show();
    // Shortcuts go to the active window, so the form must be active before each key press.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The shortcut presses the button visibly, which clicks it a moment later.
    QTest::keyClick(&form, Qt::Key_E, Qt::ControlModifier);
    QTRY_VERIFY(ExploreWindow(form));
    QWidget* explore = ExploreWindow(form);
    QVERIFY(explore->isVisible());
    // Closing only hides the window; the pointer stays in use below, so the window must not delete
    // itself on close.
    explore->close();
    QVERIFY(!explore->isVisible());
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_E, Qt::ControlModifier);
    QTRY_VERIFY(explore->isVisible());
    // Exactly one window shows that the second press reused the first instead of building another.
    QCOMPARE(form.findChildren<QWidget*>(QStringLiteral("TExploreWindow")).size(), 1);
}

void ExploreLoadingTest::buttonLooksLikeReport() {
    FakeDialogs dialogs;
    TMainForm form(dialogs, QStringLiteral(TALLYMERE_PROGRAM_DIR));
    auto* report = form.findChild<QToolButton*>(QStringLiteral("spbReport"));
    auto* explore = form.findChild<QToolButton*>(QStringLiteral("spbExplore"));
    QCOMPARE(explore->text(), QStringLiteral("Explore..."));
    QCOMPARE(explore->size(), report->size());
    QCOMPARE(explore->x(), report->x());
    // bottom() is y + height - 1, the last row inside the button, so a greater y means no overlap.
    QVERIFY(explore->y() > report->geometry().bottom());
    QCOMPARE(explore->autoRaise(), report->autoRaise());
    // Without focus, a click leaves the cursor in the field being edited.
    QCOMPARE(explore->focusPolicy(), Qt::NoFocus);
    QVERIFY(!explore->accessibleName().isEmpty());
}

void ExploreLoadingTest::missingLibraryIsReported() {
    const QTemporaryDir empty;
    FakeDialogs dialogs;
    // An earlier test has already loaded the library into this process, yet the form must still
    // fail with this directory.
    TMainForm form(dialogs, empty.path());
    const QString before = form.findChild<QLabel*>(QStringLiteral("lblSampleSize"))->text();
    form.findChild<QToolButton*>(QStringLiteral("spbExplore"))->click();
    // Checked first, as QCOMPARE leaves the test on failure and boxes[0] would not exist.
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes[0].title, QStringLiteral("Tallymere"));
    QCOMPARE(dialogs.boxes[0].icon, TDialogs::Icon::Critical);
    QVERIFY2(dialogs.boxes[0].text.startsWith(QStringLiteral("Cannot open the Explore window.")),
             qPrintable(dialogs.boxes[0].text));
    QVERIFY(!ExploreWindow(form));
    // The calculator works on.
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("lblSampleSize"))->text(), before);
}

QTEST_MAIN(ExploreLoadingTest)
#include "explore_loading_test.moc"
