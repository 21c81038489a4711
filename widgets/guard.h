// The one place where an error that ends a handler is shown to the user.
#pragma once

#include "widgets/dialogs.h"

#include <QString>

#include <exception>
#include <utility>

// Runs a handler; an exception it throws ends it there and is shown in the
// application's error box (its message with a period added, titled
// "Tallymere", critical icon, OK). Nothing crosses Qt's event loop.
// Returns false when the handler failed.
template <typename Handler> bool RunGuarded(TDialogs& dialogs, QWidget* owner, Handler&& handler) {
    QString message;
    try {
        std::forward<Handler>(handler)();
        return true;
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = QStringLiteral("Unexpected error");
    }
    if (!message.endsWith(QLatin1Char('.')))
        message += QLatin1Char('.');
    dialogs.Message(owner, QStringLiteral("Tallymere"), message, TDialogs::Icon::Critical);
    return false;
}
