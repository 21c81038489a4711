// What the calculator program answers before its toolkit starts: --help, --version, no display.
#pragma once

#include <optional>

// --help and --version (also -h, -v) are answered on standard output without
// a window or a display; the exit status to end with, or nothing to go on.
// Every other argument is left alone: the window takes none.
std::optional<int> AnswerBeforeToolkit(int argc, char* argv[]);

// While alive, the toolkit's start-up messages are held back; if it cannot
// reach a display it would abort with a page of them, and the program instead
// says so in one line and exits with status 1. Messages of a start-up that
// succeeds are passed on when this ends.
class TDisplayCheck {
  public:
    TDisplayCheck();
    ~TDisplayCheck();
    TDisplayCheck(const TDisplayCheck&) = delete;
    TDisplayCheck& operator=(const TDisplayCheck&) = delete;
};
