// What of a key press counts as typed characters for the fields' key filters.
#include "widgets/typed_key.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMetaEnum>

namespace tallymere {

namespace {

// Keys a line edit treats as commands although they carry a control character.
bool IsEditingKey(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    default:
        break;
    }
    // The platform's shortcuts (Ctrl+C, Shift+Insert, Ctrl+Z, ...), whatever
    // text the platform attaches to them.
    static const QMetaEnum standardKeys = QMetaEnum::fromType<QKeySequence::StandardKey>();
    for (int i = 0; i < standardKeys.keyCount(); ++i) {
        const auto key = static_cast<QKeySequence::StandardKey>(standardKeys.value(i));
        if (key != QKeySequence::UnknownKey && event.matches(key))
            return true;
    }
    return false;
}

} // namespace

std::optional<QString> TypedCharacters(const QKeyEvent& event) {
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
        return QStringLiteral("\r");
    const QString text = event.text();
    if (text.isEmpty() || IsEditingKey(event))
        return std::nullopt;
    return text;
}

} // namespace tallymere
