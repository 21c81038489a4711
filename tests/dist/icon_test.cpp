// Tests of the desktop icons: the scalable one renders in Qt's SVG engine and looks like the PNG.
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

#include <algorithm>
#include <cstdlib>

namespace {

QString IconPath(const char* extension) {
    return QStringLiteral(TALLYMERE_DIST_DIR "/org.example.Tallymere.") + QLatin1String(extension);
}

// Premultiplied, so that fully transparent pixels compare equal whatever
// colour they carry.
QImage Shrunk(const QImage& image, int size) {
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
        .scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

int ChannelDifference(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)),
                     std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b)),
                     std::abs(qAlpha(a) - qAlpha(b))});
}

} // namespace

class IconTest : public QObject {
    Q_OBJECT

  private slots:
    // Icon themes and KDE's loaders read SVG through this engine, which knows
    // only a subset of SVG (no clip paths, for one): an icon it cannot draw
    // shows as a blank tile in the menu.
    void ScalableIconDrawsThePicture() {
        QSvgRenderer renderer(IconPath("svg"));
        QVERIFY(renderer.isValid());
        QCOMPARE(renderer.viewBoxF(), QRectF(0, 0, 128, 128));

        const QImage picture(IconPath("png"));
        QCOMPARE(picture.size(), QSize(128, 128));
        QImage drawn(picture.size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        renderer.render(&painter);
        painter.end();

        // At a quarter of the size the two ways of smoothing edges agree
        // within a few steps, while a shape missing, moved or recoloured
        // differs by a hundred or more.
        const int size = 32;
        const QImage a = Shrunk(picture, size);
        const QImage b = Shrunk(drawn, size);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const int difference = ChannelDifference(a.pixel(x, y), b.pixel(x, y));
                QVERIFY2(
                    difference <= 40,
                    qPrintable(
                        QStringLiteral("pixel %1,%2 differs by %3").arg(x).arg(y).arg(difference)));
            }
        }
    }
};

QTEST_MAIN(IconTest)
#include "icon_test.moc"
