// The calculator window on a screen that scales by 2: its 2x pictures, pixel for pixel.
#include "calculator/main_form.h"

#include "fake_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString kResources = QStringLiteral(TALLYMERE_RESOURCES_DIR);

QImage ReadPicture(const QString& file) {
    QImageReader reader(kResources + QLatin1Char('/') + file);
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class HiDpiTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QCOMPARE(qApp->devicePixelRatio(), 2.0); }
    void sharpPictures_data();
    void sharpPictures();
    void without2xPictures();
};

void HiDpiTest::sharpPictures_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QRect>("place"); // in the window, at the designed size
    QTest::newRow("banner") << "Image1"
                            << "banner@2x.jpg" << QRect(0, 0, 60, 400);
    QTest::newRow("result") << "Image2"
                            << "result@2x.jpg" << QRect(600, 8, 90, 100);
}

// Each picture is the 2x one, shown at its designed size: every pixel of the
// window there is the picture's own, none enlarged.
void HiDpiTest::sharpPictures() {
    QFETCH(QString, label);
    QFETCH(QString, file);
    QFETCH(QRect, place);
    FakeDialogs dialogs;
    TMainForm form(dialogs, kResources);
    const auto* shown = form.findChild<QLabel*>(label);
    QVERIFY(shown);
    QCOMPARE(shown->geometry(), place);
    const QPixmap picture = shown->pixmap();
    QCOMPARE(picture.devicePixelRatio(), 2.0);
    QCOMPARE(picture.size(), place.size() * 2);

    QImage drawn = ReadPicture(file);
    QCOMPARE(drawn.size(), place.size() * 2);
    drawn.setDevicePixelRatio(1);
    const QImage window = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(window.devicePixelRatio(), 2.0);
    const QRect physical(place.topLeft() * 2, place.size() * 2);
    QImage onScreen = window.copy(physical);
    onScreen.setDevicePixelRatio(1);
    if (label == QLatin1String("Image2")) {
        // The result is written over the picture's lower half: compare above it.
        const QRect free(0, 0, physical.width(), 2 * (64 - place.top()));
        QCOMPARE(onScreen.copy(free), drawn.copy(free));
    } else {
        QCOMPARE(onScreen, drawn);
    }
}

// A program folder without the 2x pictures still shows the others, enlarged.
void HiDpiTest::without2xPictures() {
    QTemporaryDir dir;
    for (const char* file : {"banner.jpg", "result.jpg"})
        QVERIFY(QFile::copy(kResources + QLatin1Char('/') + QLatin1String(file),
                            dir.filePath(QLatin1String(file))));
    FakeDialogs dialogs;
    TMainForm form(dialogs, dir.path());
    const QPixmap banner = form.findChild<QLabel*>(QStringLiteral("Image1"))->pixmap();
    QCOMPARE(banner.devicePixelRatio(), 1.0);
    QCOMPARE(banner.size(), QSize(60, 400));
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("Image1"))->size(), QSize(60, 400));
}

int main(int argc, char* argv[]) {
    // Before the application exists, as a desktop session sets it.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    HiDpiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "hidpi_test.moc"
