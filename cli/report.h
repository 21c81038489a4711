// The report option of tallymere-cli: the window's HTML page for the scenario it computed.
#pragma once

#include "cli/scenario.h"
#include "report/report_page.h"

#include <QByteArray>
#include <QString>

namespace tallymere::cli {

// What the report dialog adds to the window's values. The two names are linked by file
// name only; an empty one leaves its row out, as an empty box in the dialog does.
struct ReportOptions {
    QString Path;
    QString Title = QStringLiteral("Sample Size Calculation");
    QString Stylesheet = QStringLiteral("default.css");
    QString Image = QStringLiteral("default.jpg");
};

// The window's text for each type of analysis.
QString AnalysisDescription(TAnalysisType analysis);

// The page's inputs as the window would read them for this scenario: sampleSizeText is the
// result label's number, the reals are the fields' extended values, and the switches are
// the check boxes as given, also where the window disables one.
ReportInputs ReportInputsFor(const Scenario& scenario,
                             const QString& sampleSizeText,
                             const ReportOptions& options);

// Replaces path with bytes as a whole (see WriteWholeFile): a failed write leaves an earlier
// file as it was. False, with the reason in *error, when the file cannot be written.
bool WriteReportFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace tallymere::cli
