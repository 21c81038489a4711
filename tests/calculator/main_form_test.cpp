// The calculator window through its real controls: start-up, analyses, corrections, links, report.
#include "calculator/main_form.h"

#include "engine/precision.h"

#include <fpu_control.h>
#include <xmmintrin.h>

#include "fake_dialogs.h"
#include "report/report_dialog.h"
#include "report/report_page.h"
#include "startup_report_inputs.h"
#include "test_files.h"
#include "widgets/beep.h"
#include "widgets/decimal_separator.h"
#include "widgets/float_edit.h"
#include "widgets/spin_button.h"
#include "widgets/spin_edit.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <functional>
#include <memory>

using tallymere::TFloatEdit;
using tallymere::TSpinEdit;

namespace {

// Puts a file into the form that toPlainText() gives back, so the two can be compared directly:
// line ends become "\n" and one closing newline is dropped. "a\r\nb\r\n" is returned as "a\nb". A
// file that cannot be opened reads as an empty string.
QString ReadText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromLocal8Bit(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // One newline at most is removed, so a blank last line in the file stays visible to the
    // comparison.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

// A file that exists and that this process may not open for reading, or
// nothing: write-only kernel settings refuse even root.
QString UnopenableFile() {
    // The search runs once, at the first call, and later calls return the stored path. The folder
    // inside is static too: a local one would delete unreadable.txt as the lambda returned.
    static const QString unreadable = [] {
        static QTemporaryDir dir;
        QFile own(dir.filePath(QStringLiteral("unreadable.txt")));
        if (own.open(QIODevice::WriteOnly)) {
            own.close();
            // With no permission bits set, an ordinary user can no longer open the file. Root
            // still can, so the loop below tries each candidate by opening it instead of relying
            // on its permissions.
            own.setPermissions({});
        }
        // The order is one of preference: the test's own file first, the kernel settings where
        // that one still opens. If they all open or do not exist, the result is an empty string,
        // which the caller has to take as a reason to skip.
        for (const QString& path : {own.fileName(),
                                    QStringLiteral("/proc/sys/net/ipv4/route/flush"),
                                    QStringLiteral("/proc/sys/vm/compact_memory")}) {
            QFile f(path);
            if (QFileInfo(path).isFile() && !f.open(QIODevice::ReadOnly))
                return path;
        }
        return QString();
    }();
    return unreadable;
}

// A program folder with the real examples and help pages, minus what a test leaves out.
class ProgramDir {
  public:
    // Names in leaveOut must be spelt as in the list below, folder included, such as
    // "quickhelp/quickhelp-8.htm". The subfolder is made before the copying because QFile::copy
    // does not create folders.
    explicit ProgramDir(const QStringList& leaveOut = {}) {
        const QDir source(QStringLiteral(TALLYMERE_RESOURCES_DIR));
        QDir(dir.path()).mkdir(QStringLiteral("quickhelp"));
        const QStringList files = {"example1.txt",
                                   "example2.txt",
                                   "example3.txt",
                                   "example4.txt",
                                   "quickhelp/quickhelp-8.htm",
                                   "quickhelp/quickhelp-9.htm",
                                   "quickhelp/quickhelp-10.htm"};
        for (const QString& f : files)
            if (!leaveOut.contains(f))
                QFile::copy(source.filePath(f), Path(f));
    }
    // Without a name this gives the folder itself with a closing slash, which is what Start hands
    // to the window.
    QString Path(const QString& name = {}) const { return dir.path() + QLatin1Char('/') + name; }

  private:
    // Removes the folder and its contents when the object is destroyed, so paths taken from Path
    // hold until the next Start replaces it.
    QTemporaryDir dir;
};

// The real report dialog, shown by "Report..." without a modal loop, so the test goes on.
class ShownReport : public TfrmReport {
  public:
    using TfrmReport::TfrmReport;
    std::function<void()> onShow; // runs as "Report..." shows the dialog
    // QDialog::open() shows the dialog and returns at once, where the base exec() would wait for
    // it to close. onShow runs before that, so it sees the main window exactly as it was when the
    // dialog was asked for. The 0 returned equals QDialog::Rejected.
    int exec() override {
        if (onShow)
            onShow();
        open();
        return 0;
    }
};

} // namespace

// Each test builds a new window over a temporary program folder and fake dialogs, then works it
// through child controls found by object name. Outcomes are read in three places: the result
// label, the window's State(), and the boxes and addresses that the fake dialogs recorded.
class MainFormTest : public QObject {
    Q_OBJECT

  private:
    // Declared in order of dependence, since members are destroyed in reverse: the report goes
    // first, then the window, then the dialogs both were built with, and the folder last.
    std::unique_ptr<ProgramDir> programDir;
    std::unique_ptr<FakeDialogs> dialogs;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<ShownReport> report;

