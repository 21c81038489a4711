// The Explore window through the real calculator: chart, answers, following, export, keys.
#include "calculator/main_form.h"

#include "dark_palette.h"
#include "engine/inverse.h"
#include "engine/number_text.h"
#include "engine/standard_method.h"
#include "failing_targets.h"
#include "fake_dialogs.h"
#include "test_files.h"
#include "widgets/design_palette.h"

#include <QAccessible>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScatterSeries>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

using tallymere::CorrectionSwitches;
using tallymere::SampleSizeInputs;
using tallymere::SizeMethod;
using tallymere::StandardOptions;

Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// Marks a figure that a row does not check. NaN compares unequal even to itself, so the tests ask
// std::isnan() before using such a column; an == against kNone would never hold.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

} // namespace

// Each test builds its own calculator with Open(), sets it up through Choose() and Apply(), and
// then reads the window's widgets by object name. Expected numbers come from calling the engine
// directly with the calculator's state (Inputs(), Switches(), Options()), from tallymere-cli, or
// from figures written in the rows. Open() has to come first, because the other helpers
// dereference form, and Win() also needs explore.
class ExploreWindowTest : public QObject {
    Q_OBJECT

  private:
    // Declared before form because the form is constructed with a reference to it and goes on
    // raising dialogs through it. Members are destroyed in reverse order, so the form goes first
    // here too, as it does in cleanup().
    std::unique_ptr<FakeDialogs> dialogs;
    std::unique_ptr<TMainForm> form;
    // Not owned: the window is found among the form's children and goes away with it. Valid from
    // Open() until cleanup() resets the form.
    QWidget* explore = nullptr;

