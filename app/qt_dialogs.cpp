// Qt's dialogs behind the seam.
#include "qt_dialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>

void TQtDialogs::Message(QWidget* owner, const QString& title, const QString& text, Icon icon) {
    QMessageBox box(icon == Icon::Critical      ? QMessageBox::Critical
                    : icon == Icon::Information ? QMessageBox::Information
                                                : QMessageBox::NoIcon,
                    title,
                    text,
                    QMessageBox::Ok,
                    owner);
    box.exec();
}

std::optional<QString> TQtDialogs::SaveFileName(QWidget* owner,
                                                const QString& fileName,
                                                const QString& filter,
                                                QString& selectedFilter) {
    // No question before replacing: the caller's own choice, as documented.
    const QString path = QFileDialog::getSaveFileName(
        owner, QString(), fileName, filter, &selectedFilter, QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> TQtDialogs::OpenFileName(QWidget* owner,
                                                const QString& fileName,
                                                const QString& filter,
                                                QString& selectedFilter) {
    const QString path =
        QFileDialog::getOpenFileName(owner, QString(), fileName, filter, &selectedFilter);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

bool TQtDialogs::OpenUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}
