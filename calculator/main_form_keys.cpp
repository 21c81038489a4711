// TMainForm: keys that reach the flat help buttons, which take no focus.
#include "calculator/main_form.h"

#include "ui_main_form.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>

namespace {

bool IsHelpButton(const QToolButton* button) {
    return button->text() == QLatin1String("?");
}

// The "?" button that stands directly in this container, if any.
QToolButton* OwnHelpButton(const QWidget* container) {
    for (QToolButton* button : container->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        if (IsHelpButton(button))
            return button;
    return nullptr;
}

} // namespace

// "Report..." and "Explore..." have their shortcuts in the form; F1 is the help of where the
// focus is.
void TMainForm::ConnectKeys() {
    // A text field claims the keys its platform binds to editing before any shortcut sees
    // them: on X11, Ctrl+E is "end of line". The window's own shortcuts win in every field.
    for (QAbstractButton* button : findChildren<QAbstractButton*>())
        if (!button->shortcut().isEmpty())
            m_shortcutButtons << button;
    for (QWidget* control : findChildren<QWidget*>())
        if (control->focusPolicy() != Qt::NoFocus)
            control->installEventFilter(this);
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] {
        if (QToolButton* button = HelpButtonForFocus())
            button->animateClick();
    });
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        for (const QAbstractButton* button : m_shortcutButtons)
            if (button->shortcut() == pressed && button->isEnabled()) {
                event->ignore(); // not the field's: the shortcut goes to the button
                return true;
            }
    }
    return QWidget::eventFilter(watched, event);
}

// The "?" of the group that holds the focus, else of its page; with the
// focus on the tabs, the current page's own "?" or that of its first group.
QToolButton* TMainForm::HelpButtonForFocus() const {
    QWidget* page = ui->pgcSettings->currentWidget();
    if (!page)
        return nullptr;
    const QWidget* focus = focusWidget();
    if (focus && page->isAncestorOf(focus))
        for (const QWidget* w = focus->parentWidget(); w && w != page; w = w->parentWidget())
            if (QToolButton* button = OwnHelpButton(w))
                return button;
    if (QToolButton* button = OwnHelpButton(page))
        return button;
    for (QToolButton* button : page->findChildren<QToolButton*>())
        if (IsHelpButton(button) && button->isVisibleTo(page))
            return button;
    return nullptr;
}