    void Open() {
        dialogs = std::make_unique<FakeDialogs>();
        form = std::make_unique<TMainForm>(*dialogs, QStringLiteral(TALLYMERE_PROGRAM_DIR));
        form->show();
        // The window is opened by the calculator's own button, so every test also goes through
        // that path. It is looked up only after the click, and must by then exist and be visible.
        Calc<QToolButton>("spbExplore")->click();
        explore = form->findChild<QWidget*>(QStringLiteral("TExploreWindow"));
        QVERIFY(explore);
        QVERIFY(explore->isVisible());
    }
    // Finds a control by both type and object name, at any depth below the form. A wrong name or
    // type ends the whole run through qFatal(), so callers use the result without a null check.
    template <typename T> T* Calc(const char* name) {
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        if (!w)
            qFatal("no calculator control %s", name);
        return w;
    }
    // The same lookup as Calc(), but limited to the Explore window's children. It needs explore to
    // be set, so it can be used only after Open().
    template <typename T> T* Win(const char* name) {
        T* w = explore->findChild<T*>(QString::fromLatin1(name));
        if (!w)
            qFatal("no Explore control %s", name);
        return w;
    }
    // Replaces a calculator field's text by typing, as a user would.
    void Type(const char* field, const QString& text) {
        auto* edit = Calc<QLineEdit>(field);
        // The selection makes the first key replace the old text. The keys then arrive one at a
        // time, so typing 0.05 takes the field through "0", "0." and "0.0" first. The calculator
        // may recompute, and complain, at each of these steps, which is why some tests clear
        // dialogs->boxes afterwards.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // The spin box counterpart of Type(). No Return is pressed, so the tests that read results
    // straight afterwards rely on the box passing on its value while it is being typed.
    void TypeIn(QAbstractSpinBox* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    // "mean", "meandiff", "prop" or "propdiff", by the two radio groups.
    void Choose(const QString& analysis) {
        // "mean" is a prefix of both mean analyses and "diff" a suffix of both comparisons, so two
        // tests tell the four apart. "propdiff" gives means = false and diff = true, and so picks
        // Item1 in both groups.
        const bool means = analysis.startsWith(QStringLiteral("mean"));
        const bool diff = analysis.endsWith(QStringLiteral("diff"));
        Calc<QRadioButton>(means ? "rgrMeansOrProportionsItem0" : "rgrMeansOrProportionsItem1")
            ->click();
        Calc<QRadioButton>(diff ? "rgrSingleValueOrComparisonItem1"
                                : "rgrSingleValueOrComparisonItem0")
            ->click();
    }
    // "name=text" types into a calculator field; "name=on"/"name=off" sets a check box.
    void Apply(const QStringList& edits) {
        // The edits are made in list order, and that order counts: each one meets the state the
        // earlier ones left, including the half-typed values on the way.
        for (const QString& edit : edits) {
            const QString name = edit.section(QLatin1Char('='), 0, 0);
            // Takes everything after the first "=", so only the first one separates the name from
            // the value.
            const QString value = edit.section(QLatin1Char('='), 1);
            // The "chb" prefix of the object name is what tells a check box from a text field. A
            // box under another prefix would be looked up as a QLineEdit and end the run.
            if (name.startsWith(QStringLiteral("chb"))) {
                auto* box = Calc<QCheckBox>(qPrintable(name));
                // Clicks only when the state differs, because a click toggles: "=on" for a box
                // that is already ticked would otherwise switch it off. A real click also emits
                // clicked(), which setChecked() does not.
                if (box->isChecked() != (value == QStringLiteral("on")))
                    box->click();
            } else {
                Type(qPrintable(name), value);
            }
        }
    }
    void SetAxis(const QString& title) {
        auto* axes = Win<QComboBox>("cbxAxis");
        // The title must match an entry exactly. An axis that does not apply stays in the list as
        // a disabled entry, so finding it here does not mean that a user could choose it;
        // controlsFollowAnalysis() checks that.
        const int index = axes->findText(title);
        QVERIFY2(index >= 0, qPrintable(title));
        axes->setCurrentIndex(index);
    }
    // Line and scatter series both derive from QXYSeries, so the default type is enough for
    // reading points. A caller that needs something of a subclass names it, as
    // followsDarkPalette() does with QScatterSeries. An unknown name ends the run.
    template <typename S = QXYSeries> S* Series(const char* name) {
        for (QAbstractSeries* s : Win<QChartView>("chvSampleSize")->chart()->series())
            if (s->objectName() == QLatin1String(name))
                return qobject_cast<S*>(s);
        qFatal("no series %s", name);
    }
    // The number the calculator itself shows, which the chart's marked point has to equal. Text
    // that is no number would read as 0.
    double Label() { return Calc<QLabel>("lblSampleSize")->text().toDouble(); }
    SampleSizeInputs Inputs() {
        SampleSizeInputs in = SampleSizeInputsOf(form->State());
        // Set by hand, so that the engine is asked with these values whatever readiness the
        // conversion from the form's state left.
        in.Ready = true;
        return in;
    }
    CorrectionSwitches Switches() {
        auto* small = Calc<QCheckBox>("chbCorrSmallSampleSizes");
        CorrectionSwitches sw;
        // A box that is ticked but greyed out counts as off, so the tick alone is not enough here.
        // The other two switches go by their tick only.
        sw.SmallSample = small->isChecked() && small->isEnabled();
        sw.SmallPopulation = Calc<QCheckBox>("chbCorrSmallPopulations")->isChecked();
        sw.NonResponse = Calc<QCheckBox>("chbCorrNonResponse")->isChecked();
        return sw;
    }
    StandardOptions Options() {
        // Only the group ratio and the continuity correction are carried over from the window. The
        // survey design is not, so surveyDesign() compares with written figures instead of asking
        // the engine through this helper.
        StandardOptions options;
        options.Ratio = Win<QDoubleSpinBox>("dsbRatio")->value();
        options.ContinuityCorrection = Win<QCheckBox>("chbContinuityCorrection")->isChecked();
        return options;
    }
    // The calculator's inputs with the chart's horizontal value x put in.
    SampleSizeInputs At(const QString& axis, double x) {
        // Starts from the calculator's own inputs and replaces one field, so everything not on the
        // axis stays as typed. Units differ for one axis: "Response %" is a percentage on the
        // chart and a fraction in the inputs, so 80 becomes 0.8. An axis title not listed here
        // ends the run.
        SampleSizeInputs in = Inputs();
        if (axis == QStringLiteral("Tolerance"))
            in.Tolerance = x;
        else if (axis == QStringLiteral("Standard deviation"))
            in.StdDev = x;
        else if (axis == QStringLiteral("Proportion"))
            in.Proportion = x;
        else if (axis == QStringLiteral("Alpha"))
            in.Alpha = x;
        else if (axis == QStringLiteral("Power (1 - beta)")) {
            // Any other power is turned into beta through text of 15 digits. Subtracting in binary
            // can miss the decimal by its last bits, as 1 - 0.63475 may differ slightly from
            // 0.36525; written with 15 digits and read back, it is the value a user would type.
            // Without this, a size near a jump could differ from the chart's.
            if (x != 1 - in.Beta) // the calculator's own beta stays as typed
                in.Beta = double(*tallymere::ParseFloat(
                    tallymere::FormatFloat(1 - x, tallymere::ntGeneral, 15, 0, '.'), '.'));
        } else if (axis == QStringLiteral("Population size"))
            in.PopulationSize = int(x);
        else if (axis == QStringLiteral("Response %"))
            in.ResponseRate = double(static_cast<long double>(x) / 100);
        else
            qFatal("unknown axis %s", qPrintable(axis));
        return in;
    }
    // Answers the file dialog with path and presses "Save data as CSV" or "Save chart".
    void SaveTo(const QString& button, const QString& path) {
        // Queued before the click, because the file dialog is answered while the click is being
        // handled. The button is given by its object name, for example "btnSaveData".
        dialogs->fileAnswers.push_back(path);
        Win<QPushButton>(qPrintable(button))->click();
    }
    // The label keeps its unrounded number in the dynamic property "value", while its text is
    // rounded for display. Comparisons with the engine use this one.
    static double Value(QLabel* label) { return label->property("value").toDouble(); }
    // The same question put to tallymere-cli with the calculator's inputs: its JSON answer.
    double CliAnswer(SizeMethod method, const QString& solve, int n) {
        const SampleSizeInputs in = Inputs();
        const StandardOptions options = Options();
        // Indexed by in.AnalysisType, so the order must follow that enumeration's values. A new
        // analysis needs an entry in the same place.
        const char* const analyses[] = {
            "single-mean", "mean-difference", "single-proportion", "proportion-difference"};
        // 17 significant digits are enough to bring any double back unchanged, so the command line
        // works with the very inputs the window had.
        auto real = [](double v) { return QString::number(v, 'g', 17); };
        auto onOff = [](bool on) { return QString::fromLatin1(on ? "on" : "off"); };
        auto checked = [this](const char* box) { return Calc<QCheckBox>(box)->isChecked(); };
        const bool standard = method == SizeMethod::Standard;
        // The inputs go over as typed, with two conversions: the response rate is sent as a whole
        // percentage, 0.8 as "80", and switches as "on" or "off". The correction boxes are passed
        // by their tick alone, without the isEnabled() test in Switches().
        QStringList args{"--analysis",
                         QString::fromLatin1(analyses[in.AnalysisType]),
                         "--alpha",
                         real(in.Alpha),
                         "--beta",
                         real(in.Beta),
                         "--tolerance",
                         real(in.Tolerance),
                         "--sd",
                         real(in.StdDev),
                         "--proportion",
                         real(in.Proportion),
                         "--population",
                         QString::number(in.PopulationSize),
                         "--response",
                         QString::number(qRound(in.ResponseRate * 100)),
                         "--small-sample",
                         onOff(checked("chbCorrSmallSampleSizes")),
                         "--small-population",
                         onOff(checked("chbCorrSmallPopulations")),
                         "--non-response",
                         onOff(checked("chbCorrNonResponse")),
                         "--extreme-proportions",
                         onOff(in.CorrectExtremeProportions),
                         "--one-tailed",
                         onOff(in.OneTailed),
                         "--method",
                         standard ? "standard" : "program",
                         "--solve",
                         solve,
                         "--sample-size",
                         QString::number(n),
                         "--format",
                         "json"};
        // These two options go along only where they have a meaning: the ratio needs two groups,
        // and the continuity correction belongs to comparing proportions. Both are options of the
        // standard method, so the program's method gets neither.
        if (standard &&
            (in.AnalysisType == atMeanDifference || in.AnalysisType == atProportionDifference))
            args << "--ratio" << real(options.Ratio);
        if (standard && in.AnalysisType == atProportionDifference)
            args << "--continuity-correction" << onOff(options.ContinuityCorrection);
        QProcess cli;
        cli.start(QStringLiteral(TALLYMERE_PROGRAM_DIR "/tallymere-cli"), args);
        // waitForFinished() is also false when the program could not be started, so a missing
        // tallymere-cli ends the run here with the arguments that were used.
        if (!cli.waitForFinished() || cli.exitCode() != 0)
            qFatal("tallymere-cli %s failed: %s",
                   qPrintable(args.join(QLatin1Char(' '))),
                   cli.readAllStandardError().constData());
        const QString out = QString::fromUtf8(cli.readAllStandardOutput());
        // Expects the key and its number with no space between, as in "power":0.8. An answer that
        // is not a number, such as null, does not match and ends the run instead of being read as
        // 0.
        const QRegularExpression answer(QLatin1Char('"') + solve +
                                        QStringLiteral("\":([-+0-9.eE]+)"));
        const QRegularExpressionMatch m = answer.match(out);
        if (!m.hasMatch())
            qFatal("no %s in %s", qPrintable(solve), qPrintable(out));
        return std::strtod(m.captured(1).toLatin1().constData(), nullptr);
    }

  private slots:
    // Qt Test calls this after every test function and every data row, also after a failure. The
    // form goes before the dialogs it was built on, and explore is cleared because its window went
    // with the form.
    void cleanup() {
        form.reset();
        explore = nullptr;
        dialogs.reset();
    }

    // Qt Test pairs these by name: it calls X_data() first and then X() once for each row. A
    // misspelt _data name would leave its test without the columns it fetches.
    void chartPointsEqualEngine_data();
    void chartPointsEqualEngine();
    void inverseAnswers_data();
    void inverseAnswers();
    void standardGroupSizes_data();
    void standardGroupSizes();
    void followsTypedChange();
    void catchesUpWhenShownAgain();
    void respondentsFollowLabelUntilTyped();
    void controlsFollowAnalysis_data();
    void controlsFollowAnalysis();
    void noSizeWhereToleranceReachesProportion();
    void copyAndSaveData();
    void saveChart_data();
    void saveChart();
    void svgForBrowsers();
    void unwritableFileIsReported();
    void failedWriteKeepsEarlierFile_data();
    void failedWriteKeepsEarlierFile();
    void pipeIsWrittenInPlace_data();
    void pipeIsWrittenInPlace();
    void folderNameIsRefused_data();
    void folderNameIsRefused();
    void replacingAsks_data();
    void replacingAsks();
    void redrawStaysBounded_data();
    void redrawStaysBounded();
    void answersReachScreenReaders();
    void numberBoxesReadPointOnly_data();
    void numberBoxesReadPointOnly();
    void everyToleranceSaysWhy_data();
    void everyToleranceSaysWhy();
    void axisValuesAreShortDecimals_data();
    void powerRowsAreTypedBetas();
    void axisValuesAreShortDecimals();
    void ticksWriteWholeNumbers_data();
    void ticksWriteWholeNumbers();
    void smallestSizeFitsTitles_data();
    void smallestSizeFitsTitles();
    void textsWholeAtEverySize_data();
    void textsWholeAtEverySize();
    void helpPage();
    void followsDarkPalette();
    void designColoursUnderDarkDesktop();
    void keyboardAndNames();
    void surveyDesign_data();
    void surveyDesign();
    void surveyKeyboardAndNames();
};

// Between them the rows sweep all seven axes that At() can fill in, and all four analyses. The
// edits bring in what a default calculator would not show, such as a one-tailed test or a
// proportion above one half.
void ExploreWindowTest::chartPointsEqualEngine_data() {
    QTest::addColumn<QString>("analysis");
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QString>("axis");
    QTest::newRow("mean/tolerance") << "mean" << QStringList{} << "Tolerance";
    QTest::newRow("mean/sd") << "mean" << QStringList{} << "Standard deviation";
    QTest::newRow("mean/population")
        << "mean" << QStringList{"spePopulationSize=500"} << "Population size";
    QTest::newRow("meandiff/power")
        << "meandiff" << QStringList{"fleTolerance=0.5", "fleStdDev=1"} << "Power (1 - beta)";
    QTest::newRow("meandiff/one-tailed")
        << "meandiff" << QStringList{"chbOneTailedTest=on"} << "Tolerance";
    QTest::newRow("prop/proportion") << "prop" << QStringList{"fleTolerance=0.05"} << "Proportion";
    // With the correction for extreme proportions switched off, the sweep has to use the setting
    // in the calculator's inputs; one that assumed the correction would give other sizes.
    QTest::newRow("prop/alpha-unclamped")
        << "prop" << QStringList{"fleTolerance=0.05", "chbCorrExtremeProportions=off"} << "Alpha";
    QTest::newRow("propdiff/tolerance")
        << "propdiff" << QStringList{"fleTolerance=0.1"} << "Tolerance";
    QTest::newRow("propdiff/response")
        << "propdiff" << QStringList{"fleTolerance=0.1", "chbCorrNonResponse=on"} << "Response %";
    QTest::newRow("propdiff/high-proportion")
        << "propdiff" << QStringList{"fleTolerance=0.1", "fleProportion=0.7"} << "Proportion";
}

// Recomputes every charted point by calling the engine at the point's own x, so the chart can
// neither round, interpolate nor use stale inputs unnoticed. The same is done for the standard
// method where two groups are compared.
void ExploreWindowTest::chartPointsEqualEngine() {
    QFETCH(QString, analysis);
    QFETCH(QStringList, edits);
    QFETCH(QString, axis);
    Open();
    Choose(analysis);
    Apply(edits);
    // Typing passes through proportions below the tolerance, which the calculator reports.
    dialogs->boxes.clear();
    SetAxis(axis);
    // The boxes were emptied just before, so one found here would come from redrawing for the new
    // axis. The sweep may try values that give no size, but must not report them to the user.
    QVERIFY(dialogs->boxes.isEmpty());

    const bool comparison = analysis.endsWith(QStringLiteral("diff"));
    const QList<QPointF> program = Series("program")->points();
    // Keeps the loop below from passing on an empty or nearly empty curve.
    QVERIFY(program.size() > 30);
    for (const QPointF& p : program) {
        const double expected = tallymere::ProgramSampleSize(At(axis, p.x()), Switches()).Size[0];
        // Compared with == on purpose: both sides come from the same function at the same x, so
        // there is no rounding to allow for.
        QVERIFY2(p.y() == expected,
                 qPrintable(QStringLiteral("at %1: %2, not %3")
                                .arg(p.x(), 0, 'g', 17)
                                .arg(p.y())
                                .arg(expected)));
    }
    // For a single mean or proportion the standard curve is hidden, so its points are examined for
    // comparisons only.
    QCOMPARE(Series("standardGroup1")->isVisible(), comparison);
    if (comparison) {
        const QList<QPointF> standard = Series("standardGroup1")->points();
        QVERIFY(standard.size() > 30);
        for (const QPointF& p : standard) {
            const double expected =
                tallymere::StandardSampleSize(At(axis, p.x()), Switches(), Options()).Size[0];
            QVERIFY2(p.y() == expected,
                     qPrintable(QStringLiteral("at %1: %2, not %3")
                                    .arg(p.x(), 0, 'g', 17)
                                    .arg(p.y())
                                    .arg(expected)));
        }
    }
    // The calculator's own point is marked, at its number, on the curve.
    const QList<QPointF> now = Series("programNow")->points();
    QCOMPARE(now.size(), 1);
    QCOMPARE(now[0].y(), Label());
    // The calculator's own x must be one of the swept values. If the sweep stepped past it, the
    // mark would float beside the curve's points and the exported table would lack the
    // calculator's row.
    QVERIFY(program.contains(now[0]));
    QVERIFY(Series("programNow")
                ->pointLabelsFormat()
                .startsWith(Calc<QLabel>("lblSampleSize")->text() + QStringLiteral(" at ")));
}

void ExploreWindowTest::inverseAnswers_data() {
    QTest::addColumn<QString>("analysis");
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QString>("respondents");
    QTest::addColumn<QString>("ratio");
    // The tolerance figure is compared to eight decimals and the power figures to four, which sets
    // the margins in inverseAnswers().
    QTest::addColumn<bool>("continuity");
    // Published figures of the standard method; NaN where none is checked.
    QTest::addColumn<double>("standardTolerance");
    QTest::addColumn<double>("standardPower");
    // The written figures are those of the plain formulas, so rows that use them switch both
    // corrections off; with them on, the answers would be different.
    const QStringList off = {"chbCorrSmallSampleSizes=off", "chbCorrSmallPopulations=off"};
    QTest::newRow("mean/defaults") << "mean" << QStringList{} << "116"
                                   << "" << false << kNone << kNone;
    // Worked by hand for a proportion of 0.5 at alpha 0.05: 1.959964 * sqrt(0.5 * 0.5 / 400) =
    // 1.959964 * 0.025 = 0.0489991.
    QTest::newRow("prop/400") << "prop" << off << "400"
                              << "" << false << 0.04899909 << kNone;
    QTest::newRow("prop/400-population")
        << "prop" << QStringList{"chbCorrSmallSampleSizes=off"} << "400"
        << "" << false << kNone << kNone;
    // 388 per group is the size standardGroupSizes() expects for a power of 0.80 at this
    // tolerance. Because it is a rounded-up size, the power it reaches lies just above that, at
    // 0.8007.
    QTest::newRow("propdiff/388") << "propdiff" << off + QStringList{"fleTolerance=0.1"} << "388"
                                  << "" << false << kNone << 0.8007;
    QTest::newRow("propdiff/48") << "propdiff" << off + QStringList{"fleTolerance=0.1"} << "48"
                                 << "" << false << kNone << 0.1635;
    QTest::newRow("propdiff/one-tailed-100")
        << "propdiff" << off + QStringList{"fleTolerance=0.1", "chbOneTailedTest=on"} << "100"
        << "" << false << kNone << 0.4111;
    QTest::newRow("propdiff/continuity")
        << "propdiff" << off + QStringList{"fleTolerance=0.1"} << "408"
        << "" << true << kNone << kNone;
    // With two respondents in one group for each one in the other, this row checks that the ratio
    // reaches the solver and the command line alike. It has no written figure, so the three
    // answers are only compared with each other.
    QTest::newRow("meandiff/ratio-2")
        << "meandiff" << off + QStringList{"fleTolerance=0.5", "fleStdDev=1"} << "95"
        << "2" << false << kNone << kNone;
    QTest::newRow("meandiff/non-response")
        << "meandiff" << QStringList{"chbCorrNonResponse=on"} << "300"
        << "" << false << kNone << kNone;
}

// The answers equal tallymere-cli's --solve for the same inputs, to the last digit.
void ExploreWindowTest::inverseAnswers() {
    QFETCH(QString, analysis);
    QFETCH(QStringList, edits);
    QFETCH(QString, respondents);
    QFETCH(QString, ratio);
    QFETCH(bool, continuity);
    QFETCH(double, standardTolerance);
    QFETCH(double, standardPower);
    Open();
    Choose(analysis);
    Apply(edits);
    if (!ratio.isEmpty())
        TypeIn(Win<QDoubleSpinBox>("dsbRatio"), ratio);
    if (continuity)
        Win<QCheckBox>("chbContinuityCorrection")->click();
    TypeIn(Win<QSpinBox>("speRespondents"), respondents);
    const double n = respondents.toDouble();
    // The group's title repeats N, so this also shows that the typed number has been taken over
    // before any answer is read.
    QCOMPARE(Win<QGroupBox>("grbWithRespondents")->title(),
             QStringLiteral("With %1 respondents").arg(respondents));

    for (const SizeMethod method : {SizeMethod::Program, SizeMethod::Standard}) {
        const bool program = method == SizeMethod::Program;
        auto* tolerance = Win<QLabel>(program ? "lblProgramTolerance" : "lblStandardTolerance");
        const std::optional<double> d =
            tallymere::SolveTolerance(method, Inputs(), Switches(), Options(), n);
        // SolveTolerance() may give no value, and *d is used further down. Rows here are chosen so
        // that a positive tolerance exists; the "any" answers belong to everyToleranceSaysWhy().
        QVERIFY(d && *d > 0);
        QCOMPARE(Value(tolerance), *d);
        // A second, independent route: the line above compares with the engine inside this
        // process, this one with a separate program that received the inputs as text. It fails if
        // the window passes on something other than what the user sees.
        QCOMPARE(Value(tolerance), CliAnswer(method, QStringLiteral("tolerance"), int(n)));
        // Shown rounded up: the figure is still reached with that many respondents.
        QVERIFY2(tolerance->text().toDouble() >= *d, qPrintable(tolerance->text()));
        auto* power = Win<QLabel>(program ? "lblProgramPower" : "lblStandardPower");
        if (analysis.endsWith(QStringLiteral("diff"))) {
            QVERIFY(power->isVisible());
            QCOMPARE(Value(power),
                     tallymere::SolvePower(method, Inputs(), Switches(), Options(), n));
            QCOMPARE(Value(power), CliAnswer(method, QStringLiteral("power"), int(n)));
        } else {
            // Power is the chance of finding a difference between groups, so a single mean or
            // proportion shows no such answer.
            QVERIFY(!power->isVisible());
        }
    }
    // Half a unit in the eighth decimal, the precision of the written figure.
    if (!std::isnan(standardTolerance))
        QVERIFY(std::abs(Value(Win<QLabel>("lblStandardTolerance")) - standardTolerance) < 5e-8);
    if (!std::isnan(standardPower)) {
        // Half a unit in the fourth decimal. The text is checked as well, because it has to round
        // to the same four decimals.
        QVERIFY(std::abs(Value(Win<QLabel>("lblStandardPower")) - standardPower) < 5e-5);
        QCOMPARE(Win<QLabel>("lblStandardPower")->text(), QString::number(standardPower, 'f', 4));
    }
    QVERIFY(dialogs->boxes.isEmpty());
}

void ExploreWindowTest::standardGroupSizes_data() {
    QTest::addColumn<QString>("analysis");
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QString>("ratio");
    QTest::addColumn<bool>("continuity");
    QTest::addColumn<QString>("shown");
    const QStringList off = {"chbCorrSmallSampleSizes=off", "chbCorrSmallPopulations=off"};
    QTest::newRow("prop/0.05") << "prop" << off + QStringList{"fleTolerance=0.05"} << "" << false
                               << "385";
    // The population of 101 brings 385 down to 81: 385 / (1 + 384 / 101) = 80.2, rounded up. The
    // correction is left at its initial setting here, unlike in the rows that use "off".
    QTest::newRow("prop/population-101")
        << "prop" << QStringList{"fleTolerance=0.05", "spePopulationSize=101"} << "" << false
        << "81";
    // (1.96 + 0.8416)^2 * 2 / 0.5^2 = 62.8, rounded up to 63 for each group.
    QTest::newRow("meandiff/equal")
        << "meandiff" << off + QStringList{"fleTolerance=0.5", "fleStdDev=1"} << "" << false
        << "63 + 63 = 126";
    // Each group is rounded up by itself. The first needs 47.1 and shows 48; the second needs
    // twice the unrounded figure, 94.2, and shows 95 and not 2 * 48 = 96.
    QTest::newRow("meandiff/ratio-2")
        << "meandiff" << off + QStringList{"fleTolerance=0.5", "fleStdDev=1"} << "2" << false
        << "48 + 95 = 143";
    QTest::newRow("propdiff/plain")
        << "propdiff" << off + QStringList{"fleTolerance=0.1"} << "" << false << "388 + 388 = 776";
    // The same inputs as the row above. The continuity correction raises each group from 388 to
    // 408.
    QTest::newRow("propdiff/continuity")
        << "propdiff" << off + QStringList{"fleTolerance=0.1"} << "" << true << "408 + 408 = 816";
}

void ExploreWindowTest::standardGroupSizes() {
    QFETCH(QString, analysis);
    QFETCH(QStringList, edits);
    QFETCH(QString, ratio);
    QFETCH(bool, continuity);
    QFETCH(QString, shown);
    Open();
    Choose(analysis);
    Apply(edits);
    if (!ratio.isEmpty())
        TypeIn(Win<QDoubleSpinBox>("dsbRatio"), ratio);
    if (continuity)
        Win<QCheckBox>("chbContinuityCorrection")->click();
    // A single sample shows one number, a comparison both groups and their sum, so the whole text
    // is compared to catch a wrong total too.
    QCOMPARE(Win<QLabel>("lblGroupSizes")->text(), shown);
    // With unequal groups the second one has its own curve.
    QCOMPARE(Series("standardGroup2")->isVisible(), !ratio.isEmpty());
}

void ExploreWindowTest::followsTypedChange() {
    Open();
    // A copy of the points taken before typing. The curve has to differ from it later, so that a
    // moved mark on an old curve does not pass.
    const QList<QPointF> before = Series("program")->points();
    Type("fleTolerance", QStringLiteral("0.2"));
    const QList<QPointF> now = Series("programNow")->points();
    QCOMPARE(now.size(), 1);
    QCOMPARE(now[0], QPointF(0.2, Label()));
    QVERIFY(Series("program")->points() != before);
    // The axis range moves with the typed value and here begins at half of it: 0.2 gives 0.1.
    QCOMPARE(Series("program")->points().first().x(), 0.1);

    // A correction switched on in the calculator moves the curve as well.
    Calc<QCheckBox>("chbCorrNonResponse")->click();
    QCOMPARE(Series("programNow")->points()[0].y(), Label());

    // And so does another type of analysis.
    Choose(QStringLiteral("propdiff"));
    QCOMPARE(Win<QLabel>("lblAnalysis")->text(),
             QStringLiteral("Detecting differences between two proportions"));
    QVERIFY(Series("standardGroup1")->isVisible());
    QCOMPARE(Series("programNow")->points()[0].y(), Label());
}

void ExploreWindowTest::catchesUpWhenShownAgain() {
    Open();
    // Closing only hides the window: the same object is used again below, so the pointer stays
    // good. The tolerance typed meanwhile must not be lost.
    explore->close();
    Type("fleTolerance", QStringLiteral("0.25"));
    form->activateWindow();
    // Shortcuts reach only an active window, so the key has to wait for the activation, which the
    // window system may deliver late.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_E, Qt::ControlModifier);
    QTRY_VERIFY(explore->isVisible());
    // The mark has to show the value typed while the window was closed, without another edit in
    // the calculator to set off the redraw.
    QCOMPARE(Series("programNow")->points()[0], QPointF(0.25, Label()));
}

void ExploreWindowTest::respondentsFollowLabelUntilTyped() {
    Open();
    auto* respondents = Win<QSpinBox>("speRespondents");
    // Nothing has been typed here yet, so the box holds the calculator's own size for its initial
    // inputs.
    QCOMPARE(respondents->value(), 116);
    // N respondents reach the calculator's own tolerance, or a little less.
    QVERIFY(Value(Win<QLabel>("lblProgramTolerance")) <= 0.3);
    Type("fleTolerance", QStringLiteral("0.5"));
    QCOMPARE(double(respondents->value()), Label());
    // From here on the number is the user's. The next tolerance changes the calculator's size, yet
    // 250 has to stay.
    TypeIn(respondents, QStringLiteral("250"));
    Type("fleTolerance", QStringLiteral("0.4"));
    QCOMPARE(respondents->value(), 250);
}

void ExploreWindowTest::controlsFollowAnalysis_data() {
    // The names are listed in the order of the combo box, because the test compares the lists as
    // wholes.
    QTest::addColumn<QString>("analysis");
    QTest::addColumn<QStringList>("axes"); // the choices that can be made
    QTest::addColumn<bool>("ratio");
    QTest::addColumn<bool>("continuity");
    QTest::addColumn<QString>("standardTitle");
    const QString groups = QStringLiteral("Standard method (two independent groups)");
    const QString single = QStringLiteral("Standard method (normal approximation)");
    QTest::newRow("mean")
        << "mean"
        << QStringList{"Tolerance", "Standard deviation", "Alpha", "Population size", "Response %"}
        << false << false << single;
    QTest::newRow("meandiff") << "meandiff"
                              << QStringList{"Tolerance",
                                             "Standard deviation",
                                             "Alpha",
                                             "Power (1 - beta)",
                                             "Population size",
                                             "Response %"}
                              << true << false << groups;
    QTest::newRow("prop")
        << "prop"
        << QStringList{"Tolerance", "Proportion", "Alpha", "Population size", "Response %"} << false
        << false << single;
    QTest::newRow("propdiff") << "propdiff"
                              << QStringList{"Tolerance",
                                             "Proportion",
                                             "Alpha",
                                             "Power (1 - beta)",
                                             "Population size",
                                             "Response %"}
                              << true << true << groups;
}

void ExploreWindowTest::controlsFollowAnalysis() {
    QFETCH(QString, analysis);
    QFETCH(QStringList, axes);
    QFETCH(bool, ratio);
    QFETCH(bool, continuity);
    QFETCH(QString, standardTitle);
    Open();
    // Start from power, which only comparisons offer, to see it give way.
    Choose(QStringLiteral("meandiff"));
    // Power is a choice that single analyses do not have. Starting there makes "mean" and "prop"
    // prove that the axis moves to one that applies, while the two comparisons may keep it.
    SetAxis(QStringLiteral("Power (1 - beta)"));
    Choose(analysis);

    auto* choice = Win<QComboBox>("cbxAxis");
    // Choices that do not apply remain in the list but are disabled, so counting the entries would
    // tell nothing. The item model is needed to read each one's state.
    auto* model = qobject_cast<QStandardItemModel*>(choice->model());
    QStringList enabled;
    for (int i = 0; i < choice->count(); ++i)
        if (model->item(i)->isEnabled())
            enabled << choice->itemText(i);
    QCOMPARE(enabled, axes);
    QVERIFY(axes.contains(choice->currentText()));
    QCOMPARE(Win<QDoubleSpinBox>("dsbRatio")->isVisible(), ratio);
    QCOMPARE(Win<QCheckBox>("chbContinuityCorrection")->isVisible(), continuity);
    QCOMPARE(Win<QGroupBox>("grbStandard")->title(), standardTitle);
    // The ratio column stands for "this is a comparison" here, which is also when the power
    // answers are shown.
    QCOMPARE(Win<QLabel>("lblProgramPower")->isVisible(), ratio);
}

void ExploreWindowTest::noSizeWhereToleranceReachesProportion() {
    Open();
    Choose(QStringLiteral("propdiff"));
    Type("fleTolerance", QStringLiteral("0.1"));
    // The curve stops short of the proportion: beyond it there is no second proportion.
    for (const QPointF& p : Series("program")->points())
        QVERIFY(p.x() < 0.5);
    // Typing "0.1" passed through shorter texts that may have raised boxes. They are dropped, so
    // that the count below belongs to the proportion alone.
    dialogs->boxes.clear();
    // 0.09 is smaller than the tolerance of 0.1, which would put the second proportion below zero.
    Type("fleProportion", QStringLiteral("0.09"));
    // The calculator says so itself, once per recomputation; the window adds no box.
    const qsizetype calculatorBoxes = dialogs->boxes.size();
    QVERIFY(calculatorBoxes > 0);
    SetAxis(QStringLiteral("Proportion"));
    // Changing the axis recomputes a whole sweep, part of it without a valid second proportion. An
    // unchanged count shows that the sweep keeps quiet.
    QCOMPARE(dialogs->boxes.size(), calculatorBoxes);
    // The calculator has no size for its own inputs now, so there is nothing to mark. Either way
    // of showing no mark is accepted.
    QVERIFY(Series("programNow")->points().isEmpty() || !Series("programNow")->isVisible());
    for (const QPointF& p : Series("program")->points())
        QVERIFY(p.x() > 0.1);
}

void ExploreWindowTest::copyAndSaveData() {
    Open();
    Win<QPushButton>("btnCopy")->click();
    const QString copied = QGuiApplication::clipboard()->text();
    const QStringList lines = copied.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One line for each point of the curve and one for the headings. The empty piece after the
    // last line break is left out by SkipEmptyParts.
    QCOMPARE(lines.size(), Series("program")->count() + 1);
    QCOMPARE(lines[0], QStringLiteral("Tolerance\tProgram's method (the calculator's number)"));
    // The calculator's own values form a row, so its number can be found in the table without
    // interpolating.
    QVERIFY(lines.contains(QStringLiteral("0.3\t116")));

    const QTemporaryDir dir;
    // The answer has no extension, and the file is read back below as sizes.csv, which shows that
    // the suffix is added.
    dialogs->fileAnswers.push_back(dir.filePath(QStringLiteral("sizes")));
    Win<QPushButton>("btnSaveData")->click();
    QCOMPARE(dialogs->fileDialogs.size(), 1);
    QCOMPARE(dialogs->fileDialogs[0].fileName, QStringLiteral("sample-size-by-tolerance.csv"));
    QCOMPARE(dialogs->fileDialogs[0].defaultSuffix, QStringLiteral("csv"));
    // The file holds the same table as the clipboard with other separators: commas for tabs and CR
    // LF for line feeds. This plain replacement works because neither the headings nor the numbers
    // contain a comma that would need quoting.
    QString csv = copied;
    csv.replace(QLatin1Char('\t'), QLatin1Char(','));
    csv.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QCOMPARE(QString::fromUtf8(ReadBytes(dir.filePath(QStringLiteral("sizes.csv")))), csv);

    // Comparisons carry the standard method's two groups as well.
    Choose(QStringLiteral("meandiff"));
    Win<QPushButton>("btnCopy")->click();
    QVERIFY(QGuiApplication::clipboard()->text().startsWith(
        QStringLiteral("Tolerance\tProgram's method (the calculator's number)\t"
                       "Standard method, group 1 (two independent groups)\t"
                       "Standard method, group 2 (two independent groups)\n")));
    QVERIFY(dialogs->boxes.isEmpty());
}

void ExploreWindowTest::saveChart_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("start");
    // A hexadecimal escape runs on for as long as hexadecimal digits follow. "P" is not one, so
    // this is the byte 0x89 followed by the letters PNG.
    QTest::newRow("png") << "chart.png"
                         << "chart.png" << QByteArray("\x89PNG");
    // The extension decides the format whatever its case, and the name is kept as given: the file
    // has to be found under "chart.SVG".
    QTest::newRow("svg") << "chart.SVG"
                         << "chart.SVG" << QByteArray("<?xml");
    // Without an extension the type chosen in the dialog decides: PNG at first.
    QTest::newRow("bare-name") << "chart"
                               << "chart.png" << QByteArray("\x89PNG");
}

void ExploreWindowTest::saveChart() {
    QFETCH(QString, answer);
    QFETCH(QString, written);
    QFETCH(QByteArray, start);
    Open();
    const QTemporaryDir dir;
    dialogs->fileAnswers.push_back(dir.filePath(answer));
    Win<QPushButton>("btnSaveChart")->click();
    QCOMPARE(dialogs->fileDialogs.size(), 1);
    QCOMPARE(dialogs->fileDialogs[0].filter,
             QStringLiteral("PNG pictures (*.png);;SVG drawings (*.svg)"));
    const QByteArray bytes = ReadBytes(dir.filePath(written));
    QVERIFY(bytes.startsWith(start));
    // "<?xml" opens any XML document, so the drawing's own element is looked for as well.
    if (start == "<?xml")
        QVERIFY(bytes.contains("<svg"));
    QVERIFY(dialogs->boxes.isEmpty());
}

// The SVG names a family every reader has, writes all its text at the sizes the
// window shows, and declares its size at SVG's 96 pixels to the inch.
void ExploreWindowTest::svgForBrowsers() {
    Open();
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chart.svg"));
    SaveTo(QStringLiteral("btnSaveChart"), path);
    const QString svg = QString::fromUtf8(ReadBytes(path));
    // The size on the screen is the measure: the drawing has to declare the same one.
    const QSize size = Win<QChartView>("chvSampleSize")->size();
    const QRegularExpression declared(
        QStringLiteral("<svg[^>]* width=\"([0-9.]+)mm\" height=\"([0-9.]+)mm\""));
    const QRegularExpressionMatch m = declared.match(svg);
    QVERIFY2(m.hasMatch(), qPrintable(svg.left(400)));
    // SVG gives the size in millimetres, so it is turned back into pixels at 25.4 mm to the inch.
    // For example, 254 mm is 10 inches, or 960 pixels. Rounding takes up what the printed decimals
    // lost.
    QCOMPARE(qRound(m.captured(1).toDouble() * 96 / 25.4), size.width());
    QCOMPARE(qRound(m.captured(2).toDouble() * 96 / 25.4), size.height());
    int families = 0;
    const QRegularExpression family(QStringLiteral("font-family=\"([^\"]*)\""));
    // The loop's own step counts the matches, so the check after it can tell "all families are
    // right" from "no family was found".
    for (auto it = family.globalMatch(svg); it.hasNext(); ++families) {
        const QString value = it.next().captured(1);
        // A list that ends in the generic family lets a reader without the named font fall back to
        // some sans-serif one.
        QVERIFY2(value.endsWith(QStringLiteral("sans-serif")), qPrintable(value));
    }
    QVERIFY(families > 0);
}

void ExploreWindowTest::unwritableFileIsReported() {
    Open();
    const QTemporaryDir dir;
    // The folder "missing" does not exist inside the new temporary one, so the file cannot be
    // created. This fails for any user, unlike a file without write permission, which root could
    // still open.
    dialogs->fileAnswers.push_back(dir.filePath(QStringLiteral("missing/sizes.csv")));
    Win<QPushButton>("btnSaveData")->click();
    QCOMPARE(dialogs->boxes.size(), 1);
    // The box belongs to the Explore window and not to the calculator, so it appears over the
    // window the user is working in.
    QCOMPARE(dialogs->boxes[0].owner, explore);
    QCOMPARE(dialogs->boxes[0].icon, TDialogs::Icon::Critical);
    QVERIFY(dialogs->boxes[0].text.startsWith(QStringLiteral("Cannot write")));
    QVERIFY(explore->isVisible());
}

void ExploreWindowTest::failedWriteKeepsEarlierFile_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("reason");
    const QString full = QStringLiteral("No space left on device.");
    const QString big = QStringLiteral("File too large.");
    const struct {
        const char* row;
        const char* button;
        const char* name;
    } exports[] = {{"csv", "btnSaveData", "sizes.csv"},
                   {"png", "btnSaveChart", "chart.png"},
                   {"svg", "btnSaveChart", "chart.svg"}};
    // Three kinds of export by three kinds of failure make nine rows. The reasons are the system's
    // own texts for a full device and for a file over its size limit, each ended with a full stop.
    for (const auto& e : exports) {
        QTest::addRow("%s/full-device", e.row) << e.button << e.name << "device" << full;
        QTest::addRow("%s/size-limit", e.row) << e.button << e.name << "limit" << big;
        QTest::addRow("%s/full-disk", e.row) << e.button << e.name << "disk" << full;
    }
}

