// A bare Qt window of the calculator's size: the baseline that start-up is measured against.
// With "--label" it shows one line of text, so it pays for the font database too.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(692, 404);
    if (argc > 1 && QByteArray(argv[1]) == "--label")
        (new QLabel(QStringLiteral("Tallymere"), &window))->move(8, 8);
    window.show();
    return QApplication::exec();
}
