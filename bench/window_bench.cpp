// One keystroke in the alpha field to the new result label, in the real window (offscreen).
#include "calculator/main_form.h"
#include "fake_dialogs.h"
#include "widgets/float_edit.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

void BM_KeystrokeToLabel(benchmark::State& state) {
    FakeDialogs dialogs;
    TMainForm form(dialogs, QStringLiteral(TALLYMERE_RESOURCES_DIR));
    form.show();
    auto* alpha = form.findChild<tallymere::TFloatEdit*>(QStringLiteral("fleAlpha"));
    auto* label = form.findChild<QLabel*>(QStringLiteral("lblSampleSize"));
    alpha->setFocus();
    bool grow = true;
    for (auto _ : state) {
        // Alternate between 0.05 and 0.051 so each key changes the result.
        alpha->end(false);
        if (grow)
            QTest::keyClick(alpha, Qt::Key_1);
        else
            QTest::keyClick(alpha, Qt::Key_Backspace);
        grow = !grow;
        benchmark::DoNotOptimize(label->text());
    }
    if (!dialogs.boxes.isEmpty())
        state.SkipWithError("the window showed a message");
}
BENCHMARK(BM_KeystrokeToLabel)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
