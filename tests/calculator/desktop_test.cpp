// The windows on a desktop: readable under a dark theme, keys, what a screen reader gets.
#include "calculator/calculator_windows.h"

#include "dark_palette.h"
#include "fake_dialogs.h"
#include "widgets/beep.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Relative luminance and contrast ratio as WCAG 2 defines them.
double Luminance(const QColor& c) {
    // Turns one sRGB component from 0 to 1 into linear light, a straight line near black and a
    // power curve above it: 0.5 gives (0.555 / 1.055)^2.4, about 0.214.
    auto linear = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so black gives 0 and white gives 1.
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

// The order of the two colours does not matter, because the lighter one is divided by the darker.
// White against black gives 1.05 / 0.05 = 21, two equal colours give 1, and the 0.05 keeps black
// from causing a division by zero.
double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A piece of text: the colour roles it is drawn with and on, and where its
// letters lie in the window (nothing around them that has colours of its
// own: frames, check marks).
struct TextArea {
    // Unreadable takes the palette and the enabled state from this widget, not from the window.
    QWidget* widget;
    QString name;
    QPalette::ColorRole textRole;
    QList<QPalette::ColorRole> surfaceRoles; // none: over a picture, checked as rendered
    // In the window's coordinates. RenderedColours uses it as pixel coordinates in the grabbed
    // picture, and the two agree at a device pixel ratio of 1.
    QRect area;
};

// Every visible text of the window as it is now.
QList<TextArea> TextAreas(QWidget* window) {
    QList<TextArea> areas;
    // Takes a rectangle in the widget's own coordinates and moves it into the window's. mapTo
    // needs window to be an ancestor of w, as it is for whatever findChildren returns.
    auto add = [&](QWidget* w,
                   const QString& name,
                   QPalette::ColorRole role,
                   QList<QPalette::ColorRole> surfaces,
                   const QRect& local) {
        areas.append(
            {w, name, role, surfaces, QRect(w->mapTo(window, local.topLeft()), local.size())});
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Leaves out the tab pages that are not current, so a caller has to turn to each page
        // itself. The report dialog is a child of the main window, and its controls stay out as
        // long as it is closed.
        if (!w->isVisible())
            continue;
        const QString name = w->objectName();
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->text().isEmpty())
                continue; // a picture
            // The number lies on a picture, so no palette role names its surface. The empty list
            // skips the palette check and leaves the rendered one.
            const bool overPicture = name == QLatin1String("lblSampleSize");
            add(w,
                name,
                QPalette::WindowText,
                overPicture ? QList<QPalette::ColorRole>{} : QList{QPalette::Window},
                w->rect());
        } else if (qobject_cast<QLineEdit*>(w)) {
            add(w, name, QPalette::Text, {QPalette::Base}, w->rect().adjusted(3, 3, -3, -3));
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
            add(w, name, QPalette::Text, {QPalette::Base}, memo->viewport()->geometry());
        } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            // The style tells where the caption lies beside the check box or radio button, whose
            // mark has colours of its own and would upset the rendered check.
            QStyleOptionButton option;
            option.initFrom(w);
            const auto element = qobject_cast<QCheckBox*>(w) ? QStyle::SE_CheckBoxContents
                                                             : QStyle::SE_RadioButtonContents;
            add(w,
                name,
                QPalette::WindowText,
                {QPalette::Window},
                w->style()->subElementRect(element, &option, w));
        } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
            // The option is filled in by hand because QGroupBox keeps its own initStyleOption
            // protected. The style works out the title's rectangle from the text and its
            // alignment.
            QStyleOptionGroupBox option;
            option.initFrom(box);
            option.text = box->title();
            option.textAlignment = box->alignment();
            option.lineWidth = 1;
            option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            add(w,
                name + QStringLiteral(" title"),
                QPalette::WindowText,
                {QPalette::Window},
                w->style()->subControlRect(
                    QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box));
        } else if (qobject_cast<QToolButton*>(w)) {
            // Flat: on the surface, and on its own panel under the mouse.
            add(w,
                name,
                QPalette::ButtonText,
                {QPalette::Window, QPalette::Button},
                w->rect().adjusted(2, 2, -2, -2));
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            // One tab bar shows several texts, so each tab becomes an area of its own, cut in from
            // the tab's edges.
            for (int i = 0; i < tabs->count(); ++i)
                add(w,
                    QStringLiteral("tab ") + tabs->tabText(i),
                    QPalette::WindowText,
                    {QPalette::Window, QPalette::Button},
                    tabs->tabRect(i).adjusted(5, 4, -5, -3));
        }
    }
    return areas;
}