// A write that fails says why, and neither an earlier file nor a device node is replaced.
void ExploreWindowTest::failedWriteKeepsEarlierFile() {
    QFETCH(QString, button);
    QFETCH(QString, name);
    QFETCH(QString, failure);
    QFETCH(QString, reason);
    const QTemporaryDir dir;
    // Lives for the whole test, so the small file system is still there when the results are read.
    // Its Path() is empty when it could not be mounted, and then the row is skipped.
    const SmallDisk disk;
    QString path = dir.filePath(name);
    const QByteArray earlier("the earlier file\n");
    if (failure == QStringLiteral("device")) {
        // The full device (1, 7) of its own, so no test ever touches /dev.
        if (!MakeDeviceNode(path, 1, 7))
            QSKIP("cannot make a device node here");
    } else {
        if (failure == QStringLiteral("disk")) {
            if (disk.Path().isEmpty())
                QSKIP("cannot mount a small file system here");
            path = QDir(disk.Path()).filePath(name);
        }
        QFile file(path);
        // The earlier file is written first and the disk filled only afterwards; the other way
        // round there would be no room for it. Its contents are compared byte for byte at the end.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(earlier) == earlier.size());
        file.close();
        if (failure == QStringLiteral("disk"))
            QVERIFY(disk.Fill());
    }
    Open();
    {
        // The limit is in force only inside this block. Leaving it destroys the optional, so the
        // checks that follow run without it. The exports have to be longer than 256 bytes for the
        // limit to bite.
        std::optional<ScopedFileSizeLimit> limit;
        if (failure == QStringLiteral("limit"))
            limit.emplace(256);
        SaveTo(button, path);
    }
    QCOMPARE(dialogs->boxes.size(), 1);
    QCOMPARE(dialogs->boxes[0].icon, TDialogs::Icon::Critical);
    QCOMPARE(dialogs->boxes[0].text, QStringLiteral("Cannot write \"%1\". %2").arg(path, reason));
    struct stat st {};
    // Asks the system about the path itself: the node must still exist, and for the device row
    // still be a character device and not a regular file put in its place.
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
    if (failure == QStringLiteral("device"))
        QVERIFY(S_ISCHR(st.st_mode));
    else
        QCOMPARE(ReadBytes(path), earlier);
    // Nothing is left beside it.
    QCOMPARE(QFileInfo(path).dir().entryList(QDir::Files | QDir::Hidden | QDir::System).size(),
             failure == QStringLiteral("disk") ? 2 : 1);
}

