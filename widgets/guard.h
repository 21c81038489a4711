// The one place where an error that ends a handler is shown to the user.
#pragma once

#include "engine/engine_error.h"
#include "widgets/conversion_error.h"
#include "widgets/dialogs.h"

#include <QString>

#include <exception>
#include <utility>

// Runs a handler; an exception it throws ends it there and is shown in the
// application's error box (its message with a period added, titled
// "Tallymere", critical icon, OK). Nothing crosses Qt's event loop.
// Messages that may carry the user's text are read with their length: what()
// would end them at a NUL character.
// Returns false when the handler failed.
template <typename Handler> bool RunGuarded(TDialogs& dialogs, QWidget* owner, Handler&& handler) {
    QString message;
    try {
        std::forward<Handler>(handler)();
        return true;
    } catch (const tallymere::ConversionError& e) {
        message = e.Message();
    } catch (const tallymere::EngineError& e) {
        message = QString::fromStdString(e.Message());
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