// The colour met most often in the area (the surface) and the one that
// stands out most from it (the core of the letters).
std::pair<QColor, QColor> RenderedColours(const QImage& shot, const QRect& area) {
    // Alpha is forced to opaque in the key, so pixels that differ only in alpha count as one
    // colour.
    QHash<QRgb, int> counts;
    // QImage::pixel is valid only inside the image, so any part of the area beyond the picture is
    // cut off.
    const QRect inside = area.intersected(shot.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[shot.pixel(x, y) | 0xFF000000u];
    // An area with no pixel in the picture leaves surface and ink both at 0. That is a ratio of 1,
    // so Unreadable reports the text instead of passing over it.
    QRgb surface = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most)
            most = it.value(), surface = it.key();
    // The smoothed edges of letters lie between the two colours and so lose to the core of a
    // stroke. Where nothing stands out, ink stays equal to surface, a ratio of 1.
    QRgb ink = surface;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (Contrast(QColor(it.key()), QColor(surface)) > Contrast(QColor(ink), QColor(surface)))
            ink = it.key();
    return {QColor(surface), QColor(ink)};
}

// Every text of the window shown now, by its colours and as rendered; one
// line per text below 4.5:1.
QStringList Unreadable(QWidget* window) {
    // The palette check covers states the window is not in now, such as inactive; the rendered
    // check covers what is really drawn, also over a picture. One text can fail both: an enabled
    // tool button, with two surfaces in two colour groups, can give four palette lines and one
    // rendered line.
    QStringList faults;
    const QImage shot = window->grab().toImage();
    for (const TextArea& text : TextAreas(window)) {
        const QPalette palette = text.widget->palette();
        // An enabled text has to be readable whether its window is active or not; a disabled one
        // is held to the same 4.5 in its own colours.
        const auto groups = text.widget->isEnabled() ? QList{QPalette::Active, QPalette::Inactive}
                                                     : QList{QPalette::Disabled};
        for (const auto group : groups)
            for (const auto surfaceRole : text.surfaceRoles)
                if (const QColor ink = palette.color(group, text.textRole),
                    surface = palette.color(group, surfaceRole);
                    Contrast(ink, surface) < 4.5)
                    faults << QStringLiteral("%1: colour %2 on %3")
                                  .arg(text.name, ink.name(), surface.name());
        const auto [surface, ink] = RenderedColours(shot, text.area);
        // The ratio is compared before it is rounded for the message: 4.496 is a fault although it
        // prints as 4.50.
        if (Contrast(ink, surface) < 4.5)
            faults << QStringLiteral("%1: drawn %2 on %3 (%4:1)")
                          .arg(text.name, ink.name(), surface.name())
                          .arg(Contrast(ink, surface), 0, 'f', 2);
    }
    return faults;
}

// A null interface gives an empty text, so a missing one shows up as a failed comparison and not
// as a crash.
QString Text(QAccessibleInterface* iface, QAccessible::Text kind) {
    return iface ? iface->text(kind) : QString();
}

// What a screen reader is told, while a recorder is installed.
QList<std::pair<QObject*, QAccessible::Event>> announced;

