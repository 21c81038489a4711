// One keystroke in the alpha field to the new result label, in the real window (offscreen),
// alone and with the Explore window open.
#include "calculator/main_form.h"
#include "fake_dialogs.h"
#include "widgets/float_edit.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <functional>

namespace {

// Types into the alpha field, alternating between 0.05 and 0.051 so each key
// changes the result; afterKey runs after each one.
void TypeIntoAlpha(benchmark::State& state,
                   TMainForm& form,
                   const FakeDialogs& dialogs,
                   const std::function<void()>& afterKey = {}) {
    auto* alpha = form.findChild<tallymere::TFloatEdit*>(QStringLiteral("fleAlpha"));
    auto* label = form.findChild<QLabel*>(QStringLiteral("lblSampleSize"));
    alpha->setFocus();
    bool grow = true;
    for (auto _ : state) {
        alpha->end(false);
        QTest::keyClick(alpha, grow ? Qt::Key_1 : Qt::Key_Backspace);
        grow = !grow;
        if (afterKey)
            afterKey();
        benchmark::DoNotOptimize(label->text());
    }
    if (!dialogs.boxes.isEmpty())
        state.SkipWithError("a window showed a message");
}

void BM_KeystrokeToLabel(benchmark::State& state) {
    FakeDialogs dialogs;
    TMainForm form(dialogs, QStringLiteral(TALLYMERE_PROGRAM_DIR));
    form.show();
    TypeIntoAlpha(state, form, dialogs);
}
BENCHMARK(BM_KeystrokeToLabel)->Unit(benchmark::kMicrosecond);

// comparison: 0 a single mean (the start-up inputs), 1 two proportions, whose
// standard curve and power answers are computed too. paint: also paint the
// Explore window, as the next screen update would.
void BM_KeystrokeWithExplore(benchmark::State& state) {
    const bool comparison = state.range(0) == 1;
    const bool paint = state.range(1) == 1;
    FakeDialogs dialogs;
    TMainForm form(dialogs, QStringLiteral(TALLYMERE_PROGRAM_DIR));
    form.show();
    if (comparison) {
        form.findChild<QAbstractButton*>(QStringLiteral("rgrMeansOrProportionsItem1"))->click();
        form.findChild<QAbstractButton*>(QStringLiteral("rgrSingleValueOrComparisonItem1"))
            ->click();
        auto* tolerance = form.findChild<tallymere::TFloatEdit*>(QStringLiteral("fleTolerance"));
        tolerance->selectAll();
        QTest::keyClicks(tolerance, QStringLiteral("0.1"));
    }
    form.findChild<QToolButton*>(QStringLiteral("spbExplore"))->click();
    QWidget* explore = form.findChild<QWidget*>(QStringLiteral("TExploreWindow"));
    if (!explore || !QTest::qWaitForWindowExposed(explore)) {
        state.SkipWithError("the Explore window did not open");
        return;
    }
    TypeIntoAlpha(state, form, dialogs, [&] {
        if (paint)
            explore->repaint();
    });
}
BENCHMARK(BM_KeystrokeWithExplore)
    ->ArgNames({"comparison", "paint"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
