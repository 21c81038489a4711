// Shows the real windows, Explore too, on the X display, optionally dark, and saves PNGs.
#include "calculator/calculator_windows.h"
#include "dark_palette.h"
#include "fake_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFont>
#include <QLineEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    ApplyCalculatorStyle();
    QStringList args = QApplication::arguments().mid(1);
    // A dark desktop theme, given before the windows exist as a session gives it.
    if (args.removeAll(QStringLiteral("--dark")) > 0)
        QApplication::setPalette(DarkDesktopPalette());
    // The desktop's font at another size, as a desktop setting gives it to Qt.
    if (const qsizetype at = args.indexOf(QStringLiteral("--font-size")); at >= 0) {
        QFont font = QApplication::font();
        font.setPointSizeF(args.value(at + 1).toDouble());
        QApplication::setFont(font);
        args.remove(at, std::min<qsizetype>(2, args.size() - at));
    }
    const QString outDir = args.isEmpty() ? QStringLiteral(".") : args.front();
    QDir().mkpath(outDir);
    FakeDialogs dialogs;
    TCalculatorWindows windows(dialogs, QApplication::applicationDirPath());
    TMainForm& form = windows.MainForm();
    TfrmReport& report = windows.Report();
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        std::fprintf(stderr, "the window was not shown\n");
        return 1;
    }
    // What X shows, not what the widget believes it painted.
    auto save = [&outDir](QWidget& window, const QString& name) {
        const QPixmap shot = window.screen()->grabWindow(window.winId());
        const QString file = outDir + QLatin1Char('/') + name;
        if (!shot.save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return false;
        }
        std::printf("%s\n", qPrintable(file));
        return true;
    };
    auto* pages = form.findChild<QTabWidget*>(QStringLiteral("pgcSettings"));
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        QTest::qWait(200);
        if (!save(form, QStringLiteral("page%1.png").arg(page + 1)))
            return 1;
    }
    // Shown as "Report..." shows it, without waiting in its modal loop.
    report.open();
    if (!QTest::qWaitForWindowExposed(&report)) {
        std::fprintf(stderr, "the report dialog was not shown\n");
        return 1;
    }
    QTest::qWait(200);
    if (!save(report, QStringLiteral("report.png")))
        return 1;
    report.close();

    // The Explore window beside the calculator, once for each type of analysis.
    form.findChild<QToolButton*>(QStringLiteral("spbExplore"))->click();
    auto* explore = form.findChild<QWidget*>(QStringLiteral("TExploreWindow"));
    if (!explore || !QTest::qWaitForWindowExposed(explore)) {
        std::fprintf(stderr, "the Explore window was not shown\n");
        return 1;
    }
    auto click = [&form](const char* name) {
        form.findChild<QAbstractButton*>(QLatin1String(name))->click();
    };
    const struct {
        const char* means;
        const char* single;
        const char* tolerance;
        const char* file;
    } analyses[] = {
        {"rgrMeansOrProportionsItem0",
         "rgrSingleValueOrComparisonItem0",
         "0.3",
         "explore-mean.png"},
        {"rgrMeansOrProportionsItem0",
         "rgrSingleValueOrComparisonItem1",
         "0.3",
         "explore-meandiff.png"},
        {"rgrMeansOrProportionsItem1",
         "rgrSingleValueOrComparisonItem0",
         "0.05",
         "explore-prop.png"},
        {"rgrMeansOrProportionsItem1",
         "rgrSingleValueOrComparisonItem1",
         "0.1",
         "explore-propdiff.png"},
    };
    auto* tolerance = form.findChild<QLineEdit*>(QStringLiteral("fleTolerance"));
    for (const auto& a : analyses) {
        click(a.means);
        click(a.single);
        // Two proportions 0.5 against 0.6 show the two methods far apart.
        tolerance->selectAll();
        QTest::keyClicks(tolerance, a.tolerance);
        QTest::qWait(300);
        if (!save(*explore, QString::fromLatin1(a.file)))
            return 1;
    }
    // As small as the window goes, where the chart's titles must still fit.
    explore->resize(explore->minimumSize().expandedTo(explore->minimumSizeHint()));
    QTest::qWait(300);
    if (!save(*explore, QStringLiteral("explore-smallest.png")))
        return 1;
    return 0;
}
