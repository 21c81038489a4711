// The engine computes in extended precision and rounds to nearest whatever the caller's setting, or refuses.
#include "engine/engine_error.h"
#include "engine/inverse.h"
#include "engine/number_text.h"
#include "engine/precision.h"
#include "engine/sample_size.h"
#include "engine/standard_method.h"
#include "recording_listener.h"
#include "startup_inputs.h"

#include "case_name.h"

#include <gtest/gtest.h>

#include <fpu_control.h>
#include <xmmintrin.h>

#include <bit>
#include <cfenv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace tallymere;

namespace {

using tallymere::test::PrintTo; // found with the rows, by argument lookup

// Reads the x87 control word of the calling thread: precision, rounding and exception masks.
std::uint16_t ControlWord() {
    fpu_control_t word;
    _FPU_GETCW(word);
    return static_cast<std::uint16_t>(word);
}

// Takes effect at once for all x87 arithmetic of this thread and stays until the next write, so
// whoever calls it has to put the old word back.
void SetControlWord(std::uint16_t value) {
    fpu_control_t word = value;
    _FPU_SETCW(word);
}

// Lowers the precision or changes the rounding for one test, as a library
// that touches the control word would, and puts everything back afterwards.
class LoweredPrecision : public ::testing::Test {
  protected:
    // Runs after an ASSERT has left the test body early too, so the next test starts with the word
    // this one found.
    void TearDown() override {
        SetControlWord(original_);
        // Filled only by tests that called UseAccess; the others have nothing to put back.
        if (hardware_)
            ReplaceX87ControlWordAccess(*hardware_);
    }
    // Keeps the access that was in place before, for TearDown. Call it at most once in a test: a
    // second call would store the first replacement over the real one.
    void UseAccess(X87ControlWordAccess access) { hardware_ = ReplaceX87ControlWordAccess(access); }
    // Precision and rounding bits replaced, the exception masks kept.
    static std::uint16_t Lowered(std::uint16_t precisionAndRounding) {
        // The extended setting has both precision bits set and the toward-zero setting both
        // rounding bits, so together they serve as the mask of the two fields.
        constexpr std::uint16_t kBits = _FPU_EXTENDED | _FPU_RC_ZERO;
        // Built from the default word and not from the current one. For double precision with
        // rounding to nearest, 0x037f without the mask 0x0f00 is 0x007f, and with 0x0200 added the
        // result is 0x027f.
        return static_cast<std::uint16_t>((_FPU_DEFAULT & ~kBits) | precisionAndRounding);
    }

    // Read while the fixture is constructed, which gtest does anew for each test, so before any
    // test body has changed the word.
    const std::uint16_t original_ = ControlWord();
    std::optional<X87ControlWordAccess> hardware_;
};

using tallymere::test::kStartUpSwitches;
using tallymere::test::StartUpInputs;

struct ControlCase {
    const char* name;
    std::uint16_t precisionAndRounding;
};

// The fixture already derives from Test through LoweredPrecision, so only the parameter interface
// is added; TestWithParam would bring in a second Test base.
class CallerControlWord : public LoweredPrecision,
                          public ::testing::WithParamInterface<ControlCase> {};

// 1 for the defaults (and z 3.48) is what the engine gave at double precision.
TEST_P(CallerControlWord, DefaultsStill116AndWordRestored) {
    const std::uint16_t lowered = Lowered(GetParam().precisionAndRounding);
    SetControlWord(lowered);
    // Makes sure that the lowered setting really holds; otherwise the engine would be run under
    // the usual one and the test would prove nothing.
    ASSERT_EQ(ControlWord(), lowered);
    double size = -1;
    RecordingListener listener;
    const auto shown =
        DetermineSampleSize(StartUpInputs(atSingleMean), kStartUpSwitches, size, &listener);
    // Read before the test restores the word itself, since only then does it show what the engine
    // left behind.
    const std::uint16_t after = ControlWord();
    SetControlWord(original_); // before any EXPECT: gtest formats numbers too
    EXPECT_EQ(after, lowered);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(*shown, "116");
    EXPECT_EQ(size, 116.0);
    // ASSERT, because the next line reads the first element.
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
        // The expected values come first, while the original word is still in force; the same
        // calls follow under the lowered word.
        double expectedSize = 0;
        const auto expectedShown = DetermineSampleSize(in, sw, expectedSize);
        const double expectedBase = BaseSampleSize(in);

        SetControlWord(lowered);
        double size = 0;
        const auto shown = DetermineSampleSize(in, sw, size);
        const double base = BaseSampleSize(in);
        const std::uint16_t after = ControlWord();
        // Restored inside the loop, as the next type must compute its expected values under the
        // original word again.
        SetControlWord(original_);

        EXPECT_EQ(after, lowered);
        EXPECT_EQ(shown, expectedShown);
        // Equality of doubles without a tolerance, so a difference in the last bit fails.
        EXPECT_EQ(size, expectedSize);
        EXPECT_EQ(base, expectedBase);
    }
}

