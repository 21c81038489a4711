// Decoding the window's pictures through Qt's JPEG plugin, loaded on its own so it can be unloaded.
#include "calculator/jpeg_picture.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageIOPlugin>
#include <QImageReader>
#include <QPluginLoader>

#include <memory>

namespace {

// Where Qt's own image reader would find the plugin: the first library
// path that holds it.
QString JpegPluginPath() {
    for (const QString& dir : QCoreApplication::libraryPaths()) {
        const QString path = dir + QStringLiteral("/imageformats/libqjpeg.so");
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

} // namespace

struct TJpegPictureReader::Impl {
    QPluginLoader loader;
    QImageIOPlugin* plugin = nullptr;
};

TJpegPictureReader::TJpegPictureReader() : d(std::make_unique<Impl>()) {
    const QString path = JpegPluginPath();
    if (path.isEmpty())
        return;
    d->loader.setFileName(path);
    // Plugins are kept mapped by default; this one is to go.
    d->loader.setLoadHints(QLibrary::LoadHints());
    d->plugin = qobject_cast<QImageIOPlugin*>(d->loader.instance());
}

TJpegPictureReader::~TJpegPictureReader() {
    if (d->plugin)
        d->loader.unload();
}

QImage TJpegPictureReader::Read(const QString& path) {
    if (d->plugin) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const std::unique_ptr<QImageIOHandler> handler(d->plugin->create(&file, "jpeg"));
        if (handler) {
            QImage image;
            return handler->read(&image) ? image : QImage();
        }
    }
    // Fixing the format spares loading every image plugin to guess it.
    QImageReader reader(path, "jpeg");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}
