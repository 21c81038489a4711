// TExploreWindow: copying and saving the chart's data, saving the chart, and the help page.
#include "explore/explore_window.h"

#include "explore/explore_chart.h"
#include "explore/explore_chart_text.h"
#include "explore/explore_table.h"
#include "report/whole_file_writer.h"
#include "ui_explore_window.h"
#include "widgets/dialogs.h"

#include <QBuffer>
#include <QChartView>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgGenerator>

#include <stdexcept>

namespace tallymere {

namespace {

const QString kDataFilter = QStringLiteral("CSV files (*.csv);;All Files (*)");
const QString kChartFilter = QStringLiteral("PNG pictures (*.png);;SVG drawings (*.svg)");

// A name typed without an extension takes the one of the chosen filter.
QString WithSuffix(const QString& path, const QString& suffix) {
    if (QFileInfo(path).fileName().contains(QLatin1Char('.')))
        return path;
    return path + QLatin1Char('.') + suffix;
}

[[noreturn]] void CannotWrite(const QString& path, const QString& why) {
    throw std::runtime_error(
        QStringLiteral("Cannot write \"%1\". %2").arg(path, why).toStdString());
}

// A name that ends in a folder separator names no file; adding the extension
// to it would make a hidden ".csv" inside that folder.
void RefuseFolder(const QString& path) {
    if (QFileInfo(path).fileName().isEmpty())
        CannotWrite(path, QStringLiteral("The name is a folder, not a file."));
}

// An existing file is replaced only when the user says so, as in any desktop
// program; a pipe or device is written into, not replaced, and asks nothing.
bool MayReplace(TDialogs& dialogs, QWidget* owner, const QString& title, const QString& path) {
    const QFileInfo file(path);
    if (!file.exists() || !file.isFile())
        return true;
    return dialogs.Question(
        owner,
        title,
        QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(file.fileName()));
}

// The whole file at once: an earlier file stays as it was unless every byte
// reached the disk, and a pipe or device is written into, never replaced.
void WriteWhole(const QString& path, QByteArrayView bytes) {
    QString why;
    if (!WriteWholeFile(path, bytes, &why))
        CannotWrite(path, why);
}

// What the file should start as: the title of the sweep, as a file name.
QString Proposed(const ExploreSeries& series, const QString& suffix) {
    return QString::fromStdString(ExportFileName(series.Axis, suffix.toStdString()));
}

// Qt names the font as the desktop does ("Sans Serif", a fontconfig alias that
// browsers do not know, and some then draw a serif face): each family list
// ends in the generic family, which every SVG reader has.
QByteArray WithGenericFamily(QByteArray svg) {
    static const QRegularExpression family(QStringLiteral("font-family=\"([^\"]*)\""));
    QString text = QString::fromUtf8(svg);
    QString out;
    qsizetype from = 0;
    for (auto it = family.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(1).trimmed();
        const bool alias = name.compare(QStringLiteral("Sans Serif"), Qt::CaseInsensitive) == 0 ||
                           name.compare(QStringLiteral("Sans"), Qt::CaseInsensitive) == 0;
        out += QStringView(text).mid(from, m.capturedStart() - from);
        out += QStringLiteral("font-family=\"") +
               (alias || name.isEmpty() ? QString()
                                        : QLatin1Char('\'') + name + QStringLiteral("', ")) +
               QStringLiteral("sans-serif\"");
        from = m.capturedEnd();
    }
    out += QStringView(text).mid(from);
    return out.toUtf8();
}

} // namespace

void TExploreWindow::btnCopyClick() {
    QGuiApplication::clipboard()->setText(
        QString::fromStdString(ExploreTable(m_series, '\t', "\n")));
}

void TExploreWindow::btnSaveDataClick() {
    QString filter = m_dataFilter;
    QString start = m_dataFile.isEmpty() ? Proposed(m_series, QStringLiteral("csv")) : m_dataFile;
    QString path;
    // A "No" to replacing goes back to the dialog at the name chosen.
    do {
        const std::optional<QString> chosen = m_handover.Dialogs->SaveFileName(
            this, start, kDataFilter, filter, QStringLiteral("csv"));
        if (!chosen)
            return;
        RefuseFolder(*chosen);
        start = path = WithSuffix(*chosen, QStringLiteral("csv"));
    } while (!MayReplace(*m_handover.Dialogs, this, QStringLiteral("Save data as CSV"), path));
    WriteData(path);
    m_dataFile = path;
    m_dataFilter = filter;
}

void TExploreWindow::btnSaveChartClick() {
    QString filter = m_chartFilter;
    QString start = m_chartFile.isEmpty() ? Proposed(m_series, QStringLiteral("png")) : m_chartFile;
    QString path;
    do {
        const std::optional<QString> chosen =
            m_handover.Dialogs->SaveFileName(this, start, kChartFilter, filter, QString());
        if (!chosen)
            return;
        RefuseFolder(*chosen);
        // The name's extension decides the format; without one, the chosen type (the
        // dialog is given no default suffix, which would not follow the choice).
        const bool svgFilter = filter.contains(QStringLiteral("*.svg"));
        start = path =
            WithSuffix(*chosen, svgFilter ? QStringLiteral("svg") : QStringLiteral("png"));
    } while (!MayReplace(*m_handover.Dialogs, this, QStringLiteral("Save chart as picture"), path));
    const bool svg =
        QFileInfo(path).suffix().compare(QStringLiteral("svg"), Qt::CaseInsensitive) == 0;
    WriteChart(path, svg);
    m_chartFile = path;
    m_chartFilter = filter;
}

void TExploreWindow::btnHelpClick() {
    m_handover.OpenPage(this,
                        m_handover.ProgramDir + QStringLiteral("quickhelp/quickhelp-explore.htm"));
}

void TExploreWindow::WriteData(const QString& path) {
    const std::string text = ExploreTable(m_series, ',', "\r\n");
    WriteWhole(path, QByteArrayView(text.data(), qsizetype(text.size())));
}

void TExploreWindow::WriteChart(const QString& path, bool svg) {
    // Drawn into memory first, so that only the file's own write can fail on the disk.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QChartView* view = ui->chvSampleSize;
    if (svg) {
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(view->size());
        generator.setViewBox(QRect(QPoint(0, 0), view->size()));
        // SVG's pixel is 1/96 inch: the declared size in millimetres and the
        // text sizes then match what the window shows.
        generator.setResolution(96);
        generator.setTitle(m_chart->Chart()->title());
        generator.setDescription(ui->lblNote->text());
        QPainter painter(&generator);
        view->render(&painter);
        painter.end(); // the drawing is written out here
        buffer.close();
        bytes = WithGenericFamily(bytes);
    } else {
        const QPixmap picture = view->grab();
        if (!picture.save(&buffer, "PNG"))
            CannotWrite(path, QStringLiteral("The picture could not be encoded."));
        buffer.close();
    }
    WriteWhole(path, bytes);
}

} // namespace tallymere
