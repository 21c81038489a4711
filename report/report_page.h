// The HTML report page: its lines from the report's inputs, and the file's bytes.
#pragma once

#include "report/report_lines.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tallymere {

// Everything the page shows, read from the two windows at the moment of the
// report. Real fields come as values: a field whose text is not a number must
// fail before the page is built, so that nothing is written.
struct ReportInputs : ReportValues {
    QString Title;              // the Title box, as typed, possibly empty
    QString StylesheetFileName; // the stylesheet dialog's file, full path
    QString PictureFileName;    // the picture dialog's file, full path
    QString SampleSizeText;     // the result label's caption, as shown
    QString AnalysisDescription;
    QString MakerSiteUrl; // without a trailing slash
};

// The page's lines, in order, without line ends: 35 to 41 of them. A line break in the
// title or a file name becomes a blank (see OneLine), so every row stays on its line.
QStringList BuildReportPage(const ReportInputs& in);

// text with each line break (CR LF, CR or LF) turned into one blank, as a one-line box
// shows a pasted line break.
QString OneLine(QString text);

// The file's bytes: windows-1252, no byte-order mark, every line ended by
// CR LF (the last one too). A character windows-1252 cannot hold is written
// as a decimal character reference (&#NNNN;), so the page still shows it.
QByteArray EncodeReportPage(const QStringList& lines);

// The name a page links a file by: the part of path after its last "\", ":"
// or "/", so the link finds the file beside the page.
QString LinkedFileName(const QString& path);

} // namespace tallymere