// The handler Qt takes is a plain function pointer and cannot carry a recorder with it, hence the
// list at namespace scope. Object and type are copied out because the event belongs to its sender
// and may be gone after the call.
void RecordAnnouncement(QAccessibleEvent* event) {
    announced.append({event->object(), event->type()});
}

// Takes the place of Qt's accessibility update handler from construction to destruction. The list
// is shared and a new recorder empties it, so only one should live at a time.
class AnnouncementRecorder {
  public:
    AnnouncementRecorder()
        : wasActive_(QAccessible::isActive()),
          previous_(QAccessible::installUpdateHandler(RecordAnnouncement)) {
        // Qt reports updates only while accessibility is active. The earlier state was saved in
        // the initialisers above, before this line changes it.
        QAccessible::setActive(true);
        announced.clear();
    }
    ~AnnouncementRecorder() {
        QAccessible::installUpdateHandler(previous_);
        QAccessible::setActive(wasActive_);
    }
    // A copy would put the earlier handler and state back a second time.
    AnnouncementRecorder(const AnnouncementRecorder&) = delete;
    AnnouncementRecorder& operator=(const AnnouncementRecorder&) = delete;

    // Object and type must both match, so news about other controls does not count.
    int Count(QObject* object, QAccessible::Event type) const {
        return int(std::count(announced.begin(), announced.end(), std::pair{object, type}));
    }

  private:
    bool wasActive_;
    QAccessible::UpdateHandler previous_;
};

} // namespace

// Each test builds its windows with Start and works on them through Form, Get and FocusOn. cleanup
// takes them down after the row, so no row sees a field or choice that an earlier one changed.
class DesktopTest : public QObject {
    Q_OBJECT

  private:
    QPalette systemPalette;
    std::unique_ptr<FakeDialogs> dialogs;
    // Declared after dialogs so that it is destroyed first: the windows are built on *dialogs and
    // report to it during the tests.
    std::unique_ptr<TCalculatorWindows> windows;

    void Start() {
        // The old windows go before the dialogs they were built with are replaced.
        windows.reset();
        dialogs = std::make_unique<FakeDialogs>();
        windows =
            std::make_unique<TCalculatorWindows>(*dialogs, QStringLiteral(TALLYMERE_RESOURCES_DIR));
    }
    // Valid only after Start, as windows is null before it.
    TMainForm& Form() { return windows->MainForm(); }
    // The main window is searched first, then the report. Since the report is itself a child of
    // the main window, a name used in both, such as Label3, is not settled here; tests that read
    // such labels search the right parent themselves.
    template <typename T> T* Get(const char* name) {
        T* w = Form().findChild<T*>(QString::fromLatin1(name));
        if (!w)
            w = windows->Report().findChild<T*>(QString::fromLatin1(name));
        // qFatal ends the whole test program, so callers may use the result without a check.
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    QWidget* Focusable(const QString& name) {
        // The tab widget passes the focus on to its tab bar, and FocusOn compares with the widget
        // that really holds it.
        if (name == QLatin1String("tabs"))
            return Get<QTabWidget>("pgcSettings")->tabBar();
        return Get<QWidget>(qPrintable(name));
    }
    // The window shown and active, with the focus on one of its controls.
    void FocusOn(int page, QWidget* control) {
        // The order matters: focusWidget names a control only in the active window, and a control
        // on a page that is not current is hidden and cannot take the focus. Window and page
        // therefore come before setFocus.
        Form().show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form()));
        Form().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Form()));
        Get<QTabWidget>("pgcSettings")->setCurrentIndex(page);
        control->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), control);
    }

  private slots:
    void initTestCase() {
        ApplyCalculatorStyle();
        // Read after the style is applied, so what cleanup puts back includes whatever that call
        // did to the palette.
        systemPalette = QApplication::palette();
    }
    void cleanup() {
        // QtTest runs this after every row. The windows go first, so they do not have to answer
        // the change of palette that follows.
        windows.reset();
        QApplication::setPalette(systemPalette);
    }

    void readableOnDarkTheme_data();
    void readableOnDarkTheme();
    void reportKey_data();
    void reportKey();
    void exploreKeyInEveryField_data();
    void exploreKeyInEveryField();
    void helpKey_data();
    void helpKey();
    void fieldsNamedByTheirLabels_data();
    void fieldsNamedByTheirLabels();
    void correctionsDescribed_data();
    void correctionsDescribed();
    void picturesAtDesignedScale();
    void programIconOnWindows();
    void exampleShowsFocus();
    void resultNamedAndAnnounced_data();
    void resultNamedAndAnnounced();
};

