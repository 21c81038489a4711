// The sound of a refused keystroke, replaceable so that tests can count it.
#include "widgets/beep.h"

#include <QApplication>

#include <utility>

namespace tallymere {

namespace {
BeepHook hook; // empty: the system beep
} // namespace

void Beep() {
    if (hook)
        hook();
    else
        QApplication::beep();
}

BeepHook SetBeepHook(BeepHook newHook) {
    return std::exchange(hook, std::move(newHook));
}

} // namespace tallymere
