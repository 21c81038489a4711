// A dialog seam for tests: records every box, question and opened target, answers file dialogs and
// questions from a script.
#pragma once

#include "widgets/dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <functional>
#include <optional>

class FakeDialogs : public TDialogs {
  public:
    struct Box {
        QWidget* owner;
        QString title;
        QString text;
        Icon icon;
    };
    struct FileDialog {
        QWidget* owner;
        bool save;
        QString fileName; // what the dialog started at
        QString filter;
        QString selectedFilter;
        QString defaultSuffix; // empty for an open dialog
    };

    QList<Box> boxes;
    QList<Box> questions;
    // Answers for the next questions, in order; nothing scripted answers Yes.
    std::deque<bool> questionAnswers;
    QList<FileDialog> fileDialogs;
    QList<QUrl> opened;
    bool openSucceeds = true;
    // Answers for the next file dialogs, in order; nothing means cancel.
    std::deque<std::optional<QString>> fileAnswers;
    // Runs while a box is "shown", e.g. to check what is on screen then.
    std::function<void(const Box&)> onMessage;

    void Message(QWidget* owner, const QString& title, const QString& text, Icon icon) override {
        boxes.append({owner, title, text, icon});
        if (onMessage)
            onMessage(boxes.back());
    }
    bool Question(QWidget* owner, const QString& title, const QString& text) override {
        questions.append({owner, title, text, Icon::None});
        if (questionAnswers.empty())
            return true;
        const bool yes = questionAnswers.front();
        questionAnswers.pop_front();
        return yes;
    }
    std::optional<QString> SaveFileName(QWidget* owner,
                                        const QString& fileName,
                                        const QString& filter,
                                        QString& selectedFilter,
                                        const QString& defaultSuffix) override {
        return Answer(owner, true, fileName, filter, selectedFilter, defaultSuffix);
    }
    std::optional<QString> OpenFileName(QWidget* owner,
                                        const QString& fileName,
                                        const QString& filter,
                                        QString& selectedFilter) override {
        return Answer(owner, false, fileName, filter, selectedFilter, {});
    }
    bool OpenUrl(const QUrl& url) override {
        opened.append(url);
        return openSucceeds;
    }

    QStringList BoxTexts() const {
        QStringList texts;
        for (const Box& b : boxes)
            texts << b.text;
        return texts;
    }

  private:
    std::optional<QString> Answer(QWidget* owner,
                                  bool save,
                                  const QString& fileName,
                                  const QString& filter,
                                  QString& selectedFilter,
                                  const QString& defaultSuffix) {
        fileDialogs.append({owner, save, fileName, filter, selectedFilter, defaultSuffix});
        if (fileAnswers.empty())
            return std::nullopt;
        std::optional<QString> answer;
        answer.swap(fileAnswers.front());
        fileAnswers.pop_front();
        return answer;
    }
};