void ExploreWindowTest::pipeIsWrittenInPlace_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("csv") << "btnSaveData"
                         << "sizes.csv" << QByteArray("Tolerance,");
    QTest::newRow("png") << "btnSaveChart"
                         << "chart.png" << QByteArray("\x89PNG");
    QTest::newRow("svg") << "btnSaveChart"
                         << "chart.svg" << QByteArray("<?xml");
}

// A named pipe chosen as the target gets the bytes; it is not replaced by a file.
void ExploreWindowTest::pipeIsWrittenInPlace() {
    QFETCH(QString, button);
    QFETCH(QString, name);
    QFETCH(QByteArray, start);
    const QTemporaryDir dir;
    const QString path = dir.filePath(name);
    const QByteArray native = QFile::encodeName(path);
    // The pipe is made before the window saves, so the chosen name already exists as something
    // other than a regular file.
    QCOMPARE(::mkfifo(native.constData(), 0600), 0);
    Open();
    // A reader of its own, as a program at the other end would be. Opened
    // without waiting, it lets the window's open go ahead; the thread drains the
    // pipe while the window writes, until the window closes it (or it stays silent).
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    QVERIFY(fd >= 0);
    QByteArray got;
    std::thread reader([&] {
        // Polling before the first read matters: a read from a pipe that no writer has opened yet
        // returns 0, which would look like the end of the data. The timeout of 20 seconds ends the
        // thread if nothing is ever written, so join() cannot hang.
        pollfd wait{fd, POLLIN, 0};
        char chunk[65536];
        while (::poll(&wait, 1, 20000) > 0) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            // Data is collected, 0 means that the writer has closed its end, and EAGAIN only that
            // nothing is there at the moment. Any other error ends the loop too.
            if (n > 0)
                got.append(chunk, n);
            else if (n == 0 || errno != EAGAIN)
                break;
        }
    });
    SaveTo(button, path);
    // The thread fills "got" without a lock. Only after join() may this thread read it and close
    // the descriptor that the other one was using.
    reader.join();
    ::close(fd);
    QVERIFY2(dialogs->boxes.isEmpty(), qPrintable(dialogs->BoxTexts().join(QLatin1Char('\n'))));
    QVERIFY(got.startsWith(start));
    // The pictures are known by their first bytes alone. For the table the calculator's own row is
    // looked for as well, which shows that more than the headings came through.
    if (start.startsWith("Tolerance"))
        QVERIFY(got.contains("\r\n0.3,116\r\n"));
    struct stat st {};
    QCOMPARE(::stat(native.constData(), &st), 0);
    // Writing to a temporary file and renaming it over the target would have left a regular file
    // here.
    QVERIFY(S_ISFIFO(st.st_mode));
}

