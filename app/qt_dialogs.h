// The production side of the dialog seam: Qt's message boxes, file dialogs and desktop services.
#pragma once

#include "widgets/dialogs.h"

// Messages, questions and file choosers each build their dialog on the spot and return once the
// user has closed it; nothing is kept between calls. Both file choosers share one routine. A
// cancelled choice gives an empty optional and leaves selectedFilter as it was, and escaping a
// question counts as No.
class TQtDialogs : public TDialogs {
  public:
    void Message(QWidget* owner, const QString& title, const QString& text, Icon icon) override;
    bool Question(QWidget* owner, const QString& title, const QString& text) override;
    std::optional<QString> SaveFileName(QWidget* owner,
                                        const QString& fileName,
                                        const QString& filter,
                                        QString& selectedFilter,
                                        const QString& defaultSuffix) override;
    std::optional<QString> OpenFileName(QWidget* owner,
                                        const QString& fileName,
                                        const QString& filter,
                                        QString& selectedFilter) override;
    bool OpenUrl(const QUrl& url) override;
};
