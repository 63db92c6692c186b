/*
 * Tests the fuzz block, where choosing a type loads a whole set of defaults and a voicing, and the
 * single parameters can then be edited over them. The difference between choosing a type and
 * reapplying it runs through the tests: the first overwrites the edits, the second must keep them.
 * The remaining tests compare the drive, level and tone stages with values worked out from their
 * formulas, tables or a reference filter.
 */
#include "unitmodel1/effects/fuzz.h"
#include "core/EngineConstants.h"
#include "unitmodel1/core/FilterDesign.h"
#include "unitmodel1/effects/waveshaper.h"

#include "BuiltBlocksFixture.h"

#include <cmath>
#include <cstring>

using namespace PROTOCOL1;

namespace
{
// Gives the tests the first fuzz under a short name. As raw reads the live word, a value needed
// for a later comparison has to be copied before the next set call.
class Fuzz : public BuiltBlocks
{
protected:
    FUZZ& drive = fuzz1;
    int32_t raw (int p) const { return drive.header.params[p]; }

    static FILTERCOEFFS taps (const IIRFILTER& f) { return { f.tapsL[0], f.tapsL[1], 0, f.tapsL[2], f.tapsL[3], 0 }; }
};
} // namespace

TEST_F (Fuzz, ValueToRawToTextAtTheDefiningPoints)
{
    // Drive runs from 0.316 to 1 over raw 0 to 254, and bias has its zero in the middle at 127.
    // The type cases come last because choosing a type replaces other parameters with its
    // defaults.
    const std::initializer_list<Case> cases = {
        { FUZZ_DRIVE, actionSetReal, 1.0f, 254, nullptr },      { FUZZ_DRIVE, actionSetReal, 0.316f, 0, nullptr },
        { FUZZ_LEVEL, actionSetReal, 0.5f, 127, nullptr },      { FUZZ_MIX, actionDefault, 0.0f, 254, nullptr },
        { FUZZ_BYPASSMODE, actionSetRaw, 1, 1, "MUTE FX OUT" }, { FUZZ_BYPASSMODE, actionSetRaw, 9, 2, "MUTE OUT" },
        { FUZZ_CLIPTYPE, actionSetRaw, 7, 7, "4558/DIODE" },    { FUZZ_CLIPTYPE, actionSetReal, 3, 3, "GE DIODE" },
        { FUZZ_BIAS, actionSetReal, 0.0f, 127, nullptr },       { FUZZ_EQMIDFREQ, actionDefault, 0, 128, nullptr },
        { FUZZ_TYPE, actionSetRaw, 21, 21, "FACE FUZZ" },       { FUZZ_TYPE, actionDefault, 0, 0, "RAT DIST" },
    };
    checkCases (&drive.header, cases);
}

TEST_F (Fuzz, ChoosingATypeLoadsItsDefaults)
{
    fuzz_set (&drive, FUZZ_TYPE, actionSetRaw, 9); // OCTV DIST
    EXPECT_EQ (drive.clipType, 4);
    EXPECT_EQ (text (FUZZ_CLIPTYPE), "FW RECT");
    EXPECT_NEAR (drive.bias, 0.0f, 0.004f);
    EXPECT_NEAR (drive.lowCut, 100.0f, 2.0f);
    EXPECT_NEAR (drive.highCut, 4000.0f, 80.0f);
    EXPECT_FLOAT_EQ (drive.gainFigure, 20.0f);
    // The offset depends on both clip type and bias, so it has to be worked out after the type has
    // set the two.
    EXPECT_NEAR (drive.dcOffset, waveshapeDC (4, drive.bias), 1e-6f);

    fuzz_set (&drive, FUZZ_SLEW, actionSetReal, 0.9f);
    fuzz_set (&drive, FUZZ_CLIPTYPE, actionSetReal, 2.0f);
    const int32_t slew = raw (FUZZ_SLEW), lowCut = raw (FUZZ_LOCUT);
    // The word is written directly so that no defaults are loaded. The reapply then has to pick up
    // type 17 for the voicing while leaving slew, low cut and clip type as edited.
    drive.header.params[FUZZ_TYPE] = 17;
    fuzz_set (&drive, FUZZ_TYPE, actionReapply, 0);
    EXPECT_EQ (raw (FUZZ_SLEW), slew);
    EXPECT_EQ (raw (FUZZ_LOCUT), lowCut);
    EXPECT_EQ (drive.clipType, 2);
    EXPECT_EQ (drive.sectionC.type, 6) << "but the voicing is the new type's";
    EXPECT_FLOAT_EQ (drive.sectionC.freq, 4800.0f);
}

TEST_F (Fuzz, DriveFilterFollowsTheDriveAndItsModifier)
{
    // The cutoff is 400 Hz divided by the drive: 400 / 0.316 is 1265.8 Hz.
    fuzz_set (&drive, FUZZ_DRIVE, actionSetReal, 1.0f);
    EXPECT_NEAR (drive.driveFilter.cutoff, 400.0f, 0.01f);
    fuzz_set (&drive, FUZZ_DRIVE, actionSetReal, 0.316f);
    EXPECT_NEAR (drive.driveFilter.cutoff, 1265.8f, 0.5f);
    fuzz_set (&drive, FUZZ_DRIVECTRL, actionSetControl, 1.0f);
    EXPECT_NEAR (drive.driveFilter.cutoff, 400.0f, 0.01f);
    EXPECT_EQ (raw (FUZZ_DRIVE), 0) << "a member moves no raw word";
}

