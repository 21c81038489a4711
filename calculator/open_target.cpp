// Maps what the desktop can tell about an open request to the shell's answers.
#include "calculator/open_target.h"

#include "widgets/dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#ifndef TALLYMERE_MAKER_SITE_URL
#error "TALLYMERE_MAKER_SITE_URL comes from the MakerSiteUrl build setting"
#endif

namespace {

constexpr int kSuccess = 42;

// A scheme of two or more letters: "C:\dir" stays a path.
bool IsWebAddress(const QString& target) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(target).hasMatch();
}

} // namespace

int OpenTarget(TDialogs& dialogs, const QString& target) {
    if (IsWebAddress(target)) {
        const QUrl url(target, QUrl::StrictMode);
        if (!url.isValid())
            return 2;
        return dialogs.OpenUrl(url) ? kSuccess : 31;
    }
    const QFileInfo info(target);
    if (!info.absoluteDir().exists())
        return 3;
    if (!info.exists())
        return 2;
    if (!info.isReadable())
        return 5;
    return dialogs.OpenUrl(QUrl::fromLocalFile(info.absoluteFilePath())) ? kSuccess : 31;
}

QString MakerSiteUrl() {
    return QStringLiteral(TALLYMERE_MAKER_SITE_URL);
}
