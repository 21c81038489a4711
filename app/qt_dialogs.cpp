// Qt's dialogs behind the seam.
#include "qt_dialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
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

bool TQtDialogs::Question(QWidget* owner, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Warning,
                    title,
                    text,
                    QMessageBox::Yes | QMessageBox::No,
                    owner);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

namespace {

// Qt's file dialog in either mode: any name may be chosen, also one that does
// not exist yet, and nothing asks before a file is replaced (the caller's
// choice, as documented).
std::optional<QString> RunFileDialog(QWidget* owner,
                                     QFileDialog::AcceptMode mode,
                                     const QString& fileName,
                                     const QString& filter,
                                     QString& selectedFilter,
                                     const QString& defaultSuffix) {
    QFileDialog dialog(owner, QString(), QString(), filter);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix(defaultSuffix);
    if (!selectedFilter.isEmpty())
        dialog.selectNameFilter(selectedFilter);
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.constFirst().isEmpty())
        return std::nullopt;
    selectedFilter = dialog.selectedNameFilter();
    QString path = files.constFirst();
    // Qt's own dialog (6.4) returns a new name typed without a suffix as it
    // stands; the caller must get the name that is to be written.
    if (!defaultSuffix.isEmpty() && !QFileInfo(path).fileName().contains(QLatin1Char('.')))
        path += QLatin1Char('.') + defaultSuffix;
    return path;
}

} // namespace

std::optional<QString> TQtDialogs::SaveFileName(QWidget* owner,
                                                const QString& fileName,
                                                const QString& filter,
                                                QString& selectedFilter,
                                                const QString& defaultSuffix) {
    return RunFileDialog(
        owner, QFileDialog::AcceptSave, fileName, filter, selectedFilter, defaultSuffix);
}

std::optional<QString> TQtDialogs::OpenFileName(QWidget* owner,
                                                const QString& fileName,
                                                const QString& filter,
                                                QString& selectedFilter) {
    // A stylesheet is often written after the report that links it.
    return RunFileDialog(owner, QFileDialog::AcceptOpen, fileName, filter, selectedFilter, {});
}

bool TQtDialogs::OpenUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}