// The second row changes the palette when the windows already exist, and so finds colours that
// were taken once at construction and not renewed.
void DesktopTest::readableOnDarkTheme_data() {
    QTest::addColumn<bool>("darkAtStart");
    QTest::newRow("dark from the start") << true;
    QTest::newRow("dark while running") << false;
}

void DesktopTest::readableOnDarkTheme() {
    QFETCH(bool, darkAtStart);
    if (darkAtStart)
        QApplication::setPalette(DarkDesktopPalette());
    Start();
    if (!darkAtStart)
        QApplication::setPalette(DarkDesktopPalette());
    Form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&Form()));
    auto* pages = Get<QTabWidget>("pgcSettings");
    // Faults are gathered over both analyses, all pages and the report, and fail the test once at
    // the end with the full list.
    QStringList faults;
    // Start-up shows means and a single value; proportions with a
    // comparison show the other group boxes and disable other check boxes.
    for (const char* type : {"rgrMeansOrProportionsItem0", "rgrMeansOrProportionsItem1"}) {
        Get<QRadioButton>(type)->click();
        // The last digit of the name decides: Item0 leaves the single value chosen, Item1 turns to
        // the comparison along with proportions.
        Get<QRadioButton>("rgrSingleValueOrComparisonItem1")
            ->setChecked(QByteArray(type).endsWith('1'));
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            for (const QString& fault : Unreadable(&Form()))
                faults << QStringLiteral("%1, page %2: %3").arg(type).arg(page + 1).arg(fault);
        }
    }
    // open returns at once, unlike exec, so the test can go on while the modal dialog is up.
    windows->Report().open();
    QVERIFY(QTest::qWaitForWindowExposed(&windows->Report()));
    for (const QString& fault : Unreadable(&windows->Report()))
        faults << QStringLiteral("report: ") + fault;
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// One row for each kind of control that may hold the focus, with the tab page it lies on.
// exploreKeyInEveryField runs over the same rows.
void DesktopTest::reportKey_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("page");
    QTest::newRow("tabs") << "tabs" << 0;
    QTest::newRow("radio") << "rgrMeansOrProportionsItem0" << 0;
    QTest::newRow("memo") << "mmoExample" << 0;
    QTest::newRow("float field") << "fleAlpha" << 1;
    QTest::newRow("spin field") << "spePopulationSize" << 1;
    QTest::newRow("check box") << "chbOneTailedTest" << 2;
}

// Ctrl+R does what "Report..." does from wherever the focus is, and no
// field takes it as a typed key.
void DesktopTest::reportKey() {
    QFETCH(QString, focus);
    QFETCH(int, page);
    Start();
    QWidget* control = Focusable(focus);
    FocusOn(page, control);
    const QString alpha = Get<QLineEdit>("fleAlpha")->text();
    int beeps = 0;
    // SetBeepHook gives back the earlier hook, which is put in again once the key has done its
    // work.
    const tallymere::BeepHook previous = tallymere::SetBeepHook([&] { ++beeps; });
    TfrmReport& report = windows->Report();
    int shown = 0;
    QTimer close; // the dialog is modal: note it and close it from inside its loop
    close.setInterval(10);
    connect(&close, &QTimer::timeout, &report, [&] {
        if (report.isVisible()) {
            ++shown;
            report.reject();
        }
    });
    close.start();
    // Made only now, so that sizes computed during start-up do not count: the key itself must lead
    // to one computation.
    QSignalSpy computed(&Form(), &TMainForm::SampleSizeDetermined);
    QTest::keyClick(control, Qt::Key_R, Qt::ControlModifier);
    QTRY_COMPARE(shown, 1);
    tallymere::SetBeepHook(previous);
    QCOMPARE(computed.count(), 1);
    QCOMPARE(beeps, 0);
    QCOMPARE(Get<QLineEdit>("fleAlpha")->text(), alpha);

    // A screen reader tells the key with the button.
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(Get<QWidget>("spbReport"));
    QVERIFY(button && button->actionInterface());
    // The expected text is built from the same key in native form, since its spelling depends on
    // the platform.
    QCOMPARE(
        button->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
        QStringList{QKeySequence(Qt::CTRL | Qt::Key_R).toString(QKeySequence::NativeText)});
}

