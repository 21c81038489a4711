// Builds the picture dialog's filter from the image formats Qt can read.
#include "report/picture_filter.h"

#include <QImageReader>
#include <QStringList>

#include <initializer_list>

namespace tallymere {

namespace {

// Suffixes must be lower case, because PictureFilter lowers the formats before it looks for them.
struct Kind {
    const char* description;
    std::initializer_list<const char*> suffixes;
};

// Known kinds in the order the dialog lists them; a format not named here
// gets an entry of its own after these.
const Kind kKinds[] = {
    {"JPEG Image File", {"jpg", "jpeg"}},
    {"Bitmaps", {"bmp"}},
    {"Icons", {"ico"}},
    {"Cursors", {"cur"}},
    {"GIF Images", {"gif"}},
    {"PNG Images", {"png"}},
    {"Portable Bitmaps", {"pbm"}},
    {"Portable Graymaps", {"pgm"}},
    {"Portable Pixmaps", {"ppm"}},
    {"X11 Bitmaps", {"xbm"}},
    {"X11 Pixmaps", {"xpm"}},
    {"SVG Images", {"svg", "svgz"}},
    {"TIFF Images", {"tif", "tiff"}},
    {"WebP Images", {"webp"}},
    {"Apple Icons", {"icns"}},
    {"Targa Images", {"tga"}},
    {"Wireless Bitmaps", {"wbmp"}},
};

// For example, "jpg" and "jpeg" give "*.jpg *.jpeg"; an empty list gives an empty text.
QString Patterns(const QStringList& suffixes) {
    QStringList patterns;
    for (const QString& suffix : suffixes)
        patterns << QStringLiteral("*.") + suffix;
    return patterns.join(QLatin1Char(' '));
}

} // namespace

// Each known kind takes its suffixes out of remaining, so what is left afterwards is exactly what
// needs an entry of its own.
QString PictureFilter(const QList<QByteArray>& formats) {
    QStringList remaining;
    for (const QByteArray& format : formats) {
        const QString suffix = QString::fromLatin1(format).toLower();
        // "JPG" and "jpg" count once, and an empty name would otherwise become the pattern "*.".
        if (!suffix.isEmpty() && !remaining.contains(suffix))
            remaining << suffix;
    }

    QStringList all;
    QStringList entries;
    for (const Kind& kind : kKinds) {
        QStringList suffixes;
        // removeAll both tests for a suffix and claims it. If only "jpg" was given, the JPEG entry
        // lists "*.jpg" without "*.jpeg".
        for (const char* suffix : kind.suffixes)
            if (remaining.removeAll(QString::fromLatin1(suffix)) > 0)
                suffixes << QString::fromLatin1(suffix);
        // A kind with no readable suffix gets no entry, rather than one with empty brackets.
        if (suffixes.isEmpty())
            continue;
        all << suffixes;
        entries << QStringLiteral("%1 (%2)").arg(QString::fromLatin1(kind.description),
                                                 Patterns(suffixes));
    }
    // Leftovers keep the order in which the formats came: "heic" becomes "HEIC Images (*.heic)".
    for (const QString& suffix : remaining) {
        all << suffix;
        entries << QStringLiteral("%1 Images (*.%2)").arg(suffix.toUpper(), suffix);
    }
    // Built last, since only now does all hold every suffix, then put in front. With no formats
    // the whole filter is "All ()".
    entries.prepend(QStringLiteral("All (%1)").arg(Patterns(all)));
    return entries.join(QStringLiteral(";;"));
}

// Nothing is kept here, so each call asks Qt again; TfrmReport stores the result after its first
// use.
QString LoadablePictureFilter() {
    return PictureFilter(QImageReader::supportedImageFormats());
}

} // namespace tallymere