// Less precision alone, another rounding alone, and both together: each field has to be set right
// by itself, and one must not depend on the other.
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
    // The precision bits are taken from the unit at the moment of the write, so they never change
    // through this function, while rounding and masks do. With 0x027f in the unit, writing 0x037f
    // leaves 0x027f, and reading back shows that the precision was not taken.
    const std::uint16_t kept = ControlWord() & _FPU_EXTENDED;
    SetControlWord(static_cast<std::uint16_t>((value & ~_FPU_EXTENDED) | kept));
}

std::uint16_t ReadControlWord() {
    return ControlWord();
}

using PrecisionRefused = LoweredPrecision;

// Both entries must refuse rather than compute in double precision, leave size and the listener
// untouched, and still hand the caller's word back.
TEST_F(PrecisionRefused, WhereTheSettingDoesNotTake) {
    const std::uint16_t lowered = Lowered(_FPU_DOUBLE | _FPU_RC_NEAREST);
    // Replaces only the access that the engine uses. SetControlWord in the next line goes straight
    // to the hardware, so the lowering itself does take.
    UseAccess({ReadControlWord, WriteIgnoringPrecision});
    SetControlWord(lowered);
    double size = -1;
    RecordingListener listener;
    // Messages are kept as strings and compared after the word is restored. If a call does not
    // throw, its string stays empty and the comparison fails.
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
    // The replaced write still changes the rounding bits, and the precision is already the
    // extended one, so the upward rounding set here can be corrected and nothing is refused.
    UseAccess({ReadControlWord, WriteIgnoringPrecision});
    SetControlWord(Lowered(_FPU_EXTENDED | _FPU_RC_UP));
    double size = -1;
    const auto shown = DetermineSampleSize(StartUpInputs(atSingleMean), kStartUpSwitches, size);
    SetControlWord(original_);
    // An empty optional is unequal to the text, so no separate check for a value is needed.
    EXPECT_EQ(shown, "116");
}

} // namespace

// ---- every entry of the engine under a changed x87 and SSE setting ----

