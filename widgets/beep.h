// The sound of a refused keystroke, replaceable so that tests can count it.
#pragma once

#include <functional>

namespace tallymere {

// The system's default beep, or the hook installed in its place.
void Beep();

using BeepHook = std::function<void()>;

// Puts hook in place of the system beep and returns the one it replaces; an
// empty hook brings the system beep back.
BeepHook SetBeepHook(BeepHook hook);

} // namespace tallymere
