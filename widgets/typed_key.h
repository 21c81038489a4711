// What of a key press counts as typed characters for the fields' key filters.
#pragma once

#include <QString>

#include <optional>

class QKeyEvent;

namespace tallymere {

// The characters a key press types, for a filter to judge: Return and Enter
// give "\r"; printable text without Ctrl, Alt or Meta gives that text.
// Nothing for control keys and shortcuts (Backspace, Delete, Tab, Escape,
// arrows, Ctrl+C, ...), which the line edit handles as usual.
std::optional<QString> TypedCharacters(const QKeyEvent& event);

} // namespace tallymere
