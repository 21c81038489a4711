// The seam through which windows show message boxes, run file dialogs and open targets.
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

class QWidget;

// Modal boxes and dialogs block a test, and opening a target starts another
// program: windows are handed one of these. Production uses Qt's dialogs
// (app/), tests a recording fake.
class TDialogs {
  public:
    enum class Icon { None, Information, Critical };

    virtual ~TDialogs() = default;

    // A modal box with one OK button, owned by owner.
    virtual void Message(QWidget* owner, const QString& title, const QString& text, Icon icon) = 0;

    // A modal question with Yes and No, No the default (Escape); true for Yes.
    virtual bool Question(QWidget* owner, const QString& title, const QString& text) = 0;

    // A file dialog that starts at fileName with selectedFilter chosen among
    // filter's entries ("Web pages (*.html *.htm);;All Files (*)"). Returns the
    // accepted full path and updates selectedFilter, or nothing if cancelled.
    // Both accept a name that does not exist yet. The save dialog adds
    // defaultSuffix ("html") to a name typed without one, so the path it
    // returns is the one to write.
    virtual std::optional<QString> SaveFileName(QWidget* owner,
                                                const QString& fileName,
                                                const QString& filter,
                                                QString& selectedFilter,
                                                const QString& defaultSuffix) = 0;
    virtual std::optional<QString> OpenFileName(QWidget* owner,
                                                const QString& fileName,
                                                const QString& filter,
                                                QString& selectedFilter) = 0;

    // Hands a file or web address to the desktop's default application;
    // false when nothing could be started for it.
    virtual bool OpenUrl(const QUrl& url) = 0;
};