void ExploreWindowTest::replacingAsks_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    // When false, the target is new and no question may be asked; the replace column then has no
    // effect on the outcome.
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("replace");
    const QString data = QStringLiteral("Save data as CSV");
    const QString chart = QStringLiteral("Save chart as picture");
    QTest::newRow("csv/yes") << "btnSaveData"
                             << "keep.csv" << data << true << true;
    QTest::newRow("csv/no") << "btnSaveData"
                            << "keep.csv" << data << true << false;
    QTest::newRow("csv/new") << "btnSaveData"
                             << "new.csv" << data << false << true;
    QTest::newRow("png/yes") << "btnSaveChart"
                             << "keep.png" << chart << true << true;
    QTest::newRow("png/no") << "btnSaveChart"
                            << "keep.png" << chart << true << false;
    QTest::newRow("svg/no") << "btnSaveChart"
                            << "keep.svg" << chart << true << false;
}

// An existing file is replaced only after the user says yes; "No" goes back to the file
// dialog at the same name (cancelled here), and a new file asks nothing.
void ExploreWindowTest::replacingAsks() {
    QFETCH(QString, button);
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(bool, exists);
    QFETCH(bool, replace);
    const QTemporaryDir dir;
    const QString path = dir.filePath(name);
    const QByteArray earlier("keep these rows\n");
    if (exists) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(earlier) == earlier.size());
    }
    Open();
    // Both answers are queued before the button is pressed, because the question comes up while
    // the click is still being handled.
    dialogs->questionAnswers.push_back(replace);
    SaveTo(button, path);

    QVERIFY2(dialogs->boxes.isEmpty(), qPrintable(dialogs->BoxTexts().join(QLatin1Char('\n'))));
    if (!exists) {
        QVERIFY(dialogs->questions.isEmpty());
        QVERIFY(QFile::exists(path));
        return;
    }
    // The question names the file without its folder, belongs to the Explore window and carries
    // the title of the export, so that the user knows what is about to be replaced.
    QCOMPARE(dialogs->questions.size(), 1);
    QCOMPARE(dialogs->questions[0].owner, explore);
    QCOMPARE(dialogs->questions[0].title, title);
    QCOMPARE(dialogs->questions[0].text,
             name + QStringLiteral(" already exists.\nDo you want to replace it?"));
    // Yes ends after a single file dialog. No brings up a second one that starts at the same path;
    // only one file answer was queued, so that one is left without a choice and the earlier file
    // stays.
    if (replace) {
        QVERIFY(ReadBytes(path) != earlier);
        QCOMPARE(dialogs->fileDialogs.size(), 1);
    } else {
        QCOMPARE(ReadBytes(path), earlier);
        QCOMPARE(dialogs->fileDialogs.size(), 2);
        QCOMPARE(dialogs->fileDialogs[1].fileName, path);
    }
}

void ExploreWindowTest::redrawStaysBounded_data() {
    QTest::addColumn<QString>("analysis");
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QStringList>("then");
    // The correction keeps the sizes near the population even for a huge standard deviation.
    // Unticking it then lets them jump: at a deviation of 1000 and a tolerance of 0.3 the standard
    // formula alone gives about 170 million per group.
    const QStringList smallPopulation{QStringLiteral("fleTolerance=0.3"),
                                      QStringLiteral("chbCorrSmallPopulations=on")};
    const QStringList untick{QStringLiteral("chbCorrSmallPopulations=off")};
    QTest::newRow("meandiff/sd-1000")
        << "meandiff" << (QStringList{"fleStdDev=1000"} + smallPopulation) << untick;
    QTest::newRow("meandiff/sd-max")
        << "meandiff" << (QStringList{"fleStdDev=2147483647"} + smallPopulation) << untick;
    // These last two rows go the opposite way to each other: one from enormous sizes to tiny ones,
    // the other from tiny to enormous. A tick interval left over from the earlier range would be
    // far too small for the new one.
    QTest::newRow("mean/sd-max-back")
        << "mean" << QStringList{"fleStdDev=2147483647", "fleTolerance=0.01"}
        << QStringList{"fleStdDev=1", "fleTolerance=10000"};
    QTest::newRow("meandiff/sd-min")
        << "meandiff" << QStringList{"fleStdDev=0.001", "fleTolerance=10000"}
        << QStringList{"fleStdDev=2147483647", "fleTolerance=0.01"};
}

// Whatever the fields hold, and however far a redraw moves the axes from the last one, the
// chart lays out a bounded number of ticks (Qt makes one item per tick at once) and still
// shows its curve.
void ExploreWindowTest::redrawStaysBounded() {
    QFETCH(QString, analysis);
    QFETCH(QStringList, edits);
    QFETCH(QStringList, then);
    Open();
    Choose(analysis);
    Apply(edits);
    // True when every linear axis has at most 100 ticks and the vertical one reaches the highest
    // point. Used after each change, so that a failure points to the step that caused it.
    auto bounded = [this] {
        QChart* chart = Win<QChartView>("chvSampleSize")->chart();
        for (QAbstractAxis* axis : chart->axes()) {
            auto* values = qobject_cast<QValueAxis*>(axis);
            if (!values)
                continue;
            // With dynamic ticks the number follows from the range and the interval: a range of
            // 1000 at an interval of 200 makes 5. Otherwise the axis holds a fixed count.
            const double ticks = values->tickType() == QValueAxis::TicksDynamic
                                     ? (values->max() - values->min()) / values->tickInterval()
                                     : values->tickCount();
            // Written as a negated comparison so that NaN fails too. A range and an interval of 0
            // would give 0 / 0, and "ticks > 100" would let that through.
            if (!(ticks <= 100))
                return false;
        }
        double largest = 0;
        for (const QPointF& p : Series("program")->points())
            largest = std::max(largest, p.y());
        return chart->axes(Qt::Vertical).size() == 1 &&
               qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical)[0])->max() >= largest;
    };
    QVERIFY(bounded());
    Apply(then);
    QVERIFY(bounded());
    auto* axes = Win<QComboBox>("cbxAxis");
    // Goes on with the extreme values still in the fields, through each axis that can be chosen.
    // Disabled entries are passed over, as a user could not select them.
    for (int i = 0; i < axes->count(); ++i) {
        if (!(axes->model()->flags(axes->model()->index(i, 0)) & Qt::ItemIsEnabled))
            continue;
        axes->setCurrentIndex(i);
        QVERIFY2(bounded(), qPrintable(axes->itemText(i)));
    }
}