    // prepare changes the program folder before the window starts.
    void Start(const QStringList& leaveOut = {},
               const std::function<void(const ProgramDir&)>& prepare = {}) {
        // The old window goes before the objects it was built on are replaced; otherwise it would
        // outlive its dialogs for a moment. This also lets a test call Start twice and get a
        // second window with nothing left over. A report dialog is not handled here:
        // StartWithReport drops it beforehand.
        form.reset();
        programDir = std::make_unique<ProgramDir>(leaveOut);
        // Runs after the examples are copied and before the window exists, so whatever it puts in
        // the folder is already there for the reading done at start-up.
        if (prepare)
            prepare(*programDir);
        dialogs = std::make_unique<FakeDialogs>();
        form = std::make_unique<TMainForm>(*dialogs, programDir->Path());
    }
    // Finds a control by object name and type; T may be a base class, as when "fleAlpha" is
    // fetched as a QLineEdit. A wrong name ends the whole run through qFatal, because QVERIFY
    // returns without a value and so cannot be used in a function that returns a pointer.
    template <typename T> T* Get(const char* name) {
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    QString Shown() { return Get<QLabel>("lblSampleSize")->text(); }
    // Replaces a field's text by typing, as a user would.
    void Type(const char* field, const QString& text) {
        // Keys arrive one by one, so the window also reacts to the unfinished texts: "0.5" passes
        // through "0" and "0.". A test that counts boxes or computations after typing has to allow
        // for those steps. An empty text sends no key and leaves the field as it was; use clear()
        // to empty one.
        auto* edit = Get<QLineEdit>(field);
        edit->selectAll(); // the first key replaces the whole text
        QTest::keyClicks(edit, text);
    }
    void Apply(const QString& action);
    // The window with its report dialog, joined as the program joins them.
    void StartWithReport() {
        // The old report dialog was built with the FakeDialogs object that Start is about to
        // replace, so it has to go first.
        report.reset();
        Start();
        // Both callbacks look up the form member when they are called, not when they are made, so
        // the dialog talks to whichever window is current.
        report = std::make_unique<ShownReport>(
            *dialogs,
            [this] { return form->ReportValues(); },
            [this](QWidget* owner, const QString& path) { form->OpenWebPage(owner, path); });
        // The window gets a plain pointer, and ownership stays with the report member.
        form->SetReportDialog(report.get());
    }
    // Presses "Report...", then OK, and saves to path.
    void WriteReport(const QString& path) {
        // The click returns with the dialog still open, thanks to ShownReport::exec, so OK can be
        // pressed from here. A failed QVERIFY leaves just this helper, and the calling test
        // carries on with its own checks.
        Get<QToolButton>("spbReport")->click();
        QVERIFY(report->isVisible());
        // Queued before OK is pressed, because click() runs its handlers before it returns and the
        // file name is needed during that call.
        dialogs->fileAnswers.push_back(path);
        report->findChild<QToolButton*>(QStringLiteral("spbOK"))->click();
    }

  private slots:
    void init() { tallymere::ResetDecimalSeparator(); }
    // Qt Test calls this after each data row, also when a check failed. The default locale and the
    // decimal separator belong to the whole process, so without the resets the German row of
    // startUp would leak into the tests after it.
    void cleanup() {
        report.reset();
        form.reset();
        QLocale::setDefault(QLocale::c());
        tallymere::ResetDecimalSeparator();
    }

    void startUp_data();
    void startUp();
    void results_data();
    void results();
    void extremeProportionsLowersResult();
    void oneComputationPerKeystroke();
    void emptiedFieldKeepsLabel();
    void divisionByZeroKeepsLabel();
    void toleranceMessage();
    void missingExample();
    void unreadableExample_data();
    void unreadableExample();
    void exampleReplacedWhole();
    void programDirNotWorkingDir();
    void helpButtons_data();
    void helpButtons();
    void linkLabels();
    void linkLabelGestures_data();
    void linkLabelGestures();
    void tabsLightUnderMouse_data();
    void tabsLightUnderMouse();
    void refusedKeysInWindow();
    void longPasteReadWhole();
    void nulInMessage_data();
    void nulInMessage();
    void noExtendedPrecisionAtStartUp();
    void changedSettingKeepsFigures_data();
    void changedSettingKeepsFigures();
    void openWebPageFailures_data();
    void openWebPageFailures();
    void spinButtonsStepInPlace();
    void populationFieldClampsOnLeaving();
    void responseStoredAsFraction();
    void accessibleNames();
    void wideResultStaysWhole();
    void fixedWindow();
    void reportRecomputes();
    void reportAfterStartUp_data();
    void reportAfterStartUp();
    void reportNotANumber_data();
    void reportNotANumber();
    void reportValues_data();
    void reportValues();
    void reportValuesReadFields();
};

void MainFormTest::startUp_data() {
    QTest::addColumn<QString>("locale");
    QTest::newRow("c") << "C";
    // The designed texts start with the locale's comma; start-up fixes ".".
    QTest::newRow("german") << "de_DE";
}

// The locale has to be set before Start, since the designed texts are made while the window is
// being built. Both rows expect the same texts with ".", so a comma left in any listed field fails
// the German row.
void MainFormTest::startUp() {
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
    Start();
    QCOMPARE(Get<QTabWidget>("pgcSettings")->currentIndex(), 0);
    QVERIFY(Get<QRadioButton>("rgrMeansOrProportionsItem0")->isChecked());
    QVERIFY(Get<QRadioButton>("rgrSingleValueOrComparisonItem0")->isChecked());
    QCOMPARE(Get<QPlainTextEdit>("mmoExample")->toPlainText(),
             ReadText(programDir->Path("example1.txt")));
    QCOMPARE(Shown(), QStringLiteral("116"));
    QVERIFY(dialogs->boxes.isEmpty());

    const std::pair<const char*, const char*> texts[] = {{"fleAlpha", "0.05"},
                                                         {"fleBeta", "0.2"},
                                                         {"fleTolerance", "0.3"},
                                                         {"fleMean", "1"},
                                                         {"fleStdDev", "1.5"},
                                                         {"fleProportion", "0.5"},
                                                         {"spePopulationSize", "10000"},
                                                         {"speResponse", "70"}};
    for (const auto& [name, text] : texts)
        QCOMPARE(Get<QLineEdit>(name)->text(), QString::fromLatin1(text));

    // isHidden() tells whether a control was hidden explicitly. isVisible() would be useless here:
    // the window is never shown in this test, so it would be false for each control.
    QVERIFY(!Get<QGroupBox>("grbValuesMeans")->isHidden());
    QVERIFY(Get<QGroupBox>("grbValuesProportions")->isHidden());
    QVERIFY(Get<QGroupBox>("grbValuesDifferences")->isHidden());
    QCOMPARE(Get<QGroupBox>("grbValuesMeans")->y(), 8);
    QCOMPARE(Get<QGroupBox>("grbValuesProportions")->y(), 8);
    QVERIFY(Get<QCheckBox>("chbCorrSmallSampleSizes")->isEnabled());
    // Disabled and ticked at once: the tick is kept while the correction does not apply to means,
    // and counts again once a proportion is chosen.
    QVERIFY(!Get<QCheckBox>("chbCorrExtremeProportions")->isEnabled());
    QVERIFY(Get<QCheckBox>("chbCorrExtremeProportions")->isChecked());
    for (const char* hidden : {"lblVar", "lblConf", "lblTol", "Label19", "Label20", "Label21"})
        QVERIFY2(Get<QLabel>(hidden)->isHidden(), hidden);
    // These labels are filled in although they are hidden, with two decimals: the standard
    // deviation 1.5 reads "1.50" and the tolerance 0.3 reads "0.30".
    QCOMPARE(Get<QLabel>("lblVar")->text(), QStringLiteral("1.50"));
    QCOMPARE(Get<QLabel>("lblConf")->text(), QStringLiteral("2.00"));
    QCOMPARE(Get<QLabel>("lblTol")->text(), QStringLiteral("0.30"));

    const TCalculatorState& s = form->State();
    // QCOMPARE on two doubles allows a tiny relative difference, so this does not demand equality
    // to the last bit.
    QCOMPARE(s.Alpha, 0.05);
    QCOMPARE(s.PopulationSize, 10000);
    // The field holds a percentage and the state a fraction: 70 is stored as 0.7.
    QCOMPARE(s.ResponseRate, 0.7);
    QCOMPARE(s.SampleSize, 116.0);
    QVERIFY(s.Ready);
}

// Actions, separated by ";": "click NAME" (radio or check box), "type NAME TEXT".
void MainFormTest::Apply(const QString& actions) {
    // Splits at ";", trims each part, then splits it at single spaces, so a typed text can contain
    // neither. "type fleAlpha 1" gives the words "type", "fleAlpha" and "1". Any first word other
    // than "click" is taken as typing. An empty string means no actions, but a blank part, as
    // after a closing "; ", would look for a control with no name and stop the run.
    for (const QString& action : actions.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList words = action.trimmed().split(QLatin1Char(' '));
        const QByteArray name = words.value(1).toLatin1();
        if (words[0] == QLatin1String("click"))
            Get<QAbstractButton>(name.constData())->click();
        else
            Type(name.constData(), words.value(2));
    }
}

// Each row starts from the defaults: alpha 0.05, tolerance 0.3, standard deviation 1.5, population
// 10000, with the small-sample and small-population corrections ticked. The actions change just
// what the row is about, so the expected figures can be compared with one another.
void MainFormTest::results_data() {
    QTest::addColumn<QString>("actions");
    QTest::addColumn<QString>("shown");
    QTest::newRow("defaults") << ""
                              << "116";
    // The corrected 116 is divided by the response fraction: 116 / 0.7 = 165.7, rounded up to 166.
    QTest::newRow("non_response") << "click chbCorrNonResponse"
                                  << "166";
    QTest::newRow("small_sample_only") << "click chbCorrSmallPopulations"
                                       << "117";
    // Can be checked by hand with the usual formula: (1.96 * 1.5 / 0.3) squared is 96.04, rounded
    // up to 97. The small-sample correction alone lifts this to the 117 of the row above.
    QTest::newRow("no_corrections")
        << "click chbCorrSmallPopulations; click chbCorrSmallSampleSizes"
        << "97";
    QTest::newRow("one_tailed") << "click chbOneTailedTest"
                                << "84";
    QTest::newRow("mean_difference") << "click rgrSingleValueOrComparisonItem1"
                                     << "193";
    QTest::newRow("single_proportion") << "click rgrMeansOrProportionsItem1"
                                       << "20";
    QTest::newRow("proportion_difference")
        << "click rgrMeansOrProportionsItem1; click rgrSingleValueOrComparisonItem1"
        << "4";
    // This row, the next one and the default all agree with 117 / (1 + 117 / N) rounded up: 53.9
    // gives 54 for a population of 100, 35.03 gives 36 for 50, and 115.6 gives 116 for 10000.
    QTest::newRow("population_100") << "type spePopulationSize 100"
                                    << "54";
    QTest::newRow("population_50") << "type spePopulationSize 50"
                                   << "36";
    // Without the correction the sample would be 117, more than the population holds, so the
    // population itself is shown.
    QTest::newRow("capped") << "type spePopulationSize 100; click chbCorrSmallPopulations"
                            << "100";
    // The figure is about 1,997,000,000 before non-response and about 2,850,000,000 after dividing
    // by 0.7, which is past 2147483647, the largest signed 32-bit number. It must still be
    // recognised as larger than the population and shown as 10000. The limit also has to come
    // after the non-response step, or 10000 / 0.7 would be shown.
    QTest::newRow("beyond_32_bits")
        << "type fleStdDev 2280; type fleTolerance 0.1; click chbCorrSmallPopulations; "
           "click chbCorrNonResponse"
        << "10000";
    QTest::newRow("alpha_one") << "type fleAlpha 1"
                               << "0";
    QTest::newRow("tolerance_above_old_bound") << "type fleTolerance 500"
                                               << "1";
    // Going to proportions and back must leave nothing behind that changes the first result.
    QTest::newRow("back_to_single_mean")
        << "click rgrMeansOrProportionsItem1; click rgrMeansOrProportionsItem0"
        << "116";
}

void MainFormTest::results() {
    QFETCH(QString, actions);
    QFETCH(QString, shown);
    Start();
    Apply(actions);
    QCOMPARE(Shown(), shown);
}

// Checks the direction of the correction and not its size: with a proportion of 0.1, unticking the
// box must give a smaller sample. The box is ticked from the start but becomes usable only with
// proportions, hence the click on the analysis type first.
void MainFormTest::extremeProportionsLowersResult() {
    Start();
    Apply(QStringLiteral("click rgrMeansOrProportionsItem1; type fleProportion 0.1"));
    auto* extreme = Get<QCheckBox>("chbCorrExtremeProportions");
    QVERIFY(extreme->isEnabled());
    const int with = Shown().toInt();
    extreme->click();
    QVERIFY(!form->State().CorrectExtremeProportions);
    QVERIFY2(Shown().toInt() < with, qPrintable(Shown()));
}

void MainFormTest::oneComputationPerKeystroke() {
    Start();
    QSignalSpy computed(form.get(), &TMainForm::SampleSizeDetermined);
    auto* alpha = Get<TFloatEdit>("fleAlpha");
    alpha->setFocus();
    // Puts the caret behind the text and drops any selection. With "0.05" still selected the key
    // would replace it, giving "1" instead of "0.051".
    alpha->end(false);
    QTest::keyClick(alpha, Qt::Key_1);
    QCOMPARE(alpha->text(), QStringLiteral("0.051"));
    QCOMPARE(computed.count(), 1);
    QCOMPARE(form->State().Alpha, 0.051);
}

void MainFormTest::emptiedFieldKeepsLabel() {
    Start();
    // Moves the result away from the 116 of start-up, so that a label put back to its first value
    // could not pass for one that was kept.
    Type("fleTolerance", QStringLiteral("0.1"));
    const QString before = Shown();
    const double alpha = form->State().Alpha;
    // clear() changes the text in a single step, which is why exactly one box can be expected. The
    // failed reading must leave both the label and the stored alpha alone.
    Get<QLineEdit>("fleAlpha")->clear();
    QCOMPARE(dialogs->BoxTexts(), QStringList{"'' is not a valid floating point value."});
    QCOMPARE(dialogs->boxes[0].title, QStringLiteral("Tallymere"));
    QCOMPARE(dialogs->boxes[0].icon, TDialogs::Icon::Critical);
    QCOMPARE(Shown(), before);
    QCOMPARE(form->State().Alpha, alpha);
}

// The label and the state part ways here. The computation stores 116 after the small-population
// step, then fails on dividing by a response of 0, and the label is not written, so it still shows
// the 166 of the last complete computation.
void MainFormTest::divisionByZeroKeepsLabel() {
    Start();
    Get<QCheckBox>("chbCorrNonResponse")->click();
    QCOMPARE(Shown(), QStringLiteral("166"));
    Type("speResponse", QStringLiteral("0"));
    QCOMPARE(dialogs->BoxTexts(), QStringList{"Floating point division by zero."});
    QCOMPARE(Shown(), QStringLiteral("166"));
    QCOMPARE(form->State().SampleSize, 116.0); // what the small-population step stored
}

void MainFormTest::toleranceMessage() {
    Start();
    Apply(
        QStringLiteral("click rgrMeansOrProportionsItem1; click rgrSingleValueOrComparisonItem1"));
    dialogs->boxes.clear();
    // The proportion still has its start value of 0.5, so this tolerance just reaches it, which is
    // enough for the message. The check looks for the message among the boxes and does not count
    // them, since the unfinished texts "0" and "0." are computed with too.
    Type("fleTolerance", QStringLiteral("0.5"));
    QVERIFY(
        dialogs->BoxTexts().contains(QStringLiteral("Tolerance value exceeds proportion value.")));
    QCOMPARE(Shown(), QStringLiteral("1"));
}

// A missing example is no error: the notice takes the place of the text in the memo, no box
// appears, and the new type of analysis is computed as usual. An example that exists but cannot be
// read is treated differently, see unreadableExample.
void MainFormTest::missingExample() {
    Start({QStringLiteral("example2.txt")});
    Get<QRadioButton>("rgrSingleValueOrComparisonItem1")->click();
    QCOMPARE(Get<QPlainTextEdit>("mmoExample")->toPlainText(),
             QStringLiteral("File example2.txt not found in application directory."));
    QCOMPARE(Shown(), QStringLiteral("193"));
    QVERIFY(dialogs->boxes.isEmpty());
}

void MainFormTest::unreadableExample_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("readFails"); // else the open fails
    QTest::addColumn<QString>("actions");
    QTest::addColumn<QString>("message"); // how the box's text begins
    QTest::addColumn<QString>("shown");
    const char* comparison = "click rgrSingleValueOrComparisonItem1";
    QTest::newRow("read_fails") << "example2.txt" << true << comparison << "Cannot read file"
                                << "193";
    QTest::newRow("open_fails") << "example2.txt" << false << comparison << "Cannot open file"
                                << "193";
    // The empty actions also tell the test that the analysis stays a single mean, which decides
    // the controls it expects afterwards.
    QTest::newRow("read_fails_at_start_up") << "example1.txt" << true << ""
                                            << "Cannot read file"
                                            << "116";
}

void MainFormTest::unreadableExample() {
    QFETCH(QString, file);
    QFETCH(bool, readFails);
    QFETCH(QString, actions);
    QFETCH(QString, message);
    QFETCH(QString, shown);
    const QString unopenable = UnopenableFile();
    // Both conditions for skipping are tested in the test function itself, because QSKIP works by
    // returning from the function it stands in.
    if (!readFails && unopenable.isEmpty())
        QSKIP("no file here that cannot be opened for reading");
    if (readFails && !QFileInfo(QStringLiteral("/proc/self/mem")).isFile())
        QSKIP("no /proc here");
    // The real example is left out so that its name is free, as QFile::link does not replace an
    // existing file. The link then leads to a file that fails at the step the row names.
    Start({file}, [&](const ProgramDir& dir) {
        // Opens, then its first read fails: nothing is mapped at address 0.
        const QString target = readFails ? QStringLiteral("/proc/self/mem") : unopenable;
        QVERIFY(QFile::link(target, dir.Path(file)));
    });
    Apply(actions);
    QCOMPARE(dialogs->boxes.size(), 1);
    QVERIFY2(dialogs->boxes[0].text.startsWith(message), qPrintable(dialogs->boxes[0].text));
    QCOMPARE(dialogs->boxes[0].icon, TDialogs::Icon::Critical);
    // The memo ends up empty, with neither the previous example nor part of the new one.
    QCOMPARE(Get<QPlainTextEdit>("mmoExample")->toPlainText(), QString());

    // The change of type went on past the box: controls and result follow it.
    const bool comparison = !actions.isEmpty();
    QCOMPARE(form->State().AnalysisType, comparison ? atMeanDifference : atSingleMean);
    QCOMPARE(Get<QGroupBox>("grbValuesDifferences")->isHidden(), !comparison);
    QCOMPARE(Get<QCheckBox>("chbCorrSmallSampleSizes")->isEnabled(), !comparison);
    QCOMPARE(Shown(), shown);
    // And the next computation still leaves out the small-sample correction.
    Type("fleAlpha", QStringLiteral("0.05"));
    QCOMPARE(Shown(), shown);
    QCOMPARE(dialogs->boxes.size(), 1);
}

// The second choice changes one radio group while the other keeps its setting, so the examples
// follow the pair: 3 for a single proportion, 4 for two. Comparing the whole text shows that
// nothing of the earlier example remains before or after the new one.
void MainFormTest::exampleReplacedWhole() {
    Start();
    auto* memo = Get<QPlainTextEdit>("mmoExample");
    Get<QRadioButton>("rgrMeansOrProportionsItem1")->click();
    QCOMPARE(memo->toPlainText(), ReadText(programDir->Path("example3.txt")));
    Get<QRadioButton>("rgrSingleValueOrComparisonItem1")->click();
    QCOMPARE(memo->toPlainText(), ReadText(programDir->Path("example4.txt")));
}

void MainFormTest::programDirNotWorkingDir() {
    QTemporaryDir elsewhere;
    QFile decoy(elsewhere.filePath(QStringLiteral("example1.txt")));
    QVERIFY(decoy.open(QIODevice::WriteOnly));
    decoy.write("not the program's example");
    decoy.close();
    const QString previous = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());
    Start();
    // Put back before the check, because a failing QCOMPARE returns at once and would leave the
    // process in a folder that is about to be deleted.
    QDir::setCurrent(previous);
    QCOMPARE(Get<QPlainTextEdit>("mmoExample")->toPlainText(),
             ReadText(programDir->Path("example1.txt")));
}