TEST_F (Fuzz, LevelReadsTheThirdVolumeCurve)
{
    // Level 0 to 1 covers table entries 520 to 775, a span of 255 steps.
    fuzz_set (&drive, FUZZ_LEVEL, actionSetReal, 1.0f);
    EXPECT_FLOAT_EQ (drive.outputGain, volCurveTable[775]);
    fuzz_set (&drive, FUZZ_LEVEL, actionSetReal, 0.0f);
    EXPECT_FLOAT_EQ (drive.outputGain, volCurveTable[520]);
    EXPECT_FLOAT_EQ (volCurveTable[775], 1.0f);
}

TEST_F (Fuzz, ToneCircuits)
{
    // Builds the expected one from the corner frequency 1 / (2 pi R C).
    const auto lowpassAt = [] (double f)
    {
        FILTERCOEFFS c {};
        iirlpf (&c, static_cast<float> (f));
        return c;
    };
    // Full tone leaves 2500 ohms with 3.3 nF, about 19.3 kHz, while tone 0 adds 100000 ohms and
    // brings the corner down to about 470 Hz. The tolerances are relative to the expected
    // coefficient.
    fuzz_set (&drive, FUZZ_TONE, actionSetReal, 1.0f);
    auto expected = lowpassAt (1.0 / (kTWOPI * 3.3e-9 * 2500.0));
    EXPECT_NEAR (drive.toneFilter.tapsL[0], expected.b0, 1e-4f * std::fabs (expected.b0));
    EXPECT_NEAR (drive.toneFilter.tapsL[2], expected.a0, 1e-4f * std::fabs (expected.a0));
    fuzz_set (&drive, FUZZ_TONE, actionSetReal, 0.0f);
    expected = lowpassAt (1.0 / (kTWOPI * 3.3e-9 * 102500.0));
    EXPECT_NEAR (drive.toneFilter.tapsL[0], expected.b0, 1e-3f * std::fabs (expected.b0));

    fuzz_set (&drive, FUZZ_TYPE, actionSetRaw, 1); // circuit 2
    // Raw 127 of 254 is exactly 0.5. There the feedforward taps 0 and 1 equal the feedback taps 2
    // and 3, so the filter passes the signal unchanged.
    fuzz_set (&drive, FUZZ_TONE, actionSetRaw, 127);
    EXPECT_FLOAT_EQ (drive.toneFilter.tapsL[0], drive.toneFilter.tapsL[2]) << "flat at tone 0.5";
    EXPECT_FLOAT_EQ (drive.toneFilter.tapsL[1], drive.toneFilter.tapsL[3]);

    fuzz_set (&drive, FUZZ_TYPE, actionSetRaw, 3); // circuit 1
    fuzz_set (&drive, FUZZ_TONE, actionSetReal, 0.3f);
    for (float tap : drive.toneFilter.tapsL)
    {
        EXPECT_TRUE (std::isfinite (tap));
    }
}

TEST_F (Fuzz, ResizeKeepsTheUsersSettings)
{
    // The type goes first, as choosing it after the edits would overwrite them.
    fuzz_set (&drive, FUZZ_TYPE, actionSetRaw, 0);
    const std::pair<int, float> edits[] = { { FUZZ_SLEW, 0.9f },
                                            { FUZZ_LOCUT, 500.0f },
                                            { FUZZ_HICUT, 3000.0f },
                                            { FUZZ_CLIPTYPE, 2.0f },
                                            { FUZZ_BIAS, -0.4f } };
    for (auto [parameter, value] : edits)
        fuzz_set (&drive, parameter, actionSetReal, value);
    int32_t before[FUZZ_NUMPARAMS];
    std::memcpy (before, drive.header.params, sizeof (before));
    const float lowCut = drive.lowCutFilter.cutoff;

    // If the rebuild chose the type again instead of reapplying it, the clip type would fall back
    // to 6 and the low cut to about 60 Hz.
    resizeEffects();

    for (int p = 0; p < FUZZ_NUMPARAMS; ++p)
    {
        EXPECT_EQ (raw (p), before[p]) << p;
    }
    EXPECT_FLOAT_EQ (drive.lowCutFilter.cutoff, lowCut);
    EXPECT_EQ (drive.clipType, 2);
    EXPECT_NE (drive.header.bufferL, nullptr);
}

TEST_F (Fuzz, UpdateWithDefaultsEndsOnTheTypesDefaults)
{
    // Starting from type 9, whose clip type is 4, shows that the update really moves the block.
    // The defaults of the type must land after those of the parameter table, or clip type 6 would
    // be lost.
    fuzz_set (&drive, FUZZ_TYPE, actionSetRaw, 9);
    fuzz_update (&drive, actionSetReal);
    EXPECT_EQ (drive.type, 0);
    EXPECT_EQ (drive.clipType, 6) << "RAT DIST's clip type, not the table default";
    EXPECT_NEAR (drive.lowCut, 60.0f, 1.5f);
}
