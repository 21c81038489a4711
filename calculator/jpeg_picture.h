// The window's two pictures: JPEG files decoded by Qt's JPEG plugin, which is let go afterwards.
#pragma once

#include <QImage>
#include <QString>

#include <memory>

// Decodes JPEG files through Qt's JPEG plugin while it lives.
//
// Once an image reader has used the plugin, Qt keeps it and the JPEG library
// mapped for the rest of the program: half a megabyte that the window needs
// only while it is built. So the plugin is loaded here on its own and
// unloaded with this reader. Where it is not found in the library paths, an
// ordinary image reader does the work.
class TJpegPictureReader {
  public:
    TJpegPictureReader();
    // Unloads the plugin, and the JPEG library with it, unless another part
    // of the program still uses them.
    ~TJpegPictureReader();
    TJpegPictureReader(const TJpegPictureReader&) = delete;
    TJpegPictureReader& operator=(const TJpegPictureReader&) = delete;

    // The picture in the file at path; a null image when it cannot be read.
    QImage Read(const QString& path);

  private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
