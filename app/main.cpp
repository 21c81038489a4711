// The program entry: the calculator window and its report dialog, then the message loop.
#include "calculator/calculator_windows.h"
#include "qt_dialogs.h"

#include <QApplication>

#include <fontconfig/fontconfig.h>
#include <malloc.h>
#include <sys/mman.h>

#include <cstdio>
#include <cstring>
#include <thread>

namespace {

// Building the window runs much code that is not needed again: decoding the
// pictures, creating and polishing the controls. The pages of that code are
// let go before the window is painted, and only those that painting runs come
// back, from the page cache. Only the widget, GUI and JPEG libraries: letting
// go of the rest saves little and costs more in pages read back. Only
// executable mappings of files: their pages are never written, so nothing is lost.
void ReleaseStartUpCode() {
    std::FILE* maps = std::fopen("/proc/self/maps", "re");
    if (!maps)
        return;
    char line[4096];
    while (std::fgets(line, sizeof line, maps)) {
        unsigned long begin = 0;
        unsigned long end = 0;
        char perms[5] = {};
        int pathAt = 0;
        if (std::sscanf(line, "%lx-%lx %4s %*s %*s %*s %n", &begin, &end, perms, &pathAt) < 3)
            continue;
        if (perms[2] != 'x' || perms[1] == 'w' || line[pathAt] != '/')
            continue;
        if (!std::strstr(line, "libQt6Widgets") && !std::strstr(line, "libQt6Gui") &&
            !std::strstr(line, "jpeg"))
            continue;
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
    }
    std::fclose(maps);
}

} // namespace

int main(int argc, char* argv[]) {
    // All threads share one heap: the program computes on one thread, and a
    // heap per helper thread (Qt's, the one below) only adds to its memory.
    mallopt(M_ARENA_MAX, 1);
    // Reading the system's font configuration is the largest single cost
    // before the window can show text, and it needs nothing of Qt: it runs
    // while Qt connects to the display, and Qt's font database finds it done.
    std::jthread fontConfiguration([] { FcInit(); });

    // The calculator takes nothing from its command line, not even Qt's own options.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Tallymere"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Tallymere"));
    ApplyCalculatorStyle();
    fontConfiguration.join(); // before the window's first text asks for a face

    TQtDialogs dialogs;
    TCalculatorWindows windows(dialogs, QApplication::applicationDirPath());
    ReleaseStartUpCode();
    windows.MainForm().show();
    return QApplication::exec();
}