// Claims Ctrl+E for the control it watches, as a text field does on X11 ("end of line").
class EndOfLineKey : public QObject {
  protected:
    // Qt sends ShortcutOverride to the focused control before it looks for a shortcut; accepting
    // it claims the key as ordinary input, and the shortcut does not fire on its own. Returning
    // false lets the control see the event as well. Other keys, Ctrl+R among them, are left alone.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride &&
            static_cast<QKeyEvent*>(event)->keyCombination() ==
                QKeyCombination(Qt::ControlModifier, Qt::Key_E))
            event->accept();
        return false;
    }
};

void DesktopTest::exploreKeyInEveryField_data() {
    reportKey_data();
}

// Ctrl+E reaches "Explore..." from every control, also where the platform binds it to
// editing; the field neither moves nor beeps.
void DesktopTest::exploreKeyInEveryField() {
    QFETCH(QString, focus);
    QFETCH(int, page);
    Start();
    QWidget* control = Focusable(focus);
    FocusOn(page, control);
    EndOfLineKey endOfLine;
    // The filter installed last runs first, so the claim is made before any filter the program
    // itself put on the control sees the event.
    control->installEventFilter(&endOfLine);
    auto* field = Get<QLineEdit>("fleAlpha");
    // Position 1 is neither the start nor, in a longer text, the end, so a jump to either would be
    // seen below.
    field->setCursorPosition(1);
    int beeps = 0;
    const tallymere::BeepHook previous = tallymere::SetBeepHook([&] { ++beeps; });
    QSignalSpy clicked(Get<QToolButton>("spbExplore"), &QToolButton::clicked);
    QTest::keyClick(control, Qt::Key_E, Qt::ControlModifier);
    // One click exactly: the key must neither get lost in the field nor press the button twice.
    QTRY_COMPARE(clicked.count(), 1);
    tallymere::SetBeepHook(previous);
    QCOMPARE(beeps, 0);
    QCOMPARE(field->cursorPosition(), 1);
}