namespace {

// Holds the SSE rounding, the exception masks and the modes for subnormals, along with the
// exception flags that arithmetic sets as it goes.
std::uint32_t Mxcsr() {
    return _mm_getcsr();
}

void SetMxcsr(std::uint32_t value) {
    _mm_setcsr(value);
}

// Bits, not digits: the record is made under the changed setting, where formatting a number
// would be one more thing to trust.
std::string Bits(double value) {
    // The bit pattern also tells 0 from -0 and lets a NaN equal itself, which comparing the
    // doubles would not do.
    return std::to_string(std::bit_cast<std::uint64_t>(value));
}

#if TALLYMERE_HARDWARE_EXTENDED
std::string Bits(long double value) {
    // On x86 a long double takes more memory than its ten bytes of value. The rest is padding with
    // no defined content, so the loop below stops at ten; otherwise equal numbers could give
    // different texts.
    unsigned char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    std::string out;
    for (int i = 0; i < 10; ++i) // the 80 bits of the x87 format
        out += std::to_string(bytes[i]) + '.';
    return out;
}
#else
// The software real's exact value: significand, binary exponent and sign.
std::string Bits(const SoftExtended& value) {
    const auto& b = value.Value().backend();
    return std::to_string(*b.bits().limbs()) + 'p' + std::to_string(b.exponent()) +
           (b.sign() ? '-' : '+');
}
#endif

// Both slots are written whatever Groups says, so the second one has to come out the same each
// time even where there is a single group.
std::string Bits(const GroupSizes& g) {
    std::string out = std::to_string(g.Groups);
    for (int i = 0; i < 2; ++i)
        out += ' ' + Bits(g.Base[i]) + ' ' + Bits(g.Corrected[i]) + ' ' + Bits(g.Size[i]);
    return out;
}

// The word "none" cannot be mistaken for a number, which is written in digits.
std::string Bits(const std::optional<double>& value) {
    return value ? Bits(*value) : "none";
}

std::string Bits(const std::optional<Extended>& value) {
    return value ? Bits(*value) : "none";
}

// Turns a refusal into text, so that it is compared like any other result and the entries after it
// still run. Only EngineError is caught; other exceptions end the test.
template <typename Entry> std::string Outcome(const Entry& entry) {
    try {
        return entry();
    } catch (const EngineError& e) {
        return "refused: " + e.Message();
    }
}

// What each entry gives for inputs where a changed setting showed other numbers: the
// defaults with 20 % response, the standard ratio of 3.4, a base size of 52 million, the
// continuity correction, the inverse questions of both methods, and the number text.
std::vector<std::string> EveryEntry() {
    // Results are compared by position, so the order must not depend on the setting. Each analysis
    // type fills 15 places: three entries, then six for each of the two options. A failure at
    // entry 17 is therefore 15 + 2, ProgramSampleSize for atMeanDifference. Entry 0 is the one
    // whose text EveryEntryAsUsual also checks against a fixed number.
    std::vector<std::string> out;
    // Calls the entry at once and stores only its text, so the lambdas may capture loop variables
    // by reference.
    auto add = [&out](const auto& entry) { out.push_back(Outcome(entry)); };
    const CorrectionSwitches all{true, true, true};
    for (const TAnalysisType type :
         {atSingleMean, atMeanDifference, atSingleProportion, atProportionDifference}) {
        SampleSizeInputs in = StartUpInputs(type);
        in.ResponseRate = 20 / 100.0;
        add([&] {
            double size = 0;
            SampleSizeTrace trace;
            const auto shown = DetermineSampleSize(in, all, size, nullptr, &trace);
            return shown.value_or("-") + ' ' + Bits(size) + ' ' + Bits(trace.BaseSize);
        });
        add([&] { return Bits(BaseSampleSize(in)); });
        add([&] { return Bits(ProgramSampleSize(in, all)); });
        for (const StandardOptions options : {StandardOptions{1, false}, {3.4, true}}) {
            add([&] { return Bits(StandardSampleSize(in, all, options)); });
            add([&] { return Bits(SampleSizeByMethod(SizeMethod::Standard, in, all, options)); });
            for (const SizeMethod method : {SizeMethod::Program, SizeMethod::Standard}) {
                add([&] { return Bits(SolveTolerance(method, in, all, options, 116)); });
                add([&] { return Bits(SolvePower(method, in, all, options, 580)); });
            }
        }
    }
    SampleSizeInputs large = StartUpInputs(atMeanDifference);
    large.Alpha = 0.001;
    large.Beta = 0.01;
    large.StdDev = 1760;
    large.Tolerance = 1.83;
    add([&] { return Bits(StandardSampleSize(large, {}, {3.4, false})); });
    add([&] { return Bits(NormalCdf(-1.2345)) + Bits(NormalQuantile(0.3)); });
    add([&] { return Bits(NormalUpperQuantile(0.025)); });
    // Records only whether a problem is reported, not which one.
    add([&] { return StandardInputsProblem(StartUpInputs(atProportionDifference), {}, {}) ? "p" : "-"; });
    // "1.0000000000000000001" tests the last bit: extended values just above 1 are about 1.08e-19
    // apart, so rounding to nearest gives the next value above 1, and rounding down gives 1
    // itself. "3.3e-4940" lies among the subnormals of the x87 format and "1e4931" close to its
    // upper end.
    for (const char* text : {"0.1", "0.36525", "1.0000000000000000001", "3.3e-4940", "1e4931"})
        add([&] { return Bits(ParseFloat(text, '.')); });
    for (const long double value : {0.1L, 2.0L / 3, 1e-4940L, 96.04L})
        add([&] { return FormatFloat(value, ntGeneral, 18, 0, '.') + FormatReportNumber(value); });
    add([&] { return FormatFloat(2.0L / 3, ntFixed, 18, 4, '.'); });
    add([&] { return FormatDiagnostic(1.0 / 3) + FormatDiagnostic(149.5); });
    // The double just above 115 must round up to 116; if its last bit were lost on the way, the
    // result would be 115.
    add([&] { return FormatCeiling(1e20 / 3) + FormatCeiling(115.00000000000001); });
    add([&] { return Bits(RoundSignificant(0.16399999999999998, 15)); });
    // Ten digits of 0.27139287369999 are 0.2713928736 with a rest, so the result is the double
    // nearest 0.2713928737.
    add([&] { return Bits(RoundUpSignificant(0.27139287369999, 10)); });
    return out;
}

// For each unit the bits in Clear are removed first and those in Set added after, so 0 in both
// leaves that unit as it was.
struct SettingCase {
    const char* name;
    // Exception masks count as set bits, so clearing one switches its trap on.
    std::uint16_t x87Clear, x87Set;
    std::uint32_t sseClear, sseSet;
};

constexpr std::uint16_t kX87Precision = _FPU_EXTENDED;
constexpr std::uint16_t kX87Rounding = _FPU_RC_ZERO;
// The two rounding bits of the SSE control word: 0x2000 rounds down, 0x4000 up, both together
// toward zero, and neither to nearest.
constexpr std::uint32_t kSseRounding = 0x6000;

class ChangedSetting : public LoweredPrecision, public ::testing::WithParamInterface<SettingCase> {
  protected:
    // Puts the SSE word back as well; the base class does the same for the x87 word and its
    // access.
    void TearDown() override {
        SetMxcsr(originalSse_);
        LoweredPrecision::TearDown();
    }
    const std::uint32_t originalSse_ = Mxcsr();
};

// The same bits from every entry, and the caller's setting back afterwards.
TEST_P(ChangedSetting, EveryEntryAsUsual) {
    const SettingCase& c = GetParam();
    // The reference is computed in the same process just before, under the setting the test found,
    // so no bit patterns have to be written down here.
    const std::vector<std::string> usual = EveryEntry();
    // Changes the word the thread really had, where Lowered starts from the library's default
    // word.
    const auto x87 = static_cast<std::uint16_t>((original_ & ~c.x87Clear) | c.x87Set);
    const std::uint32_t sse = (originalSse_ & ~c.sseClear) | c.sseSet;
    // A flag left by earlier work would trap as soon as its exception is unmasked.
    std::feclearexcept(FE_ALL_EXCEPT);
    SetControlWord(x87);
    SetMxcsr(sse);
    const std::vector<std::string> changed = EveryEntry();
    const std::uint16_t x87After = ControlWord();
    // The six lowest bits are exception flags that stay set once raised, and an ordinary inexact
    // result is enough to raise one. They may differ after the engine has run, so both sides are
    // compared without them.
    const std::uint32_t sseAfter = Mxcsr() & ~0x3fu; // without the exception flags
    SetControlWord(original_);
    SetMxcsr(originalSse_);
    EXPECT_EQ(x87After, x87);
    EXPECT_EQ(sseAfter, sse & ~0x3fu);
    // ASSERT, because the loop below uses one index for both lists.
    ASSERT_EQ(changed.size(), usual.size());
    for (std::size_t i = 0; i < usual.size(); ++i)
        EXPECT_EQ(changed[i], usual[i]) << "entry " << i;
    // Guards against both runs being wrong in the same way. The start-up inputs give 116 in the
    // tests above, and 116 / 0.2 = 580; the space after it keeps a longer number from matching.
    EXPECT_EQ(usual[0].substr(0, 4), "580 ") << "the defaults with 20 % response";
}

// 0x8040 joins two SSE modes: results too small for a normal number are flushed to zero, and
// subnormal operands are read as zero. The traps_on row clears the masks for invalid operation and
// division by zero in both units (0x0280 is 0x0080 + 0x0200), so such an exception would stop the
// program with a signal. The usual row changes nothing and shows that EveryEntry repeats itself.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    ChangedSetting,
    ::testing::Values(SettingCase{"x87_24_bits", kX87Precision, _FPU_SINGLE, 0, 0},
                      SettingCase{"x87_53_bits", kX87Precision, _FPU_DOUBLE, 0, 0},
                      SettingCase{"x87_down", kX87Rounding, _FPU_RC_DOWN, 0, 0},
                      SettingCase{"x87_up", kX87Rounding, _FPU_RC_UP, 0, 0},
                      SettingCase{"x87_toward_zero", kX87Rounding, _FPU_RC_ZERO, 0, 0},
                      SettingCase{"sse_down", 0, 0, kSseRounding, 0x2000},
                      SettingCase{"sse_up", 0, 0, kSseRounding, 0x4000},
                      SettingCase{"sse_toward_zero", 0, 0, kSseRounding, 0x6000},
                      SettingCase{"sse_flush_to_zero", 0, 0, 0, 0x8040},
                      SettingCase{"both_down", kX87Rounding, _FPU_RC_DOWN, kSseRounding, 0x2000},
                      SettingCase{"traps_on", _FPU_MASK_IM | _FPU_MASK_ZM, 0, 0x0280, 0},
                      SettingCase{"usual", 0, 0, 0, 0}),
    [](const auto& info) { return info.param.name; });

