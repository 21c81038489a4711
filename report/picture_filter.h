// The picture dialog's filter: every picture kind this program can load.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace tallymere {

// A file dialog filter for the given image formats (suffixes as Qt's image
// reader names them, e.g. "jpg", "png"): first "All (...)" with every
// suffix, then one entry per kind of picture, JPEG, bitmaps and icons first,
// e.g. "All (*.jpg *.jpeg *.bmp);;JPEG Image File (*.jpg *.jpeg);;Bitmaps (*.bmp)".
QString PictureFilter(const QList<QByteArray>& formats);

// The filter for what Qt's image reader can load in this process.
QString LoadablePictureFilter();

} // namespace tallymere