void DesktopTest::helpKey_data() {
    QTest::addColumn<QString>("analysis"); // radio buttons clicked first
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("helpPage");
    // Each tab page has one help page: page 0 opens quickhelp-8, page 1 quickhelp-9 and page 2
    // quickhelp-10. An empty analysis keeps the choice made at start-up, and an empty button means
    // that no click is counted.
    const QString typeHelp = QStringLiteral("quickhelp-8.htm");
    const QString valuesHelp = QStringLiteral("quickhelp-9.htm");
    const QString corrHelp = QStringLiteral("quickhelp-10.htm");
    QTest::newRow("type: tabs") << "" << 0 << "tabs"
                                << "SpeedButton5" << typeHelp;
    QTest::newRow("type: radio") << "" << 0 << "rgrSingleValueOrComparisonItem1"
                                 << "SpeedButton5" << typeHelp;
    QTest::newRow("type: example") << "" << 0 << "mmoExample"
                                   << "SpeedButton5" << typeHelp;
    QTest::newRow("values: tabs") << "" << 1 << "tabs"
                                  << "SpeedButton1" << valuesHelp;
    QTest::newRow("values: general") << "" << 1 << "fleTolerance"
                                     << "SpeedButton1" << valuesHelp;
    QTest::newRow("values: means") << "" << 1 << "fleStdDev"
                                   << "SpeedButton3" << valuesHelp;
    // The analysis decides which groups can be used, so proportions are chosen before the focus
    // goes to fleProportion; a hidden or disabled control could not take it.
    QTest::newRow("values: proportions") << "rgrMeansOrProportionsItem1" << 1 << "fleProportion"
                                         << "SpeedButton2" << valuesHelp;
    QTest::newRow("values: differences") << "rgrSingleValueOrComparisonItem1" << 1 << "fleBeta"
                                         << "SpeedButton4" << valuesHelp;
    QTest::newRow("corrections: tabs") << "" << 2 << "tabs"
                                       << "" << corrHelp;
    QTest::newRow("corrections: small sample") << "" << 2 << "chbCorrSmallSampleSizes"
                                               << "SpeedButton7" << corrHelp;
    QTest::newRow("corrections: population") << "" << 2 << "chbCorrSmallPopulations"
                                             << "SpeedButton8" << corrHelp;
    QTest::newRow("corrections: non-response") << "" << 2 << "chbCorrNonResponse"
                                               << "SpeedButton9" << corrHelp;
    QTest::newRow("corrections: extreme")
        << "rgrMeansOrProportionsItem1" << 2 << "chbCorrExtremeProportions"
        << "SpeedButton6" << corrHelp;
    QTest::newRow("corrections: one-tailed") << "" << 2 << "chbOneTailedTest"
                                             << "SpeedButton10" << corrHelp;
}

// F1 presses the "?" of the group that holds the focus: one help page opens,
// as by a click of that button.
void DesktopTest::helpKey() {
    QFETCH(QString, analysis);
    QFETCH(int, page);
    QFETCH(QString, focus);
    QFETCH(QString, button);
    QFETCH(QString, helpPage);
    Start();
    if (!analysis.isEmpty())
        Get<QRadioButton>(qPrintable(analysis))->click();
    QWidget* control = Focusable(focus);
    FocusOn(page, control);
    // Stays null for a row without a button, and the count of clicks is then skipped.
    std::unique_ptr<QSignalSpy> pressed;
    if (!button.isEmpty())
        pressed = std::make_unique<QSignalSpy>(Get<QToolButton>(qPrintable(button)),
                                               &QToolButton::clicked);
    QTest::keyClick(control, Qt::Key_F1);
    // Waits until one page has been opened, which also makes front valid in the next line.
    QTRY_COMPARE(dialogs->opened.size(), 1);
    QCOMPARE(dialogs->opened.front().fileName(), helpPage);
    if (pressed)
        QCOMPARE(pressed->count(), 1);
    // No message box may have come up, and the "?" button must not have drawn the focus to itself.
    QVERIFY(dialogs->boxes.isEmpty());
    QCOMPARE(QApplication::focusWidget(), control);
}

// inReport picks the window, because a name such as Label3 occurs in both: it captions the title
// field in the report and explains the one-tailed test in the main window.
void DesktopTest::fieldsNamedByTheirLabels_data() {
    QTest::addColumn<bool>("inReport");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("label");
    QTest::newRow("alpha") << false << "fleAlpha"
                           << "Label7";
    QTest::newRow("population") << false << "spePopulationSize"
                                << "Label8";
    QTest::newRow("response") << false << "speResponse"
                              << "Label14";
    QTest::newRow("tolerance") << false << "fleTolerance"
                               << "Label9";
    QTest::newRow("mean") << false << "fleMean"
                          << "Label10";
    QTest::newRow("deviation") << false << "fleStdDev"
                               << "Label11";
    QTest::newRow("beta") << false << "fleBeta"
                          << "Label12";
    QTest::newRow("proportion") << false << "fleProportion"
                                << "Label13";
    QTest::newRow("report title") << true << "edtTitle"
                                  << "Label3";
    QTest::newRow("report stylesheet") << true << "edtCSSFile"
                                       << "Label1";
    QTest::newRow("report image") << true << "edtImage"
                                  << "Label2";
}

