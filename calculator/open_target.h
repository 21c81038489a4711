// Opening a file or web address with the desktop's default application.
#pragma once

#include <QString>

class TDialogs;

// Opens target (a full file path or a web address) through the seam and
// answers as the Windows shell would: above 32 for success, 2 for a missing
// file, 3 for a missing folder, 5 for a file that may not be read, 31 when no
// application could be started for it.
int OpenTarget(TDialogs& dialogs, const QString& target);

// The address as the window's link labels and the report use it.
QString MakerSiteUrl();