void MainFormTest::helpButtons_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("page");
    QTest::newRow("type_of_analysis") << "SpeedButton5"
                                      << "quickhelp-8.htm";
    QTest::newRow("general_values") << "SpeedButton1"
                                    << "quickhelp-9.htm";
    QTest::newRow("means") << "SpeedButton3"
                           << "quickhelp-9.htm";
    QTest::newRow("proportions") << "SpeedButton2"
                                 << "quickhelp-9.htm";
    QTest::newRow("differences") << "SpeedButton4"
                                 << "quickhelp-9.htm";
    QTest::newRow("extreme") << "SpeedButton6"
                             << "quickhelp-10.htm";
    QTest::newRow("small_sample") << "SpeedButton7"
                                  << "quickhelp-10.htm";
    QTest::newRow("small_population") << "SpeedButton8"
                                      << "quickhelp-10.htm";
    QTest::newRow("non_response") << "SpeedButton9"
                                  << "quickhelp-10.htm";
    QTest::newRow("one_tailed") << "SpeedButton10"
                                << "quickhelp-10.htm";
}

// Comparing the complete list checks two things in one: the right page was opened, and it was
// opened once.
void MainFormTest::helpButtons() {
    QFETCH(QString, button);
    QFETCH(QString, page);
    Start();
    Get<QToolButton>(button.toLatin1().constData())->click();
    QCOMPARE(
        dialogs->opened,
        QList<QUrl>{QUrl::fromLocalFile(programDir->Path(QStringLiteral("quickhelp/") + page))});
    QVERIFY(dialogs->boxes.isEmpty());
}

