// The help pages as shipped: each one's navigation reaches every page, and no link leads
// to a file that is not beside it.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

const QString kHelpDir = QStringLiteral(TALLYMERE_HELP_DIR);

QString ReadPage(const QString& name) {
    QFile file(QDir(kHelpDir).filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(name));
    return QString::fromUtf8(file.readAll());
}

QStringList Pages() {
    return QDir(kHelpDir).entryList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name);
}

// The targets of href attributes in text, without any #fragment.
QSet<QString> Links(const QString& text) {
    static const QRegularExpression href(QStringLiteral("href=\"([^\"#]*)[^\"]*\""));
    QSet<QString> links;
    for (auto it = href.globalMatch(text); it.hasNext();)
        links.insert(it.next().captured(1));
    return links;
}

} // namespace

class HelpPagesTest : public QObject {
    Q_OBJECT

  private slots:
    void navigationReachesEveryPage_data();
    void navigationReachesEveryPage();
    void localLinksResolve_data() { navigationReachesEveryPage_data(); }
    void localLinksResolve();
};

void HelpPagesTest::navigationReachesEveryPage_data() {
    QTest::addColumn<QString>("page");
    const QStringList pages = Pages();
    QVERIFY(pages.size() >= 4);
    for (const QString& page : pages)
        QTest::newRow(qPrintable(page)) << page;
}

void HelpPagesTest::navigationReachesEveryPage() {
    QFETCH(QString, page);
    const QString text = ReadPage(page);
    const qsizetype start = text.indexOf(QLatin1String("<nav"));
    const qsizetype end = text.indexOf(QLatin1String("</nav>"), start);
    QVERIFY2(start >= 0 && end > start, "no navigation");
    const QSet<QString> navigation = Links(text.mid(start, end - start));
    for (const QString& other : Pages())
        QVERIFY2(navigation.contains(other), qPrintable(other));
}

void HelpPagesTest::localLinksResolve() {
    QFETCH(QString, page);
    for (const QString& link : Links(ReadPage(page))) {
        if (link.isEmpty() || link.contains(QLatin1Char(':')))
            continue; // a fragment of this page, or a web address
        QVERIFY2(QFile::exists(QDir(kHelpDir).filePath(link)), qPrintable(link));
    }
}

QTEST_GUILESS_MAIN(HelpPagesTest)

#include "help_pages_test.moc"
