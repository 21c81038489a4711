// What of a key press counts as typed characters for the fields' key filters.
#pragma once

#include <QString>

#include <optional>

class QKeyEvent;

namespace tallymere {

// The characters a key press types, for a filter to judge, whatever modifier
// is held: Return and Enter give "\r"; any other key that carries text gives
// that text, Alt+letter, format marks, private-use characters and surrogate
// pairs included. Nothing for keys without text and for the editing keys a
// line edit acts on (Backspace, Delete, Escape, Tab, and every standard key
// sequence such as copy, cut, paste, undo, select all), which keep working.
std::optional<QString> TypedCharacters(const QKeyEvent& event);

} // namespace tallymere