// Clicks are sent straight to the labels, which works without showing the window.
// linkLabelGestures covers the way a real pointer event travels.
void MainFormTest::linkLabels() {
    Start();
    QTest::mouseClick(Get<QLabel>("Label1"), Qt::LeftButton);
    QTest::mouseClick(Get<QLabel>("Label2"), Qt::LeftButton);
    const QString site = QStringLiteral(TALLYMERE_MAKER_SITE_URL);
    QCOMPARE(dialogs->opened,
             (QList<QUrl>{QUrl(site + QStringLiteral("?tlm")),
                          QUrl(site + QStringLiteral("/tlm/?tlm"))}));
}

void MainFormTest::linkLabelGestures_data() {
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<int>("opened");
    QTest::newRow("click") << "click" << 1;
    QTest::newRow("double_click") << "double_click" << 1;
    QTest::newRow("two_clicks") << "two_clicks" << 2;
    QTest::newRow("press_elsewhere") << "press_elsewhere" << 0;
    QTest::newRow("release_elsewhere") << "release_elsewhere" << 0;
    QTest::newRow("past_caption") << "past_caption" << 0;
    QTest::newRow("right_button") << "right_button" << 0;
}

void MainFormTest::linkLabelGestures() {
    QFETCH(QString, gesture);
    QFETCH(int, opened);
    Start();
    // The native window behind windowHandle() has to exist before events can be sent through it,
    // so the window is shown and waited for first.
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // Through the window, as the system delivers them: Qt finds the widget
    // under the pointer and keeps a pressed one as the target of the release.
    QWindow* window = form->windowHandle();
    auto* label = Get<QLabel>("Label1");
    const int captionWidth = QFontMetrics(label->font()).horizontalAdvance(label->text());
    // The label's geometry is relative to its parent but is used as a position in the window, so
    // the label has to sit directly on the form.
    const QPoint caption = label->geometry().center();
    const QPoint outside(300, 390); // on the window, off both labels
    if (gesture == u"click") {
        QTest::mouseClick(window, Qt::LeftButton, {}, caption);
    } else if (gesture == u"double_click") {
        QTest::mouseDClick(window, Qt::LeftButton, {}, caption);
    } else if (gesture == u"two_clicks") {
        QTest::mouseClick(window, Qt::LeftButton, {}, caption);
        QTest::mouseClick(window, Qt::LeftButton, {}, caption);
    } else if (gesture == u"press_elsewhere") {
        // A release that reaches the label without its press.
        QTest::mousePress(form.get(), Qt::LeftButton, {}, outside);
        QTest::mouseRelease(label, Qt::LeftButton, {}, label->rect().center());
    } else if (gesture == u"release_elsewhere") {
        // The reverse case: the pressed label remains the target and does get the release, but at
        // a point outside itself, and must not open the link.
        QTest::mousePress(window, Qt::LeftButton, {}, caption);
        QTest::mouseMove(window, outside);
        QTest::mouseRelease(window, Qt::LeftButton, {}, outside);
    } else if (gesture == u"past_caption") {
        // Where the label was designed wider than its text.
        const QPoint beside(label->x() + captionWidth + 8, caption.y());
        // Makes sure the point still lies within the designed width of 200; further right the
        // click would prove nothing about the empty part beside the caption.
        QVERIFY(beside.x() < label->x() + 200);
        QTest::mouseClick(window, Qt::LeftButton, {}, beside);
    } else if (gesture == u"right_button") {
        QTest::mouseClick(window, Qt::RightButton, {}, caption);
    }
    const QUrl address(QStringLiteral(TALLYMERE_MAKER_SITE_URL) + QStringLiteral("?tlm"));
    // The constructor makes a list of as many copies of the address as the row expects, and an
    // empty list for 0.
    QCOMPARE(dialogs->opened, QList<QUrl>(opened, address));
}

