// The report page for Qt callers: QString inputs handed to the Qt-free page builder unchanged.
#include "report/report_page.h"

#include "report/report_lines.h"

#include <string>
#include <vector>

namespace tallymere {

namespace {

// The length is passed explicitly, so a zero unit inside the text does not end it. The result is a
// copy, independent of the QString.
std::u16string Units(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                          static_cast<std::size_t>(text.size()));
}

// Copies the units, so a temporary string may be passed, as LinkedFileName and OneLine do.
QString FromUnits(const std::u16string& text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

ReportLinesInputs LinesInputs(const ReportInputs& in) {
    ReportLinesInputs out;
    // Copies the shared base in one step: a field added to ReportValues is carried over by itself,
    // while a new text needs its own line below.
    static_cast<ReportValues&>(out) = in;
    out.Title = Units(in.Title);
    out.StylesheetFileName = Units(in.StylesheetFileName);
    out.PictureFileName = Units(in.PictureFileName);
    out.SampleSizeText = Units(in.SampleSizeText);
    out.AnalysisDescription = Units(in.AnalysisDescription);
    out.MakerSiteUrl = Units(in.MakerSiteUrl);
    return out;
}

} // namespace

QString LinkedFileName(const QString& path) {
    return FromUnits(LinkedName(Units(path)));
}

// The result can be shorter than the text: "a", CR, LF, "b" is four units and comes back as the
// three of "a b".
QString OneLine(QString text) {
    return FromUnits(OneLineText(Units(text)));
}

QStringList BuildReportPage(const ReportInputs& in) {
    QStringList lines;
    for (const std::u16string& line : BuildReportLines(LinesInputs(in)))
        lines << FromUnits(line);
    return lines;
}

// Expects lines without line ends, as BuildReportPage returns them, because the encoder adds CR LF
// to each.
QByteArray EncodeReportPage(const QStringList& lines) {
    std::vector<std::u16string> units;
    units.reserve(static_cast<std::size_t>(lines.size()));
    for (const QString& line : lines)
        units.push_back(Units(line));
    const std::string bytes = EncodeReportLines(units);
    // Copies the bytes, since the local string ends with this call.
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace tallymere
