// The HTML report page: its lines from the report's inputs, and the file's bytes.
#pragma once

#include "engine/extended.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace tallymere {

// Everything the page shows, read from the two windows at the moment of the
// report. Real fields come as values: a field whose text is not a number must
// fail before the page is built, so that nothing is written.
struct ReportInputs {
    QString Title;                  // the Title box, as typed, possibly empty
    bool StylesheetBoxEmpty = true; // no character at all; blanks count as text
    bool ImageBoxEmpty = true;
    QString StylesheetFileName; // the stylesheet dialog's file, full path
    QString PictureFileName;    // the picture dialog's file, full path
    QString SampleSizeText;     // the result label's caption, as shown
    QString AnalysisDescription;
    Extended Alpha = 0;
    Extended Tolerance = 0;
    Extended Mean = 0;
    Extended StdDev = 0;
    Extended Proportion = 0;
    Extended Beta = 0;
    std::int32_t PopulationSize = 0;
    std::int32_t ResponseRate = 0; // in percent
    bool CorrSmallSampleSizes = false;
    bool OneTailedTest = false;
    bool CorrSmallPopulations = false;
    bool CorrNonResponse = false;
    bool CorrExtremeProportions = false;
    bool ValuesMean = false; // the analysis is on means or totals
    bool ValuesDiff = false; // the analysis compares two values
    QString MakerSiteUrl;    // without a trailing slash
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