void ExploreWindowTest::folderNameIsRefused_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("data") << "btnSaveData";
    QTest::newRow("chart") << "btnSaveChart";
}

// A name that ends in a folder separator is no file name: refused, nothing made in the folder.
void ExploreWindowTest::folderNameIsRefused() {
    QFETCH(QString, button);
    const QTemporaryDir dir;
    // The trailing separator is the point of the test: without it the same path would be the name
    // of an existing folder.
    const QString folder = dir.path() + QLatin1Char('/');
    Open();
    SaveTo(button, folder);
    QCOMPARE(dialogs->boxes.size(), 1);
    QCOMPARE(dialogs->boxes[0].icon, TDialogs::Icon::Critical);
    QVERIFY2(dialogs->boxes[0].text.startsWith(QStringLiteral("Cannot write \"%1\". ").arg(folder)),
             qPrintable(dialogs->boxes[0].text));
    // Hidden files are listed as well, so a temporary file or one named only by a suffix, such as
    // ".csv", would be found.
    QVERIFY(QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                .isEmpty());
}

// Each answer's accessible name carries its figure after its caption, and follows it.
void ExploreWindowTest::answersReachScreenReaders() {
    Open();
    Choose(QStringLiteral("propdiff"));
    Apply({"chbCorrSmallSampleSizes=off", "chbCorrSmallPopulations=off", "fleTolerance=0.1"});
    const std::pair<const char*, QString> answers[] = {
        {"lblProgramTolerance", QStringLiteral("Program's method: tolerance reached ")},
        {"lblProgramPower", QStringLiteral("Program's method: power ")},
        {"lblStandardTolerance", QStringLiteral("Standard method: tolerance reached ")},
        {"lblStandardPower", QStringLiteral("Standard method: power ")},
        {"lblGroupSizes", QStringLiteral("Standard method: group sizes ")},
    };
    // Asks the accessibility interface, which is what a screen reader sees, and not the widget's
    // own property. A label without an interface gives an empty name, and the comparison then
    // fails.
    auto name = [&](const char* label) {
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(Win<QLabel>(label));
        return reader ? reader->text(QAccessible::Name) : QString();
    };
    // Two numbers in turn, because a name set once would pass the first round; the second shows
    // that it follows the text.
    for (const char* n : {"388", "48"}) {
        TypeIn(Win<QSpinBox>("speRespondents"), QString::fromLatin1(n));
        for (const auto& [label, caption] : answers)
            QCOMPARE(name(label), caption + Win<QLabel>(label)->text());
    }
    // The last N typed was 48, so this is the same power that inverseAnswers() expects for 48. The
    // group sizes on the next line do not depend on N and are unchanged.
    QCOMPARE(name("lblStandardPower"), QStringLiteral("Standard method: power 0.1635"));
    QCOMPARE(name("lblGroupSizes"), QStringLiteral("Standard method: group sizes 388 + 388 = 776"));
    TypeIn(Win<QDoubleSpinBox>("dsbRatio"), QStringLiteral("2"));
    // With a ratio of 2 the first group needs about three quarters of 388, some 290, so its number
    // begins with a 2.
    QVERIFY(name("lblGroupSizes").startsWith(QStringLiteral("Standard method: group sizes 2")));
}

void ExploreWindowTest::numberBoxesReadPointOnly_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("pasted");
    // 1.0 is the box's initial value, so it stands for "the pasted text was refused and nothing
    // changed".
    QTest::addColumn<double>("ratio");
    QTest::newRow("de/point") << "de_DE"
                              << "1.5" << 1.5;
    QTest::newRow("de/comma") << "de_DE"
                              << "2,5" << 1.0;
    QTest::newRow("c/comma") << "C"
                             << "2,5" << 1.0;
    QTest::newRow("c/thousands") << "C"
                                 << "1,000" << 1.0;
}

// Whatever the desktop's language, the ratio shows and reads "." and refuses ",".
void ExploreWindowTest::numberBoxesReadPointOnly() {
    QFETCH(QString, locale);
    QFETCH(QString, pasted);
    QFETCH(double, ratio);
    // Puts the default locale back when the test ends, also when a failed comparison returns
    // early, so that the other tests do not run under it.
    struct Restore {
        QLocale saved = QLocale();
        ~Restore() { QLocale::setDefault(saved); }
    } restore;
    // Set before Open(), because widgets take up the default locale when they are built.
    QLocale::setDefault(QLocale(locale));
    Open();
    auto* box = Win<QDoubleSpinBox>("dsbRatio");
    QCOMPARE(box->text(), QStringLiteral("1.00"));
    // Pasted and not typed, since a paste is taken or refused as a whole. Typed key by key, only
    // the comma might be refused, and "2,5" would end up as 25.
    QGuiApplication::clipboard()->setText(pasted);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(box->value(), ratio);
    QCOMPARE(Win<QSpinBox>("speRespondents")->locale(), box->locale());
}

void ExploreWindowTest::everyToleranceSaysWhy_data() {
    QTest::addColumn<QString>("analysis");
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QString>("respondents");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("why");
    const QString none = QStringLiteral("These inputs need no respondents at any tolerance (the "
                                        "size is 0), so every tolerance is reached.");
    const QString population = QStringLiteral("The population is reached at every tolerance.");
    // A beta of 1 asks for a power of 0, which the standard method meets with no respondents at
    // all.
    QTest::newRow("power-0") << "propdiff"
                             << QStringList{"chbCorrSmallSampleSizes=off",
                                            "chbCorrSmallPopulations=off",
                                            "fleTolerance=0.1",
                                            "fleBeta=1"}
                             << "10"
                             << "lblStandardTolerance" << none;
    // 400 respondents are more than the 101 people there are. Everyone is asked, so no error of
    // sampling is left at any tolerance.
    QTest::newRow("population") << "prop"
                                << QStringList{"fleTolerance=0.05", "spePopulationSize=101"}
                                << "400"
                                << "lblStandardTolerance" << population;
    QTest::newRow("population-program")
        << "prop" << QStringList{"fleTolerance=0.05", "spePopulationSize=101"} << "400"
        << "lblProgramTolerance" << population;
}

// "any" tolerance says why: no respondents needed at all, or the population reached.
void ExploreWindowTest::everyToleranceSaysWhy() {
    QFETCH(QString, analysis);
    QFETCH(QStringList, edits);
    QFETCH(QString, respondents);
    QFETCH(QString, answer);
    QFETCH(QString, why);
    Open();
    Choose(analysis);
    Apply(edits);
    TypeIn(Win<QSpinBox>("speRespondents"), respondents);
    auto* label = Win<QLabel>(qPrintable(answer));
    // "any" stands in place of a number, so the tool tip is the only place where the user learns
    // which of the two reasons applies.
    QCOMPARE(label->text(), QStringLiteral("any"));
    QCOMPARE(label->toolTip(), why);
}

void ExploreWindowTest::axisValuesAreShortDecimals_data() {
    QTest::addColumn<QString>("analysis");
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QString>("axis");
    QTest::addColumn<QString>("row"); // one line the table must hold
    // The comma belongs to the expected start of the line. It ends the number there, so 0.15225
    // followed by further digits would not match.
    QTest::newRow("mean/tolerance") << "mean" << QStringList{} << "Tolerance"
                                    << "0.15225,";
    QTest::newRow("propdiff/tolerance")
        << "propdiff" << QStringList{"fleTolerance=0.1"} << "Tolerance"
        << "0.164,";
    QTest::newRow("prop/proportion") << "prop" << QStringList{"fleTolerance=0.05"} << "Proportion"
                                     << "0.1276,";
    QTest::newRow("mean/alpha") << "mean" << QStringList{} << "Alpha"
                                << "0.1005,";
    // Whole numbers in full, as the command line's batch reads a population.
    QTest::newRow("mean/population") << "mean" << QStringList{} << "Population size"
                                     << "1000000,";
}

// The swept values are written as the short decimals they stand for, and the
// sizes beside them are the engine's at exactly that value.
void ExploreWindowTest::axisValuesAreShortDecimals() {
    QFETCH(QString, analysis);
    QFETCH(QStringList, edits);
    QFETCH(QString, axis);
    QFETCH(QString, row);
    Open();
    Choose(analysis);
    Apply(edits);
    SetAxis(axis);
    const QTemporaryDir dir;
    SaveTo(QStringLiteral("btnSaveData"), dir.filePath(QStringLiteral("sizes.csv")));
    const QStringList lines =
        QString::fromUtf8(ReadBytes(dir.filePath(QStringLiteral("sizes.csv"))))
            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QVERIFY(lines.size() > 30);
    bool found = false;
    // Starts at 1 to pass over the headings.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString x = lines[i].section(QLatin1Char(','), 0, 0);
        // At most 8 significant digits: 0.16399999999999998 has 17.
        QString digits = x;
        digits.remove(QLatin1Char('.'));
        while (digits.startsWith(QLatin1Char('0')))
            digits.remove(0, 1);
        QVERIFY2(digits.size() <= 8, qPrintable(lines[i]));
        // The value goes to the engine as it is read back from the file. A row whose size was
        // computed at a slightly different, unrounded x would fail wherever the two give different
        // sizes.
        const double expected =
            tallymere::ProgramSampleSize(At(axis, x.toDouble()), Switches()).Size[0];
        QCOMPARE(lines[i].section(QLatin1Char(','), 1, 1), QString::number(expected));
        found = found || lines[i].startsWith(row);
    }
    QVERIFY2(found, qPrintable(row));
}

// Each power row gives what the calculator shows with beta = 1 - power typed: at 0.63475 and
// 0.92875 the binary 1 - power crossed a jump of the critical value.
void ExploreWindowTest::powerRowsAreTypedBetas() {
    Open();
    Choose(QStringLiteral("meandiff"));
    SetAxis(QStringLiteral("Power (1 - beta)"));
    // A copy taken before any beta is typed. Typing redraws the curve, and the test is about what
    // the first one promised.
    const QList<QPointF> program = Series("program")->points();
    const std::pair<double, QString> rows[] = {{0.63475, QStringLiteral("0.36525")},
                                               {0.92875, QStringLiteral("0.07125")}};
    for (const auto& [power, beta] : rows) {
        // Looks for exactly this double, so the sweep must hold the value 0.63475 itself and not a
        // neighbour in the last bit.
        const auto at = std::find_if(
            program.begin(), program.end(), [&](const QPointF& p) { return p.x() == power; });
        QVERIFY2(at != program.end(), qPrintable(beta));
        Apply({QStringLiteral("fleBeta=") + beta});
        // The left side comes from the sweep made with the old beta, the right side from the
        // calculator after the user typed the new one.
        QCOMPARE(at->y(), Label());
    }
}