// Plays an SSE unit that keeps its rounding whatever is written.
void WriteSseIgnoringRounding(std::uint32_t value) {
    // The rounding bits come from the unit and all others from the value written, so a request for
    // rounding to nearest is lost while the unit rounds down.
    SetMxcsr((value & ~kSseRounding) | (Mxcsr() & kSseRounding));
}

TEST_F(ChangedSetting, RefusedWhereTheSseRoundingDoesNotTake) {
    // The earlier access is put back by hand below, because TearDown restores the SSE word but not
    // this access. No ASSERT may therefore stand between the two calls, as it would leave the
    // replacement in place for later tests.
    const SseControlAccess hardware = ReplaceSseControlAccess({Mxcsr, WriteSseIgnoringRounding});
    const std::uint32_t down = (originalSse_ & ~kSseRounding) | 0x2000;
    // Goes straight to the unit, past the replaced access, so the downward rounding does take
    // effect.
    SetMxcsr(down);
    double size = -1;
    std::string determine, standard, tolerance, parsed;
    try {
        DetermineSampleSize(StartUpInputs(atSingleMean), kStartUpSwitches, size);
    } catch (const PrecisionRefusal& e) {
        determine = e.Message();
    }
    try {
        StandardSampleSize(StartUpInputs(atMeanDifference), {}, {});
    } catch (const PrecisionRefusal& e) {
        standard = e.Message();
    }
    try {
        SolveTolerance(SizeMethod::Standard, StartUpInputs(atSingleMean), {}, {}, 116);
    } catch (const PrecisionRefusal& e) {
        tolerance = e.Message();
    }
    // Read before the restore, to show that a refused call also leaves the caller's rounding as it
    // was.
    const std::uint32_t after = Mxcsr() & ~0x3fu;
    SetMxcsr(originalSse_);
    ReplaceSseControlAccess(hardware);
    EXPECT_EQ(after, down & ~0x3fu);
    EXPECT_EQ(determine, kNoNearestRoundingMessage);
    EXPECT_EQ(standard, kNoNearestRoundingMessage);
    EXPECT_EQ(tolerance, kNoNearestRoundingMessage);
    EXPECT_EQ(size, -1) << "nothing is stored";
}

} // namespace