// A screen reader names a field by the label beside it, and finds that
// label through the field's "labelled by" relation.
void DesktopTest::fieldsNamedByTheirLabels() {
    QFETCH(bool, inReport);
    QFETCH(QString, field);
    QFETCH(QString, label);
    Start();
    QWidget* window = inReport ? static_cast<QWidget*>(&windows->Report()) : &Form();
    auto* caption = window->findChild<QLabel*>(label);
    // The spin fields are looked up as line edits too, and have to report the same role,
    // EditableText.
    auto* edit = window->findChild<QLineEdit*>(field);
    QVERIFY(caption && edit);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(edit);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::EditableText);
    QCOMPARE(Text(iface, QAccessible::Name), caption->text());
    // Each pair: an interface and what it is to this one; the group box
    // around the field labels it too.
    QStringList labelledBy;
    for (const auto& [other, relation] : iface->relations(QAccessible::Label))
        labelledBy << Text(other, QAccessible::Name);
    QVERIFY2(labelledBy.contains(caption->text()),
             qPrintable(labelledBy.join(QLatin1String(", "))));
}

void DesktopTest::correctionsDescribed_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("label");
    QTest::newRow("small sample") << "chbCorrSmallSampleSizes"
                                  << "Label4";
    QTest::newRow("small population") << "chbCorrSmallPopulations"
                                      << "Label5";
    QTest::newRow("non-response") << "chbCorrNonResponse"
                                  << "Label6";
    QTest::newRow("extreme") << "chbCorrExtremeProportions"
                             << "Label15";
    QTest::newRow("one-tailed") << "chbOneTailedTest"
                                << "Label3";
}

// Each correction is named by its own caption and described by the
// explanation under it.
void DesktopTest::correctionsDescribed() {
    QFETCH(QString, box);
    QFETCH(QString, label);
    Start();
    auto* check = Get<QCheckBox>(qPrintable(box));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(check);
    QVERIFY(iface);
    QCOMPARE(Text(iface, QAccessible::Name), check->text());
    // Searched from the check box's own parent because the name alone does not settle it: Label3
    // is also a label in the report.
    auto* explanation = check->parentWidget()->findChild<QLabel*>(label);
    QVERIFY(explanation);
    QCOMPARE(Text(iface, QAccessible::Description), explanation->text());
}

void DesktopTest::picturesAtDesignedScale() {
    Start();
    // At a ratio of 1, one picture pixel is one unit of the layout, so Image1 covers 60 by 400; at
    // a ratio of 2 the same pixels would cover only 30 by 200.
    for (const auto& [name, size] :
         {std::pair{"Image1", QSize(60, 400)}, {"Image2", QSize(90, 100)}}) {
        const QPixmap picture = Get<QLabel>(name)->pixmap();
        QCOMPARE(picture.devicePixelRatio(), 1.0);
        QCOMPARE(picture.size(), size);
    }
}

