// Shows the real calculator window on the X display and saves a PNG of each of its pages.
#include "calculator/main_form.h"
#include "fake_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Windows")); // as the program does
    const QString outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(outDir);
    FakeDialogs dialogs;
    TMainForm form(dialogs, QApplication::applicationDirPath());
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        std::fprintf(stderr, "the window was not shown\n");
        return 1;
    }
    auto* pages = form.findChild<QTabWidget*>(QStringLiteral("pgcSettings"));
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        QTest::qWait(200);
        // What X shows, not what the widget believes it painted.
        const QPixmap shot = form.screen()->grabWindow(form.winId());
        const QString file = QStringLiteral("%1/page%2.png").arg(outDir).arg(page + 1);
        if (!shot.save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        std::printf("%s\n", qPrintable(file));
    }
    return 0;
}
