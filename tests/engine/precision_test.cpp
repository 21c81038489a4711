// The engine computes in extended precision whatever the caller's x87 control word, or refuses.
#include "engine/engine_error.h"
#include "engine/precision.h"
#include "engine/sample_size.h"
#include "recording_listener.h"
#include "startup_inputs.h"

#include "case_name.h"

#include <gtest/gtest.h>

#include <fpu_control.h>

#include <cstdint>
#include <optional>
#include <string>

using namespace tallymere;

namespace {

using tallymere::test::PrintTo; // found with the rows, by argument lookup

std::uint16_t ControlWord() {
    fpu_control_t word;
    _FPU_GETCW(word);
    return static_cast<std::uint16_t>(word);
}

void SetControlWord(std::uint16_t value) {
    fpu_control_t word = value;
    _FPU_SETCW(word);
}

// Lowers the precision or changes the rounding for one test, as a library
// that touches the control word would, and puts everything back afterwards.
class LoweredPrecision : public ::testing::Test {
  protected:
    void TearDown() override {
        SetControlWord(original_);
        if (hardware_)
            ReplaceX87ControlWordAccess(*hardware_);
    }
    void UseAccess(X87ControlWordAccess access) { hardware_ = ReplaceX87ControlWordAccess(access); }
    // Precision and rounding bits replaced, the exception masks kept.
    static std::uint16_t Lowered(std::uint16_t precisionAndRounding) {
        constexpr std::uint16_t kBits = _FPU_EXTENDED | _FPU_RC_ZERO;
        return static_cast<std::uint16_t>((_FPU_DEFAULT & ~kBits) | precisionAndRounding);
    }

    const std::uint16_t original_ = ControlWord();
    std::optional<X87ControlWordAccess> hardware_;
};

using tallymere::test::kStartUpSwitches;
using tallymere::test::StartUpInputs;

struct ControlCase {
    const char* name;
    std::uint16_t precisionAndRounding;
};

class CallerControlWord : public LoweredPrecision,
                          public ::testing::WithParamInterface<ControlCase> {};

// 1 for the defaults (and z 3.48) is what the engine gave at double precision.
TEST_P(CallerControlWord, DefaultsStill116AndWordRestored) {
    const std::uint16_t lowered = Lowered(GetParam().precisionAndRounding);
    SetControlWord(lowered);
    ASSERT_EQ(ControlWord(), lowered);
    double size = -1;
    RecordingListener listener;
    const auto shown =
        DetermineSampleSize(StartUpInputs(atSingleMean), kStartUpSwitches, size, &listener);
    const std::uint16_t after = ControlWord();
    SetControlWord(original_); // before any EXPECT: gtest formats numbers too
    EXPECT_EQ(after, lowered);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(*shown, "116");
    EXPECT_EQ(size, 116.0);
    ASSERT_EQ(listener.diagnostics.size(), 1u);
    EXPECT_EQ(listener.diagnostics[0].z, 1.96);
}

// Every analysis, base size and whole run, bit for bit what the default control word gives.
TEST_P(CallerControlWord, EveryAnalysisAsUnderTheDefaultWord) {
    const std::uint16_t lowered = Lowered(GetParam().precisionAndRounding);
    for (const TAnalysisType type :
         {atSingleMean, atMeanDifference, atSingleProportion, atProportionDifference}) {
        SCOPED_TRACE(static_cast<int>(type));
        const SampleSizeInputs in = StartUpInputs(type);
        const CorrectionSwitches sw{type == atSingleMean || type == atSingleProportion, true, true};
        double expectedSize = 0;
        const auto expectedShown = DetermineSampleSize(in, sw, expectedSize);
        const double expectedBase = BaseSampleSize(in);

        SetControlWord(lowered);
        double size = 0;
        const auto shown = DetermineSampleSize(in, sw, size);
        const double base = BaseSampleSize(in);
        const std::uint16_t after = ControlWord();
        SetControlWord(original_);

        EXPECT_EQ(after, lowered);
        EXPECT_EQ(shown, expectedShown);
        EXPECT_EQ(size, expectedSize);
        EXPECT_EQ(base, expectedBase);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    CallerControlWord,
    ::testing::Values(ControlCase{"double_precision", _FPU_DOUBLE | _FPU_RC_NEAREST},
                      ControlCase{"single_precision", _FPU_SINGLE | _FPU_RC_NEAREST},
                      ControlCase{"toward_zero", _FPU_EXTENDED | _FPU_RC_ZERO},
                      ControlCase{"upward", _FPU_EXTENDED | _FPU_RC_UP},
                      ControlCase{"double_downward", _FPU_DOUBLE | _FPU_RC_DOWN}),
    [](const auto& info) { return info.param.name; });

// Plays an emulator that runs x87 arithmetic in double precision whatever the
// control word says: a write keeps the precision bits the unit has.
void WriteIgnoringPrecision(std::uint16_t value) {
    const std::uint16_t kept = ControlWord() & _FPU_EXTENDED;
    SetControlWord(static_cast<std::uint16_t>((value & ~_FPU_EXTENDED) | kept));
}

std::uint16_t ReadControlWord() {
    return ControlWord();
}

using PrecisionRefused = LoweredPrecision;

TEST_F(PrecisionRefused, WhereTheSettingDoesNotTake) {
    const std::uint16_t lowered = Lowered(_FPU_DOUBLE | _FPU_RC_NEAREST);
    UseAccess({ReadControlWord, WriteIgnoringPrecision});
    SetControlWord(lowered);
    double size = -1;
    RecordingListener listener;
    std::string determineMessage, baseMessage;
    try {
        DetermineSampleSize(StartUpInputs(atSingleMean), kStartUpSwitches, size, &listener);
    } catch (const EngineError& e) {
        determineMessage = e.Message();
    }
    try {
        BaseSampleSize(StartUpInputs(atMeanDifference), &listener);
    } catch (const EngineError& e) {
        baseMessage = e.Message();
    }
    const std::uint16_t after = ControlWord();
    SetControlWord(original_);
    EXPECT_EQ(after, lowered);
    EXPECT_EQ(determineMessage, kNoExtendedPrecisionMessage);
    EXPECT_EQ(baseMessage, kNoExtendedPrecisionMessage);
    EXPECT_EQ(size, -1) << "nothing is stored";
    EXPECT_TRUE(listener.diagnostics.empty());
    EXPECT_TRUE(listener.messages.empty());
}

// The same unit already in extended precision computes as usual.
TEST_F(PrecisionRefused, NotWhereTheUnitIsInExtendedPrecision) {
    UseAccess({ReadControlWord, WriteIgnoringPrecision});
    SetControlWord(Lowered(_FPU_EXTENDED | _FPU_RC_UP));
    double size = -1;
    const auto shown = DetermineSampleSize(StartUpInputs(atSingleMean), kStartUpSwitches, size);
    SetControlWord(original_);
    EXPECT_EQ(shown, "116");
}

} // namespace
