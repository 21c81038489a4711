// What building the calculator window leaves behind: its pictures shown, the JPEG code let go,
// and the application's font as the desktop gave it.
#include "calculator/main_form.h"

#include "fake_dialogs.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kResources = QStringLiteral(TALLYMERE_RESOURCES_DIR);

// The names of the files mapped into this process that contain part.
QStringList MappedFiles(const QString& part) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("cannot read /proc/self/maps");
    QStringList found;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QString file = QString::fromLocal8Bit(line.mid(line.indexOf('/')));
        if (line.contains('/') && file.contains(part) && !found.contains(file))
            found << file;
    }
    return found;
}

QImage Rgb(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

class PicturesTest : public QObject {
    Q_OBJECT

  private slots:
    // First: every later test may load the JPEG plugin the ordinary way, which keeps it.
    void jpegCodeLetGo();
    void desktopFontKept();
    void unreadablePictures_data();
    void unreadablePictures();
};

// Both pictures are decoded, and the JPEG plugin and library leave the
// process once the window is built.
void PicturesTest::jpegCodeLetGo() {
    if (!MappedFiles(QStringLiteral("jpeg")).isEmpty())
        QSKIP("the JPEG code was loaded before this test");
    FakeDialogs dialogs;
    TMainForm form(dialogs, kResources);
    QCOMPARE(MappedFiles(QStringLiteral("jpeg")), QStringList());

    for (const auto& [label, file] :
         {std::pair{"Image1", "banner.jpg"}, std::pair{"Image2", "result.jpg"}}) {
        const QPixmap shown = form.findChild<QLabel*>(QLatin1String(label))->pixmap();
        QVERIFY(!shown.isNull());
        QCOMPARE(Rgb(shown.toImage()),
                 Rgb(QImageReader(kResources + QLatin1Char('/') + QLatin1String(file)).read()));
    }
    // The number is white on the result picture.
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("lblSampleSize"))
                 ->palette()
                 .color(QPalette::WindowText),
             QColor(Qt::white));
}

// The window's font stands in for the application's only while the
// controls are made: dialogs and other windows keep the desktop's.
void PicturesTest::desktopFontKept() {
    const QFont desktop = QApplication::font();
    FakeDialogs dialogs;
    TMainForm form(dialogs, kResources);
    QCOMPARE(QApplication::font(), desktop);
    QVERIFY(form.font() != desktop);
    QCOMPARE(form.findChild<QWidget*>(QStringLiteral("mmoExample"))->font().family(),
             QStringLiteral("Liberation Sans Narrow"));
}

void PicturesTest::unreadablePictures_data() {
    QTest::addColumn<QByteArray>("bytes"); // of both picture files; empty: no files
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("not_a_picture") << QByteArray("not a JPEG picture\n");
    // Cut before the picture's data begins.
    QTest::newRow("cut_short") << [] {
        QFile banner(kResources + QStringLiteral("/banner.jpg"));
        return banner.open(QIODevice::ReadOnly) ? banner.read(600) : QByteArray();
    }();
}

// A picture that cannot be read leaves its box empty, and the window works on.
void PicturesTest::unreadablePictures() {
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    for (const char* file : {"banner.jpg", "result.jpg"}) {
        QFile picture(dir.filePath(QLatin1String(file)));
        if (!bytes.isEmpty())
            QVERIFY(picture.open(QIODevice::WriteOnly) && picture.write(bytes) == bytes.size());
    }
    FakeDialogs dialogs;
    TMainForm form(dialogs, dir.path());
    for (const char* label : {"Image1", "Image2"})
        QVERIFY2(form.findChild<QLabel*>(QLatin1String(label))->pixmap().isNull(), label);
    auto* result = form.findChild<QLabel*>(QStringLiteral("lblSampleSize"));
    QCOMPARE(result->text(), QStringLiteral("116"));
    // Without its picture the number stands on the window's surface: not white on cream.
    QCOMPARE(result->palette().color(QPalette::WindowText),
             form.palette().color(QPalette::WindowText));
}

QTEST_MAIN(PicturesTest)

#include "pictures_test.moc"
