// The report page without Qt: its lines from the report's inputs as UTF-16 text, and the file's
// bytes.
#pragma once

#include "engine/analysis_type.h"
#include "engine/extended.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tallymere {

// What the page shows besides its texts, the same for the window's and the web page's
// report: whether the name boxes were empty, the figures and the switches.
struct ReportValues {
    bool StylesheetBoxEmpty = true; // no character at all; blanks count as text
    bool ImageBoxEmpty = true;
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
};

// Everything the page shows. Texts are UTF-16 code units as a text box holds them (a lone
// surrogate included), so the window and the web page hand them over unchanged.
struct ReportLinesInputs : ReportValues {
    std::u16string Title;
    std::u16string StylesheetFileName;
    std::u16string PictureFileName;
    std::u16string SampleSizeText;
    std::u16string AnalysisDescription;
    std::u16string MakerSiteUrl; // without a trailing slash
};

// The page's lines, in order, without line ends: 35 to 41 of them.
std::vector<std::u16string> BuildReportLines(const ReportLinesInputs& in);

// text with each line break (CR LF, CR or LF) turned into one blank.
std::u16string OneLineText(std::u16string text);

// The part of path after its last "\", ":" or "/".
std::u16string LinkedName(const std::u16string& path);

// windows-1252 bytes, CR LF after every line; a character windows-1252 lacks becomes a
// decimal character reference, a C1 control or a lone surrogate &#65533;.
std::string EncodeReportLines(const std::vector<std::u16string>& lines);

// The report's and the window's name of a type of analysis ("Single mean or total
// estimation"); empty for a value outside the four.
const char* AnalysisDescriptionText(TAnalysisType analysis);

} // namespace tallymere