// The read-only example text marks that it holds the focus, by key and by mouse.
void DesktopTest::exampleShowsFocus() {
    Start();
    auto* memo = Get<QPlainTextEdit>("mmoExample");
    auto* tabs = Get<QTabWidget>("pgcSettings");
    int page = 0;
    // Finds the page that holds the memo. The focus starts on a radio button there, so the window
    // is active in both pictures and only the place of the focus differs.
    while (page < tabs->count() && !tabs->widget(page)->isAncestorOf(memo))
        ++page;
    FocusOn(page, Get<QWidget>("rgrMeansOrProportionsItem0"));
    const QImage unfocused = memo->grab().toImage();
    memo->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), memo);
    const QImage focused = memo->grab().toImage();
    QCOMPARE(focused.size(), unfocused.size());
    // The bound is one edge's worth of pixels: a viewport 300 wide needs at least 300 changed
    // ones, more than a thin text cursor would account for.
    int changed = 0;
    for (int y = 0; y < focused.height(); ++y)
        for (int x = 0; x < focused.width(); ++x)
            changed += focused.pixel(x, y) != unfocused.pixel(x, y);
    // A frame along the edges, not a pixel or two.
    QVERIFY2(changed >= memo->viewport()->width(), qPrintable(QString::number(changed)));
    Get<QWidget>("rgrMeansOrProportionsItem0")->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(!memo->hasFocus());
    // The mark has to go without a trace, so the whole picture is compared and not a count.
    QCOMPARE(memo->grab().toImage(), unfocused);
}

// The title bar and the task bar show the menu entry's icon, not Qt's generic one.
void DesktopTest::programIconOnWindows() {
    Start();
    // Both sides are brought into one format, so that the comparison is about pixels and not about
    // storage. Premultiplied, fully transparent pixels all become 0 and the colour hidden in them
    // does not count.
    const QImage expected = QImage(QStringLiteral(TALLYMERE_DIST_DIR "/org.example.Tallymere.png"))
                                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QVERIFY(!expected.isNull());
    for (QWidget* window :
         {static_cast<QWidget*>(&Form()), static_cast<QWidget*>(&windows->Report())}) {
        const QIcon icon = window->windowIcon();
        QVERIFY2(!icon.isNull(), qPrintable(window->objectName()));
        // The icon is asked for the file's own size, so an unscaled copy can match pixel by pixel.
        QCOMPARE(icon.pixmap(expected.size())
                     .toImage()
                     .convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 expected);
    }
}

void DesktopTest::resultNamedAndAnnounced_data() {
    QTest::addColumn<QString>("clicked"); // a check box, else
    QTest::addColumn<QString>("typed");   // "field=text" typed over the field's text
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("announcements");
    // The start-up size is 116, as the second row shows, and the correction raises it to 166: one
    // change, one announcement.
    QTest::newRow("new_size") << "chbCorrNonResponse"
                              << ""
                              << "Sample size 166" << 1;
    // The mean does not enter a single mean's size: no news.
    QTest::newRow("same_size") << ""
                               << "fleMean=5"
                               << "Sample size 116" << 0;
}

// A screen reader hears what the number is, and hears each new one.
void DesktopTest::resultNamedAndAnnounced() {
    QFETCH(QString, clicked);
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(int, announcements);
    Start();
    auto* label = Get<QLabel>("lblSampleSize");
    // Made after Start, so that the first result is not counted as news.
    AnnouncementRecorder recorder;
    if (!clicked.isEmpty()) {
        Get<QCheckBox>(qPrintable(clicked))->click();
    } else {
        // "fleMean=5" splits into the field fleMean and the text 5, which replaces the old text
        // because that is selected first.
        auto* edit = Get<QLineEdit>(qPrintable(typed.section(u'=', 0, 0)));
        edit->selectAll();
        QTest::keyClicks(edit, typed.section(u'=', 1));
    }
    // Takes the expected name from its third word on: "Sample size 166" gives "166". There is no
    // waiting here, so the new size must be on the label by the time the click or key returns.
    QCOMPARE(label->text(), name.section(u' ', 2));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(label);
    QVERIFY(iface);
    // The label shows the bare number; the words before it are found only in the accessible name.
    QCOMPARE(Text(iface, QAccessible::Name), name);
    // Without an accessibility bridge (the offscreen platform) Qt delivers no events.
    if (QAccessible::isActive())
        QCOMPARE(recorder.Count(label, QAccessible::NameChanged), announcements);
}

// QTEST_MAIN makes the QApplication that styles, palettes and widgets need, then runs initTestCase
// and the tests in the order of their declaration.
QTEST_MAIN(DesktopTest)
#include "desktop_test.moc"
