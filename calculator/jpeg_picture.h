// The window's two pictures: JPEG files decoded by Qt's JPEG plugin, which is let go afterwards.
#pragma once

#include <QImage>
#include <QString>

// The picture in the JPEG file at path; a null image when it cannot be read.
//
// Qt's JPEG plugin and the JPEG library stay loaded for the rest of the
// program once an image reader has used them, half a megabyte that the
// window needs only while it is built. So the plugin is loaded here by
// itself and unloaded when both pictures are decoded (see
// TJpegPictureReader); where it cannot be found that way, an ordinary image
// reader does the work.
class TJpegPictureReader {
  public:
    TJpegPictureReader();
    // Unloads the plugin, and the JPEG library with it unless another part of
    // the program still uses them.
    ~TJpegPictureReader();
    TJpegPictureReader(const TJpegPictureReader&) = delete;
    TJpegPictureReader& operator=(const TJpegPictureReader&) = delete;

    QImage Read(const QString& path);

  private:
    struct Impl;
    Impl* d;
};