void ExploreWindowTest::ticksWriteWholeNumbers_data() {
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QString>("axis");
    QTest::addColumn<QStringList>("ticks"); // labels the axis must show
    // The population axis covers several powers of ten, so its labels are checked at 100000 and
    // 1000000, where a short format would turn to exponents.
    QTest::newRow("population_log")
        << QStringList{} << "Population size" << QStringList{"100000", "1000000"};
    QTest::newRow("sd_linear") << QStringList{"fleStdDev=1000000"} << "Standard deviation"
                               << QStringList{"1000000", "2000000"};
}

// The axis ticks write whole numbers in full, never "1e+06".
void ExploreWindowTest::ticksWriteWholeNumbers() {
    QFETCH(QStringList, edits);
    QFETCH(QString, axis);
    QFETCH(QStringList, ticks);
    Open();
    // The axis first: typed digit by digit, the range then grows tenfold a step.
    SetAxis(axis);
    Apply(edits);
    auto* view = Win<QChartView>("chvSampleSize");
    QTest::qWait(50); // the chart lays its axes out on its own turn
    view->grab();
    QStringList shown;
    // Tick labels are text items in the chart's scene, so their texts can be read without
    // recognising a picture. QGraphicsItem is not a QObject, hence dynamic_cast and not
    // qobject_cast.
    for (QGraphicsItem* item : view->scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible())
            shown << text->toPlainText();
    for (const QString& tick : ticks)
        QVERIFY2(shown.contains(tick), qPrintable(shown.join(QLatin1Char('|'))));
    for (const QString& label : shown)
        QVERIFY2(!label.contains(QLatin1String("e+")), qPrintable(label));
}

void ExploreWindowTest::smallestSizeFitsTitles_data() {
    QTest::addColumn<QString>("analysis");
    QTest::newRow("mean") << "mean";
    QTest::newRow("propdiff") << "propdiff";
}

// Made as small as it goes, the window still gives the chart room for its
// axis titles, and the note below does not run into the chart.
void ExploreWindowTest::smallestSizeFitsTitles() {
    QFETCH(QString, analysis);
    Open();
    Choose(analysis);
    // The window cannot get smaller than its minimum, so asking for one pixel leads to exactly
    // that size. The minimum may still change while the layout settles, so the check below waits
    // for the two to agree.
    explore->resize(1, 1);
    auto* view = Win<QChartView>("chvSampleSize");
    QChart* chart = view->chart();
    QTRY_COMPARE(explore->size(), explore->minimumSize());
    QTest::qWait(50); // the chart lays itself out on its own turn
    QVERIFY(view->height() >= view->minimumHeight());
    // Both geometries are relative to the same parent, so they can be compared directly.
    QVERIFY(Win<QLabel>("lblNote")->geometry().top() > view->geometry().bottom());
    const auto* y = chart->axes(Qt::Vertical).first();
    // The vertical title is drawn turned by 90 degrees: its length in pixels has to fit into the
    // height of the plot.
    const int title = QFontMetrics(y->titleFont()).horizontalAdvance(y->titleText());
    QVERIFY2(title < chart->plotArea().height(),
             qPrintable(QStringLiteral("%1 px of title, %2 px of height")
                            .arg(title)
                            .arg(chart->plotArea().height())));
}

void ExploreWindowTest::textsWholeAtEverySize_data() {
    QTest::addColumn<QString>("analysis");
    QTest::addColumn<double>("points"); // the desktop font's size; 0: as it is
    QTest::addColumn<bool>("smallest"); // else as the window opens
    // Two analyses, two font sizes and two window sizes make eight rows, and each combination gets
    // its own name, such as "mean/12pt/smallest".
    for (const char* analysis : {"mean", "propdiff"})
        for (const double points : {0.0, 12.0})
            for (const bool smallest : {true, false})
                QTest::newRow(qPrintable(
                    QStringLiteral("%1/%2/%3")
                        .arg(QLatin1String(analysis))
                        .arg(points == 0 ? QStringLiteral("desktop")
                                         : QStringLiteral("%1pt").arg(points))
                        .arg(smallest ? QStringLiteral("smallest") : QStringLiteral("opened"))))
                    << analysis << points << smallest;
}

// No text of the window is cut or elided and none runs into another, at the
// size it opens at and at its smallest, with the desktop's font and a larger one.
void ExploreWindowTest::textsWholeAtEverySize() {
    QFETCH(QString, analysis);
    QFETCH(double, points);
    QFETCH(bool, smallest);
    const QFont desktopFont = QApplication::font();
    // Made before the font is changed, and run however the test ends. The font belongs to the
    // whole application and would otherwise carry over into the tests that follow.
    const auto restore = qScopeGuard([&] { QApplication::setFont(desktopFont); });
    if (points > 0) {
        QFont larger = desktopFont;
        larger.setPointSizeF(points);
        // Set before the window is built, so that its minimum sizes are worked out with the larger
        // font.
        QApplication::setFont(larger);
    }
    Open();
    Choose(analysis);
    if (smallest) {
        explore->resize(1, 1);
        QTRY_COMPARE(explore->size(), explore->minimumSize());
    }
    QTest::qWait(50); // the chart lays itself out on its own turn
    auto* view = Win<QChartView>("chvSampleSize");
    view->grab();

    QList<QWidget*> texts;
    for (QWidget* w : explore->findChildren<QWidget*>()) {
        // Hidden controls have no meaningful place and would seem to overlap others. isVisibleTo()
        // asks whether the widget is shown within the window.
        if (!w->isVisibleTo(explore))
            continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            // The height of a wrapped text depends on the width it was given, so it is asked for
            // at the label's present width. A label in one line needs just its minimum hint.
            const int height = label->wordWrap() ? label->heightForWidth(label->width())
                                                 : label->minimumSizeHint().height();
            QVERIFY2(label->width() >= label->minimumSizeHint().width() &&
                         label->height() >= height,
                     qPrintable(QStringLiteral("%1 \"%2\": %3x%4")
                                    .arg(label->objectName(), label->text())
                                    .arg(label->width())
                                    .arg(label->height())));
            texts << label;
        } else if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractSpinBox*>(w)) {
            // Buttons, check boxes and number boxes hold one line of text, so only their width can
            // cut it.
            QVERIFY2(w->width() >= w->minimumSizeHint().width(), qPrintable(w->objectName()));
            texts << w;
        }
    }
    for (QWidget* a : texts)
        for (QWidget* b : texts)
            if (a != b && a->parentWidget() == b->parentWidget())
                QVERIFY2(
                    !a->geometry().intersects(b->geometry()),
                    qPrintable(a->objectName() + QStringLiteral(" runs into ") + b->objectName()));

    // The chart's own texts: none elided, the vertical title along the plot.
    for (QGraphicsItem* item : view->scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible())
            QVERIFY2(!text->toPlainText().contains(QLatin1String("...")) &&
                         !text->toPlainText().contains(QChar(0x2026)),
                     qPrintable(text->toPlainText()));
    const QChart* chart = view->chart();
    const auto* y = chart->axes(Qt::Vertical).first();
    // The text test above finds titles that were shortened; this one finds a title that is whole
    // but longer than the plot is high.
    QVERIFY(QFontMetrics(y->titleFont()).horizontalAdvance(y->titleText()) <
            chart->plotArea().height());
}

void ExploreWindowTest::helpPage() {
    Open();
    Win<QPushButton>("btnHelp")->click();
    QVERIFY(dialogs->boxes.isEmpty()); // the page is there
    QCOMPARE(dialogs->opened.size(), 1);
    // The address is made from the program's folder, so the page is the one installed beside the
    // program.
    QCOMPARE(dialogs->opened[0],
             QUrl::fromLocalFile(QStringLiteral(TALLYMERE_PROGRAM_DIR) +
                                 QStringLiteral("/quickhelp/quickhelp-explore.htm")));
    explore->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(explore));
    // The key has to do the same as the button, hence a second opened page. It reaches the window
    // only once that is active.
    QTest::keyClick(explore, Qt::Key_F1);
    QCOMPARE(dialogs->opened.size(), 2);
}

void ExploreWindowTest::followsDarkPalette() {
    Open();
    QChart* chart = Win<QChartView>("chvSampleSize")->chart();
    // Changes only the two colours that tell dark from light and leaves the rest of the window's
    // palette as it is.
    QPalette dark = explore->palette();
    dark.setColor(QPalette::Window, QColor(32, 32, 36));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    explore->setPalette(dark);
    QCOMPARE(chart->theme(), QChart::ChartThemeDark);
    // The marks keep their labels readable on it.
    QVERIFY(Series<QScatterSeries>("programNow")->pointLabelsColor().lightness() > 128);
    // A palette made from one light colour works out the others from it. Going back as well shows
    // that the chart follows every change and does not just turn dark once.
    explore->setPalette(QPalette(QColor(250, 250, 250)));
    QCOMPARE(chart->theme(), QChart::ChartThemeLight);
    QVERIFY(Series<QScatterSeries>("programNow")->pointLabelsColor().lightness() < 128);
}

void ExploreWindowTest::designColoursUnderDarkDesktop() {
    const QPalette desktop = QApplication::palette();
    // Set before Open(), so the window is built under the dark desktop. The former palette is put
    // back straight after, before any check can return early, so that later tests do not inherit
    // it.
    QApplication::setPalette(DarkDesktopPalette());
    Open();
    QApplication::setPalette(desktop);
    // Like the calculator, the window keeps its design's light colours.
    QCOMPARE(explore->palette().color(QPalette::Window), QColor(tallymere::kCreamSurface));
    // The text has to be dark to be readable on the light surface. Taking the text colour from the
    // dark desktop would make it light.
    QVERIFY(Win<QLabel>("lblNote")->palette().color(QPalette::WindowText).lightness() < 100);
    QCOMPARE(Win<QChartView>("chvSampleSize")->chart()->theme(), QChart::ChartThemeLight);
}

