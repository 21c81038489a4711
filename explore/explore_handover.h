// What the calculator hands the Explore window, and the one function the Explore library exports.
#pragma once

#include "explore/explore_inputs.h"

#include <QString>

#include <functional>

class QObject;
class QWidget;
class TDialogs;

namespace tallymere {

// Everything the Explore window knows of the calculator. The window lives in
// a library of its own, loaded on first use, so that the calculator's start-up
// never loads the chart library; this header is all the two share.
struct ExploreHandover {
    // Reads the calculator's current inputs and switches.
    std::function<ExploreInputs()> ReadInputs;
    // Subscribes: `recomputed` runs after every recomputation of the
    // calculator, for as long as `context` lives.
    std::function<void(QObject* context, std::function<void()> recomputed)> OnRecompute;
    // Opens a help page (a full path); owner owns any error box.
    std::function<void(QWidget* owner, const QString& target)> OpenPage;
    // The program directory, ending in "/": the help pages lie below it.
    QString ProgramDir;
    // Message boxes and file dialogs; outlives the window.
    TDialogs* Dialogs = nullptr;
};

// The library's entry point: builds the window, hidden, as a window of its
// own that `parent` owns. Looked up by name after loading the library.
using CreateExploreWindowFunction = QWidget* (*)(const ExploreHandover& handover, QWidget* parent);
inline constexpr char kCreateExploreWindowSymbol[] = "TallymereCreateExploreWindow";

// The library's file name, in the program directory.
inline constexpr char kExploreLibraryFileName[] = "tallymere-explore.so";

} // namespace tallymere
