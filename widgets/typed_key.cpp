// What of a key press counts as typed characters for the fields' key filters.
#include "widgets/typed_key.h"

#include <QKeyEvent>

namespace tallymere {

std::optional<QString> TypedCharacters(const QKeyEvent& event) {
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
        return QStringLiteral("\r");
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    const QString text = event.text();
    if (text.isEmpty())
        return std::nullopt;
    for (const QChar c : text) {
        if (!c.isPrint())
            return std::nullopt;
    }
    return text;
}

} // namespace tallymere