void MainFormTest::tabsLightUnderMouse_data() {
    QTest::addColumn<QString>("style");
    QTest::newRow("windows") << "Windows"; // the program's
    QTest::newRow("fusion") << "Fusion";
}

void MainFormTest::tabsLightUnderMouse() {
    QFETCH(QString, style);
    const QString previous = QApplication::style()->name();
    QApplication::setStyle(style);
    // The style belongs to the whole application. The guard puts it back on each way out,
    // including the early return of a failed check.
    const auto restore = qScopeGuard([&] { QApplication::setStyle(previous); });
    Start();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QWindow* window = form->windowHandle();
    QTabBar* bar = Get<QTabWidget>("pgcSettings")->tabBar();
    const QRect selected = bar->tabRect(0);
    const QRect other = bar->tabRect(1);

    // The pointer is first parked away from the tabs, so that the reference picture is sure to
    // show no tab lit.
    QTest::mouseMove(window, QPoint(300, 390));
    const QImage away = bar->grab().toImage();
    QTest::mouseMove(window, bar->mapTo(form.get(), other.center()));
    // The repaint follows the mouse move through the event loop, so the check is repeated until
    // the picture changes or the time runs out. A plain comparison could run before the tab has
    // been redrawn.
    QTRY_VERIFY(bar->grab().toImage().copy(other) != away.copy(other));
    const QImage over = bar->grab().toImage();
    over.save(QDir::temp().filePath(QStringLiteral("tallymere-tab-hover-%1.png").arg(style)));
    // Lighting one tab must not touch the selected one, and once the pointer leaves, the bar must
    // match the first picture to the pixel.
    QCOMPARE(over.copy(selected), away.copy(selected));
    QTest::mouseMove(window, QPoint(300, 390));
    QTRY_COMPARE(bar->grab().toImage(), away);
}

// The two keys are a letter with Alt held and an invisible direction mark that comes without a
// known key code. Each must be refused with one beep and leave the text alone. The beep hook is
// shared by the process, so the guard restores the earlier one.
void MainFormTest::refusedKeysInWindow() {
    Start();
    int beeps = 0;
    const tallymere::BeepHook previous = tallymere::SetBeepHook([&] { ++beeps; });
    const auto restore = qScopeGuard([&] { tallymere::SetBeepHook(previous); });
    auto* alpha = Get<QLineEdit>("fleAlpha");
    alpha->end(false);
    QTest::keyClick(alpha, Qt::Key_A, Qt::AltModifier);
    QTest::sendKeyEvent(QTest::Click, alpha, Qt::Key_unknown, QString(QChar(0x200e)), {});
    QCOMPARE(alpha->text(), QStringLiteral("0.05"));
    QCOMPARE(beeps, 2);
    QVERIFY(dialogs->boxes.isEmpty());
}

