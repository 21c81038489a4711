// The built calculator program before its window: --help and --version anywhere, and one line
// where no display can be reached.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

namespace {

struct Run {
    int status;
    QProcess::ExitStatus exit;
    QString out;
    QString err;
};

// The program with no display of any kind unless platform names one.
Run Start(const QStringList& arguments, const QString& platform = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    if (!platform.isEmpty())
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TALLYMERE_PROGRAM), arguments);
    // A program that opened its window instead would never end: the test fails, not waits.
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return {-1, QProcess::CrashExit, {}, {}};
    }
    return {process.exitCode(),
            process.exitStatus(),
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

class ProgramTest : public QObject {
    Q_OBJECT

  private slots:
    void answersWithoutWindow_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("starts");
        const QString help = QStringLiteral("Usage: tallymere [--help | --version]\n");
        const QString version = QStringLiteral("tallymere " TALLYMERE_VERSION "\n");
        QTest::newRow("help/no-display") << QStringList{"--help"} << QString() << help;
        QTest::newRow("help/display") << QStringList{"--help"} << "offscreen" << help;
        QTest::newRow("h/display") << QStringList{"-h"} << "offscreen" << help;
        QTest::newRow("version/no-display") << QStringList{"--version"} << QString() << version;
        QTest::newRow("version/display") << QStringList{"-v"} << "offscreen" << version;
    }

    // Answered on standard output with status 0, before any window, display or not.
    void answersWithoutWindow() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, platform);
        QFETCH(QString, starts);
        const Run run = Start(arguments, platform);
        QCOMPARE(run.exit, QProcess::NormalExit);
        QCOMPARE(run.status, 0);
        QVERIFY2(run.out.startsWith(starts), qPrintable(run.out));
        QCOMPARE(run.err, QString());
        if (starts.startsWith(QStringLiteral("Usage")))
            QVERIFY(run.out.contains(QStringLiteral("tallymere-cli")));
        else
            QCOMPARE(run.out, starts);
    }

    // Qt would abort with a page about reinstalling; the program says what is wrong in one line.
    void noDisplayIsOneLine() {
        const Run run = Start({});
        QCOMPARE(run.exit, QProcess::NormalExit);
        QCOMPARE(run.status, 1);
        QCOMPARE(run.out, QString());
        QCOMPARE(run.err,
                 QStringLiteral("tallymere: no display to show the window on; tallymere-cli "
                                "works without one\n"));
    }
};

QTEST_GUILESS_MAIN(ProgramTest)
#include "program_test.moc"
