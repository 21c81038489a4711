// TMainForm: keys that reach the flat help buttons, which take no focus.
#include "calculator/main_form.h"

#include "ui_main_form.h"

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

// "Report..." has its shortcut in the form; F1 is the help of where the focus is.
void TMainForm::ConnectKeys() {
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] {
        if (QToolButton* button = HelpButtonForFocus())
            button->animateClick();
    });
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