void MainFormTest::longPasteReadWhole() {
    Start();
    // QLineEdit keeps 32767 characters by default. Cut to that length, the paste would lose its
    // "x" and turn into a valid row of zeros, so the box would never appear. With 40000 zeros
    // before it, the "x" shows that the field took the whole text.
    const QString pasted = QString(40000, u'0') + QStringLiteral("x");
    auto* alpha = Get<QLineEdit>("fleAlpha");
    alpha->selectAll();
    QApplication::clipboard()->setText(pasted);
    QTest::keyClick(alpha, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(dialogs->BoxTexts(),
             QStringList{"'" + pasted + "' is not a valid floating point value."});
    QCOMPARE(form->State().Alpha, 0.05);
    QCOMPARE(Shown(), QStringLiteral("116"));
}

void MainFormTest::nulInMessage_data() {
    QTest::addColumn<QString>("pasted");
    // Added as a QChar, because a conversion from a plain C string would end at the NUL and lose
    // what comes after it.
    const QChar nul(u'\0');
    QTest::newRow("inside") << QStringLiteral("12") + nul + QStringLiteral("3");
    QTest::newRow("first") << nul + QStringLiteral("5");
    QTest::newRow("last") << QStringLiteral("0.1") + nul;
    QTest::newRow("two") << QStringLiteral("1") + nul + nul + QStringLiteral("2");
}

// A NUL character from the field reaches the box with all that follows it.
void MainFormTest::nulInMessage() {
    QFETCH(QString, pasted);
    Start();
    auto* alpha = Get<QLineEdit>("fleAlpha");
    alpha->selectAll();
    QApplication::clipboard()->setText(pasted);
    QTest::keyClick(alpha, Qt::Key_V, Qt::ControlModifier);
    // QString compares by length and not up to a NUL, so this and the check of the box below cover
    // the characters behind it too.
    QCOMPARE(alpha->text(), pasted);
    QCOMPARE(dialogs->BoxTexts(),
             QStringList{"'" + pasted + "' is not a valid floating point value."});
    QCOMPARE(form->State().Alpha, 0.05);
    QCOMPARE(Shown(), QStringLiteral("116"));
}

// A unit that keeps double precision whatever is written: start-up says so
// once, shows no number, and the window opens.
void MainFormTest::noExtendedPrecisionAtStartUp() {
    // Both helpers are static so that the replacement functions can use them without capturing
    // anything; a lambda that captures cannot be turned into a plain function pointer.
    static const auto read = []() -> std::uint16_t {
        fpu_control_t word;
        _FPU_GETCW(word);
        return static_cast<std::uint16_t>(word);
    };
    static const auto write = [](std::uint16_t value) {
        fpu_control_t word = value;
        _FPU_SETCW(word);
    };
    const std::uint16_t original = read();
    // Writes keep the precision bits as they were: double precision stays.
    const auto hardware = tallymere::ReplaceX87ControlWordAccess(
        {+read, [](std::uint16_t value) {
             // Takes the wanted value except for its precision bits, which come from the current
             // word. With the unit at double precision (0x200), a request for 0x37F becomes 0x07F
             // | 0x200 = 0x27F, so extended precision is never reached although the write itself
             // goes through.
             write(static_cast<std::uint16_t>((value & ~_FPU_EXTENDED) | (read() & _FPU_EXTENDED)));
         }});
    // _FPU_EXTENDED has both precision bits set, so clearing it empties the field before the bits
    // for double precision go in.
    write(static_cast<std::uint16_t>((original & ~_FPU_EXTENDED) | _FPU_DOUBLE));
    Start();
    // The real control word and the real access functions return before the first check. A failing
    // check leaves the function at once and would otherwise spoil the arithmetic of later tests.
    write(original);
    tallymere::ReplaceX87ControlWordAccess(hardware);
    QCOMPARE(
        dialogs->BoxTexts(),
        QStringList{QString::fromStdString(std::string(tallymere::kNoExtendedPrecisionMessage)) +
                    "."});
    QCOMPARE(Shown(), QString());
    dialogs->boxes.clear();
    Type("fleAlpha", QStringLiteral("0.01"));
    QVERIFY(dialogs->boxes.isEmpty());
    // Once the precision is back, the window computes as one that never lost it.
    const QString recovered = Shown();
    // A second window, started with the precision intact, supplies the figure to compare with.
    Start();
    Type("fleAlpha", QStringLiteral("0.01"));
    QCOMPARE(recovered, Shown());
}

// x87Clear is the mask of bits to empty before x87Set goes in. _FPU_RC_ZERO serves as the mask for
// rounding because it has both rounding bits set, and _FPU_SINGLE is 0, so the 24-bit row merely
// clears. Rows with 0 for the SSE bits use rounding to nearest there.
void MainFormTest::changedSettingKeepsFigures_data() {
    QTest::addColumn<int>("x87Clear");
    QTest::addColumn<int>("x87Set");
    QTest::addColumn<int>("sseSet"); // the SSE rounding bits
    QTest::newRow("x87_24_bits") << int(_FPU_EXTENDED) << int(_FPU_SINGLE) << 0;
    QTest::newRow("x87_down") << int(_FPU_RC_ZERO) << int(_FPU_RC_DOWN) << 0;
    QTest::newRow("sse_down") << 0 << 0 << 0x2000;
    QTest::newRow("sse_toward_zero") << 0 << 0 << 0x6000;
    QTest::newRow("both_up") << int(_FPU_RC_ZERO) << int(_FPU_RC_UP) << 0x4000;
}

// A library that changes the rounding or precision after start-up: the percentage typed still
// becomes the fraction it stands for, and the window shows the usual 580.
void MainFormTest::changedSettingKeepsFigures() {
    QFETCH(int, x87Clear);
    QFETCH(int, x87Set);
    QFETCH(int, sseSet);
    Start();
    fpu_control_t original;
    _FPU_GETCW(original);
    const unsigned originalSse = _mm_getcsr();
    fpu_control_t changed = (original & ~fpu_control_t(x87Clear)) | fpu_control_t(x87Set);
    _FPU_SETCW(changed);
    _mm_setcsr((originalSse & ~0x6000u) | unsigned(sseSet));
    Get<QCheckBox>("chbCorrNonResponse")->click();
    Type("speResponse", QStringLiteral("20"));
    const QString shown = Shown();
    // Both settings are put back before the checks, so that the comparisons and the tests that
    // follow run under normal arithmetic.
    _FPU_SETCW(original);
    _mm_setcsr(originalSse);
    QCOMPARE(shown, QStringLiteral("580"));
    QVERIFY(dialogs->boxes.isEmpty());
}

// In the first two rows opening would succeed, so the box must come from the window noticing that
// the file or its folder is missing. The last row names a file that exists, and there the failure
// comes from opening it. The two titles differ in their capitals, and both spellings are checked.
void MainFormTest::openWebPageFailures_data() {
    QTest::addColumn<QString>("target"); // relative to the program folder
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("missing_file") << "quickhelp/none.htm" << true << "Error opening webpage"
                                  << "Error w72: File not found";
    QTest::newRow("missing_folder") << "nowhere/none.htm" << true << "Error opening webpage"
                                    << "Error w73: Directory not";
    QTest::newRow("no_application") << "example1.txt" << false << "Error Opening Webpage"
                                    << "Error Nr: 31 in ShellExecute";
}

void MainFormTest::openWebPageFailures() {
    QFETCH(QString, target);
    QFETCH(bool, opens);
    QFETCH(QString, title);
    QFETCH(QString, text);
    Start();
    dialogs->openSucceeds = opens;
    // A widget other than the main window, to show that the box belongs to the owner passed in.
    QWidget owner;
    form->OpenWebPage(&owner, programDir->Path(target));
    QCOMPARE(dialogs->boxes.size(), 1);
    QCOMPARE(dialogs->boxes[0].owner, &owner);
    QCOMPARE(dialogs->boxes[0].title, title);
    QCOMPARE(dialogs->boxes[0].text, text);
    QCOMPARE(dialogs->boxes[0].icon, TDialogs::Icon::None);
}

void MainFormTest::spinButtonsStepInPlace() {
    Start();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // The field and its button are on the second page. On a page that is not showing, the field
    // could not take the focus that is checked below.
    Get<QTabWidget>("pgcSettings")->setCurrentIndex(1);
    auto* button = Get<QWidget>("spbAlpha");
    auto* alpha = Get<TFloatEdit>("fleAlpha");
    QSignalSpy computed(form.get(), &TMainForm::SampleSizeDetermined);
    // The button is one widget whose upper half steps up and lower half steps down, so the clicks
    // aim at a quarter and at three quarters of its height. One click up and two down take 0.05 to
    // 0.06 and then to 0.04.
    const QPoint upperHalf(button->width() / 2, button->height() / 4);
    QTest::mouseClick(button, Qt::LeftButton, {}, upperHalf);
    QCOMPARE(alpha->text(), QStringLiteral("0.06"));
    QCOMPARE(computed.count(), 1);
    QCOMPARE(form->State().Alpha, 0.06);
    QVERIFY(alpha->hasFocus());
    const QPoint lowerHalf(button->width() / 2, button->height() * 3 / 4);
    QTest::mouseClick(button, Qt::LeftButton, {}, lowerHalf);
    QTest::mouseClick(button, Qt::LeftButton, {}, lowerHalf);
    QCOMPARE(alpha->text(), QStringLiteral("0.04"));

    alpha->setText(QStringLiteral("x"));
    // Setting "x" already brought a complaint from the window. It is cleared so that the one box
    // left is the one from the step, which must also leave the text as it is.
    dialogs->boxes.clear();
    QTest::mouseClick(button, Qt::LeftButton, {}, upperHalf);
    QCOMPARE(dialogs->BoxTexts(), QStringList{"'x' is not a valid floating point value."});
    QCOMPARE(alpha->text(), QStringLiteral("x"));
}

// While typing, the population may go past its range and the state follows it, here to 2000000.
// Moving the focus to another field brings the text down to 1000000, and the state has to follow
// that change as well.
void MainFormTest::populationFieldClampsOnLeaving() {
    Start();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    Get<QTabWidget>("pgcSettings")->setCurrentIndex(1);
    auto* population = Get<TSpinEdit>("spePopulationSize");
    population->setFocus();
    Type("spePopulationSize", QStringLiteral("2000000"));
    QCOMPARE(form->State().PopulationSize, 2000000);
    Get<QLineEdit>("fleTolerance")->setFocus();
    QCOMPARE(population->text(), QStringLiteral("1000000"));
    QCOMPARE(form->State().PopulationSize, 1000000);
}

void MainFormTest::responseStoredAsFraction() {
    Start();
    Type("speResponse", QStringLiteral("50"));
    QCOMPARE(form->State().ResponseRate, 0.5);
}

void MainFormTest::accessibleNames() {
    Start();
    QCOMPARE(Get<QWidget>("fleAlpha")->accessibleName(), QStringLiteral("Alpha (0<alpha<=1)"));
    QCOMPARE(Get<QWidget>("speResponse")->accessibleName(),
             QStringLiteral("Response % (0<Response %<=100)"));
    // The label's spoken name includes the figure, so it has to be renewed with each new result
    // and not just at start-up.
    QCOMPARE(Get<QWidget>("lblSampleSize")->accessibleName(), QStringLiteral("Sample size 116"));
    Get<QCheckBox>("chbCorrNonResponse")->click();
    QCOMPARE(Get<QWidget>("lblSampleSize")->accessibleName(), QStringLiteral("Sample size 166"));
    // These loops also catch controls added later. A button may do without a name of its own if
    // its caption is longer than one character; a single sign says too little when read aloud.
    for (auto* edit : form->findChildren<QLineEdit*>())
        QVERIFY2(!edit->accessibleName().isEmpty(), qPrintable(edit->objectName()));
    for (auto* button : form->findChildren<QAbstractButton*>())
        QVERIFY2(!button->accessibleName().isEmpty() || button->text().size() > 1,
                 qPrintable(button->objectName()));
}

// The deviation of 1000 asks for more than 42 million, so the population of 1000000 is shown:
// seven digits in a label that keeps its size of 73 by 41. The font has to shrink to fit them, and
// must be back at 27 pixels when a short result follows.
void MainFormTest::wideResultStaysWhole() {
    Start();
    Apply(QStringLiteral("type spePopulationSize 1000000; click chbCorrSmallPopulations; "
                         "type fleStdDev 1000"));
    auto* label = Get<QLabel>("lblSampleSize");
    QCOMPARE(label->text(), QStringLiteral("1000000"));
    QCOMPARE(label->size(), QSize(73, 41));
    QVERIFY(QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->width());
    Type("fleStdDev", QStringLiteral("1.5"));
    QCOMPARE(label->text(), QStringLiteral("117"));
    QCOMPARE(label->font().pixelSize(), 27);
}

void MainFormTest::fixedWindow() {
    Start();
    QCOMPARE(form->size(), QSize(692, 404));
    // Equal minimum and maximum sizes are what stops the window from being resized.
    QCOMPARE(form->minimumSize(), form->maximumSize());
    QVERIFY(!(form->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(form->windowTitle(), QStringLiteral("Tallymere"));
}

void MainFormTest::reportRecomputes() {
    StartWithReport();
    {
        // A tick the window has not computed with yet.
        const QSignalBlocker quiet(Get<QCheckBox>("chbCorrNonResponse"));
        Get<QCheckBox>("chbCorrNonResponse")->setChecked(true);
    }
    QCOMPARE(Shown(), QStringLiteral("116"));
    QString shownThen;
    // Takes the label's text at the moment the dialog is shown. Read after the click, it could not
    // tell whether the new computation came before the dialog or after it.
    report->onShow = [&] { shownThen = Shown(); };
    QSignalSpy computed(form.get(), &TMainForm::SampleSizeDetermined);
    Get<QToolButton>("spbReport")->click();
    QCOMPARE(computed.count(), 1);
    QCOMPARE(shownThen, QStringLiteral("166"));
    QVERIFY(report->isVisible());
}

void MainFormTest::reportAfterStartUp_data() {
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("opened") << true << QStringList();
    QTest::newRow("no_application") << false << QStringList{"Error Nr: 31 in ShellExecute"};
}

void MainFormTest::reportAfterStartUp() {
    QFETCH(bool, opens);
    QFETCH(QStringList, boxes);
    StartWithReport();
    dialogs->openSucceeds = opens;
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("report.html"));
    WriteReport(path);

    // The expected page is built from inputs prepared apart from the window, so a wrong value
    // taken from a control shows up as a difference.
    const tallymere::ReportInputs in =
        StartUpReportInputs(QStringLiteral(TALLYMERE_MAKER_SITE_URL));
    const QByteArray page = ReadBytes(path);
    // The file is compared as bytes, so its encoding and its line ends count too. Checking the
    // number of line ends first gives a clearer failure than two unequal pages.
    QCOMPARE(page.count("\r\n"), 37);
    QCOMPARE(page, tallymere::EncodeReportPage(tallymere::BuildReportPage(in)));

    // In both rows the dialog closes and the page is handed over for opening. When no application
    // takes it, the one difference is a box, which belongs to the report dialog.
    QVERIFY(!report->isVisible());
    QCOMPARE(dialogs->opened, QList<QUrl>{QUrl::fromLocalFile(path)});
    QCOMPARE(dialogs->BoxTexts(), boxes);
    for (const FakeDialogs::Box& box : dialogs->boxes)
        QCOMPARE(box.owner, report.get());
}

void MainFormTest::reportNotANumber_data() {
    QTest::addColumn<QString>("actions");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("fails");
    // clang-format off
    const char* means = "";
    const char* proportions = "click rgrMeansOrProportionsItem1";
    const char* comparison = "click rgrSingleValueOrComparisonItem1";
    QTest::newRow("alpha")      << means       << "fleAlpha"      << true;
    QTest::newRow("tolerance")  << means       << "fleTolerance"  << true;
    QTest::newRow("mean")       << means       << "fleMean"       << true;
    QTest::newRow("std_dev")    << means       << "fleStdDev"     << true;
    QTest::newRow("proportion") << proportions << "fleProportion" << true;
    QTest::newRow("beta")       << comparison  << "fleBeta"       << true;
    // Fields of another type of analysis are not on the page, so not read.
    QTest::newRow("hidden_proportion") << means << "fleProportion" << false;
    QTest::newRow("hidden_beta")       << means << "fleBeta"       << false;
    // clang-format on
}

void MainFormTest::reportNotANumber() {
    QFETCH(QString, actions);
    QFETCH(QString, field);
    QFETCH(bool, fails);
    StartWithReport();
    Apply(actions);
    // Works for hidden fields as well, and replaces the text in one step without going through
    // unfinished values.
    Get<QLineEdit>(field.toLatin1().constData())->setText(QStringLiteral("x"));
    dialogs->boxes.clear(); // the window's own complaint about the field
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("report.html"));
    WriteReport(path);
    if (fails) {
        QCOMPARE(dialogs->BoxTexts(), QStringList{"'x' is not a valid floating point value."});
        QCOMPARE(dialogs->boxes[0].owner, report.get());
        // A field that cannot be read stops the report before anything is written: the dialog
        // stays open for another try, no file is left behind and nothing is opened.
        QVERIFY(report->isVisible());
        QVERIFY(!QFile::exists(path));
        QVERIFY(dialogs->opened.isEmpty());
    } else {
        QVERIFY(dialogs->boxes.isEmpty());
        QVERIFY(QFile::exists(path));
    }
}

void MainFormTest::reportValues_data() {
    QTest::addColumn<QString>("actions");
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("smallSampleTicked");
    QTest::addColumn<bool>("valuesMean");
    QTest::addColumn<bool>("valuesDiff");
    // clang-format off
    QTest::newRow("defaults")
        << "" << "Single mean or total estimation" << true << true << false;
    // The small-sample box is disabled for a comparison; its tick still counts.
    QTest::newRow("mean_difference")
        << "click rgrSingleValueOrComparisonItem1"
        << "Detecting differences between two means or totals" << true << true << true;
    // The tick is removed before the comparison is chosen, since click() does nothing on a
    // disabled button.
    QTest::newRow("unticked_mean_difference")
        << "click chbCorrSmallSampleSizes; click rgrSingleValueOrComparisonItem1"
        << "Detecting differences between two means or totals" << false << true << true;
    QTest::newRow("single_proportion")
        << "click rgrMeansOrProportionsItem1"
        << "Single proportion estimation" << true << false << false;
    QTest::newRow("proportion_difference")
        << "click rgrMeansOrProportionsItem1; click rgrSingleValueOrComparisonItem1"
        << "Detecting differences between two proportions" << true << false << true;
    // clang-format on
}

void MainFormTest::reportValues() {
    QFETCH(QString, actions);
    QFETCH(QString, description);
    QFETCH(bool, smallSampleTicked);
    QFETCH(bool, valuesMean);
    QFETCH(bool, valuesDiff);
    Start();
    Apply(actions);
    const tallymere::ReportInputs in = form->ReportValues();
    QCOMPARE(in.AnalysisDescription, description);
    // The report carries the label's text itself, so the page cannot show a figure that differs
    // from the one in the window.
    QCOMPARE(in.SampleSizeText, Shown());
    QCOMPARE(in.CorrSmallSampleSizes, smallSampleTicked);
    QCOMPARE(in.ValuesMean, valuesMean);
    QCOMPARE(in.ValuesDiff, valuesDiff);
    QCOMPARE(in.MakerSiteUrl, QStringLiteral(TALLYMERE_MAKER_SITE_URL));
}

void MainFormTest::reportValuesReadFields() {
    Start();
    Apply(QStringLiteral("type fleAlpha 0.050; type fleTolerance 20000; type fleStdDev 0; "
                         "type spePopulationSize 2000000; click chbCorrNonResponse; "
                         "type speResponse 65; click chbOneTailedTest; "
                         "click chbCorrSmallPopulations"));
    dialogs->boxes.clear();
    const tallymere::ReportInputs in = form->ReportValues();
    // Float fields as their Value reads them, held to their ranges; the
    // population as typed, not yet held to its range.
    QVERIFY(in.Alpha == 0.05L);
    // Typed as 20000 and held to the upper bound of 10000; in the next line the typed 0 is raised
    // to the lower bound of 0.001.
    QVERIFY(in.Tolerance == 10000);
    QVERIFY(in.StdDev == 0.001L);
    // The field never had its focus moved away, which is what brings it into range, as
    // populationFieldClampsOnLeaving shows.
    QCOMPARE(in.PopulationSize, 2000000);
    // A percentage here, unlike the fraction in the window's State().
    QCOMPARE(in.ResponseRate, 65);
    QVERIFY(in.OneTailedTest);
    QVERIFY(in.CorrNonResponse);
    QVERIFY(!in.CorrSmallPopulations);
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included below it
// because a Q_OBJECT class declared in a .cpp file needs its generated code in the same file,
// after the class.
QTEST_MAIN(MainFormTest)
#include "main_form_test.moc"
