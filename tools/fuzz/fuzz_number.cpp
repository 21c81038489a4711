// Fuzzer: the real and whole-number readers, and the conversion of option and cell texts.
#include "cli/scenario.h"
#include "engine/number_text.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace tallymere;

namespace {

bool Unchanged(const cli::Scenario& s) {
    const cli::Scenario d;
    return s.Analysis == d.Analysis && s.Alpha == d.Alpha && s.Beta == d.Beta &&
           s.Tolerance == d.Tolerance && s.Mean == d.Mean && s.StdDev == d.StdDev &&
           s.Proportion == d.Proportion && s.Population == d.Population &&
           s.ResponsePercent == d.ResponsePercent && s.SmallSample == d.SmallSample &&
           s.SmallPopulation == d.SmallPopulation && s.NonResponse == d.NonResponse &&
           s.ExtremeProportions == d.ExtremeProportions && s.OneTailed == d.OneTailed;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const char separator : {'.', ','}) {
        if (const auto value = ParseFloat(text, separator)) {
            if (!std::isfinite(*value))
                std::abort(); // the reader promises finite values only
            // Every format of a value read must come back as a number.
            for (const TNumericType type : {ntGeneral, ntExponent, ntFixed}) {
                const std::string shown = FormatFloat(*value, type, 18, 4, separator);
                if (!ParseFloat(shown, separator))
                    std::abort();
            }
        }
    }
    bool beyondRange = false;
    if (const auto whole = ParseInteger(text, &beyondRange)) {
        if (beyondRange || ParseInteger(FormatInteger(*whole)) != whole)
            std::abort();
    }
    // A refused text leaves the scenario as it was.
    for (const cli::InputId id : cli::AllInputs()) {
        cli::Scenario scenario;
        if (cli::ConvertInput(id, text, scenario) && !Unchanged(scenario))
            std::abort();
    }
    return 0;
}