void ExploreWindowTest::keyboardAndNames() {
    Open();
    // Comparing proportions shows both the ratio and the continuity correction, so the tour meets
    // these optional controls as well. The cluster fields are not in it, as no clusters are
    // chosen.
    Choose(QStringLiteral("propdiff"));
    explore->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(explore));
    Win<QComboBox>("cbxAxis")->setFocus();
    QStringList visited;
    // Ten presses of Tab visit the ten controls, and the tenth must lead back to the first. An
    // extra or missing stop would shift the list or fail the check after it.
    for (int i = 0; i < 10; ++i) {
        visited << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(visited,
             (QStringList{"cbxAxis",
                          "speRespondents",
                          "dsbRatio",
                          "chbContinuityCorrection",
                          "cbxDesign",
                          "btnCopy",
                          "btnSaveData",
                          "btnSaveChart",
                          "btnHelp",
                          "btnClose"}));
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cbxAxis"));
    // Every control the keyboard reaches has a name for a screen reader.
    for (const QString& name : visited)
        QVERIFY2(!Win<QWidget>(qPrintable(name))->accessibleName().isEmpty(), qPrintable(name));
    // The fields' labels name them too, and lead to them.
    QCOMPARE(Win<QLabel>("lblAxis")->buddy(), Win<QComboBox>("cbxAxis"));
    QCOMPARE(Win<QLabel>("lblRespondents")->buddy(), Win<QSpinBox>("speRespondents"));
    QCOMPARE(Win<QLabel>("lblRatio")->buddy(), Win<QDoubleSpinBox>("dsbRatio"));

    // Mnemonics reach the fields through their labels.
    QTest::keyClick(explore, Qt::Key_R, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), Win<QSpinBox>("speRespondents"));
    QTest::keyClick(explore, Qt::Key_Z, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), Win<QComboBox>("cbxAxis"));

    // Escape closes the window like its button would. It is the last step because nothing can be
    // focused afterwards.
    QTest::keyClick(explore, Qt::Key_Escape);
    QVERIFY(!explore->isVisible());
}

// The survey design through the real window: the figures of other planning tools (with the
// whole clusters that hold the people), for the group sizes and the answers for N.
void ExploreWindowTest::surveyDesign_data() {
    QTest::addColumn<QString>("analysis");
    QTest::addColumn<QStringList>("edits");
    // The position in the combo box, since the test gets there by pressing Down that many times.
    // The entries' order must not change without these rows.
    QTest::addColumn<int>("design"); // 0 simple random, 1 design effect given, 2 clusters
    QTest::addColumn<QStringList>("design_values"); // D, or m, rho, CV
    QTest::addColumn<bool>("relative");
    QTest::addColumn<bool>("t");
    QTest::addColumn<QString>("ratio");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("power_at_64"); // NaN: not asked
    const QStringList off = {"chbCorrSmallSampleSizes=off", "chbCorrSmallPopulations=off"};
    const QStringList prevalence = off + QStringList{"fleTolerance=0.05"};
    const QStringList means = off + QStringList{"fleTolerance=0.5", "fleStdDev=1"};
    // Clusters of 10 with a correlation of 0.05 give a design effect of 1 + 9 * 0.05 = 1.45.
    // 384.15 * 1.45 = 557.0, rounded up to 558 people, who need 56 whole clusters, or 560.
    QTest::newRow("prop/clusters")
        << "prop" << prevalence << 2 << QStringList{"10", "0.05", "0"} << false << false << ""
        << "560 (56 clusters of 10)" << kNone;
    // Uneven clusters raise the effect: 1 + ((1 + 0.4^2) * 10 - 1) * 0.05 = 1.53. 384.15 * 1.53 =
    // 587.7, so 588 people in 59 clusters, or 590.
    QTest::newRow("prop/clusters-cv")
        << "prop" << prevalence << 2 << QStringList{"10", "0.05", "0.4"} << false << false << ""
        << "590 (59 clusters of 10)" << kNone;
    // The same effect of 1.45, but given directly. Without clusters to fill, the size stays at
    // 558.
    QTest::newRow("prop/design-effect")
        << "prop" << prevalence << 1 << QStringList{"1.45"} << false << false << ""
        << "558" << kNone;
    // A relative tolerance is a share of the proportion: 0.2 * 0.15 = 0.03. 3.8415 * 0.15 * 0.85 /
    // 0.03^2 = 544.2, rounded up to 545.
    QTest::newRow("prop/relative")
        << "prop" << off + QStringList{"fleProportion=0.15", "fleTolerance=0.2"} << 0
        << QStringList{} << true << false << ""
        << "545" << kNone;
    // Here it is a share of the mean: 0.03 * 10 = 0.3. 3.8415 * 1.5^2 / 0.3^2 = 96.04, rounded up
    // to 97. The next row has the same absolute tolerance, but with the t test it needs 99.
    QTest::newRow("mean/relative")
        << "mean" << off + QStringList{"fleMean=10", "fleStdDev=1.5", "fleTolerance=0.03"} << 0
        << QStringList{} << true << false << ""
        << "97" << kNone;
    QTest::newRow("mean/t") << "mean" << off + QStringList{"fleStdDev=1.5", "fleTolerance=0.3"} << 0
                            << QStringList{} << false << true << ""
                            << "99" << kNone;
    // One more in each group than the 63 of the normal approximation. 0.8015 is the power those 64
    // reach.
    QTest::newRow("meandiff/t") << "meandiff" << means << 0 << QStringList{} << false << true << ""
                                << "64 + 64 = 128" << 0.8015;
    QTest::newRow("meandiff/t-ratio-2")
        << "meandiff" << means << 0 << QStringList{} << false << true << "2"
        << "48 + 96 = 144" << kNone;
    QTest::newRow("meandiff/t-one-tailed")
        << "meandiff" << means + QStringList{"chbOneTailedTest=on"} << 0 << QStringList{} << false
        << true << ""
        << "51 + 51 = 102" << kNone;
    // The effect is 1 + 4 * 0.1 = 1.4, so each group needs 62.8 * 1.4 = 87.9, or 88 people. These
    // fill 18 clusters of 5, which makes 90.
    QTest::newRow("meandiff/clusters")
        << "meandiff" << means << 2 << QStringList{"5", "0.1", "0"} << false << false << ""
        << "90 + 90 = 180 (18 + 18 = 36 clusters of 5)" << kNone;
}

void ExploreWindowTest::surveyDesign() {
    QFETCH(QString, analysis);
    QFETCH(QStringList, edits);
    QFETCH(int, design);
    QFETCH(QStringList, design_values);
    QFETCH(bool, relative);
    QFETCH(bool, t);
    QFETCH(QString, ratio);
    QFETCH(QString, shown);
    QFETCH(double, power_at_64);
    Open();
    Choose(analysis);
    Apply(edits);
    auto* designBox = Win<QComboBox>("cbxDesign");
    // Chosen with the keyboard, one Down for each entry, so the window reacts to every choice on
    // the way as it would for a user.
    designBox->setFocus();
    for (int i = 0; i < design; ++i)
        QTest::keyClick(designBox, Qt::Key_Down);
    QCOMPARE(designBox->currentIndex(), design);
    if (design == 1)
        TypeIn(Win<QDoubleSpinBox>("dsbDesignEffect"), design_values[0]);
    // The three fields are filled in the order size, correlation, variation of size. They apply to
    // clusters only, and the effect field above to design 1 only.
    if (design == 2) {
        TypeIn(Win<QSpinBox>("speClusterSize"), design_values[0]);
        TypeIn(Win<QDoubleSpinBox>("dsbIcc"), design_values[1]);
        TypeIn(Win<QDoubleSpinBox>("dsbClusterCv"), design_values[2]);
    }
    if (relative)
        Win<QCheckBox>("chbRelativeTolerance")->click();
    if (t) {
        // The t test is the entry after the first one, so a single Down selects it.
        auto* test = Win<QComboBox>("cbxTest");
        test->setFocus();
        QTest::keyClick(test, Qt::Key_Down);
    }
    if (!ratio.isEmpty())
        TypeIn(Win<QDoubleSpinBox>("dsbRatio"), ratio);
    QCOMPARE(Win<QLabel>("lblGroupSizes")->text(), shown);
    if (!std::isnan(power_at_64)) {
        TypeIn(Win<QSpinBox>("speRespondents"), QStringLiteral("64"));
        QCOMPARE(Win<QLabel>("lblStandardPower")->text(), QString::number(power_at_64, 'f', 4));
    }
    // The chart's standard curve of a comparison follows the design as well.
    if (analysis.endsWith(QStringLiteral("diff"))) {
        const auto* group1 = Series("standardGroup1");
        // The first number of the text is the size of group 1: "64 + 64 = 128" gives 64, and the
        // cluster row gives 90, already filled up to whole clusters.
        const QString first = shown.section(QLatin1Char(' '), 0, 0);
        bool found = false;
        // The calculator's own x is one of the charted ones, so the size shown in the label has to
        // turn up on the curve. If the chart ignored the design, it would have 63 there and not
        // 64.
        for (const QPointF& p : group1->points())
            found = found || p.y() == first.toDouble();
        QVERIFY2(found, qPrintable(first));
    }
    QVERIFY(dialogs->boxes.isEmpty());
}

// The group's controls: shown where they apply, reached by Tab and mnemonics, named.
void ExploreWindowTest::surveyKeyboardAndNames() {
    Open();
    Choose(QStringLiteral("mean"));
    explore->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(explore));
    QTest::keyClick(explore, Qt::Key_D, Qt::AltModifier);
    auto* designBox = Win<QComboBox>("cbxDesign");
    QCOMPARE(QApplication::focusWidget(), designBox);
    // The cluster fields do not apply to the first design, so they must be hidden until clusters
    // are chosen, two entries further down.
    QVERIFY(!Win<QSpinBox>("speClusterSize")->isVisible());
    QTest::keyClick(designBox, Qt::Key_Down);
    QTest::keyClick(designBox, Qt::Key_Down);
    QVERIFY(Win<QSpinBox>("speClusterSize")->isVisible());
    QStringList visited;
    // Seven stops: the six controls of the group and then the first button after it, which shows
    // that Tab leaves the group.
    for (int i = 0; i < 7; ++i) {
        visited << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(visited,
             (QStringList{"cbxDesign",
                          "speClusterSize",
                          "dsbIcc",
                          "dsbClusterCv",
                          "chbRelativeTolerance",
                          "cbxTest",
                          "btnCopy"}));
    for (const QString& name : visited)
        QVERIFY2(!Win<QWidget>(qPrintable(name))->accessibleName().isEmpty(), qPrintable(name));
    // Alt+M leads to the choice of test while it is shown; the analysis is still a single mean
    // here.
    QTest::keyClick(explore, Qt::Key_M, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), Win<QComboBox>("cbxTest"));
    // A comparison of proportions has neither the relative tolerance nor the test.
    Choose(QStringLiteral("propdiff"));
    QVERIFY(!Win<QCheckBox>("chbRelativeTolerance")->isVisible());
    QVERIFY(!Win<QComboBox>("cbxTest")->isVisible());
    // No cluster value was typed in this test, so 1.45 comes from the initial ones. The design
    // chosen earlier has to survive the change of analysis.
    QVERIFY(Win<QLabel>("lblDesignEffectFromClusters")->text().contains(QStringLiteral("1.45")));
}

// Supplies main() with the application object that widgets need, and runs the private slots in the
// order they are declared. The class is defined in a source file, so the generated moc code has to
// be included after it.
QTEST_MAIN(ExploreWindowTest)
#include "explore_window_test.moc"
