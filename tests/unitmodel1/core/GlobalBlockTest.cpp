/*
 * Checks the global settings, which exist as a raw word in config, a real value and, for some, a
 * text. global_init sets the defaults, global_set changes one setting by ID, action and value, and
 * global_update derives the working values again from the raw words. Action 23 passes a real value
 * that is rounded to a raw step between 0 and 254 for the sliders. The fixture rebuilds the model
 * before its tests, while the last test registers its own output block.
 */
#include "ModelFixture.h"

#include "unitmodel1/core/GlobalBlock.h"
#include "unitmodel1/core/ValueConversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace PROTOCOL1;

namespace
{
// Kept at namespace scope because the set hook is a plain function pointer and cannot capture a
// counter; the test zeroes it before use.
int ampReapplies = 0;
void countAmpSet (void*, int index, int action, float)
{
    if (index == 30 && action == 0)
        ++ampReapplies;
}

// The header must stay the first member: bandsOf casts a BLOCK pointer back to the whole record,
// which is valid only when both share one address.
struct OutputRecord
{
    BLOCK header;
    BIQUAD bands[8];
};
OutputRecord typedOutput;
BIQUAD* bandsOf (BLOCK* block)
{
    return reinterpret_cast<OutputRecord*> (block)->bands;
}

class FirstGenGlobal : public FirstGenModel
{
protected:
    // The base class clears global and config, so it has to run before global_init fills them.
    void SetUp() override
    {
        FirstGenModel::SetUp();
        global_init();
    }
};
} // namespace

TEST_F (FirstGenGlobal, InitDefaultsAndFlatEqualisers)
{
    EXPECT_EQ (config[277], 1);
    EXPECT_FLOAT_EQ (global.tuningRef, 440.0f);
    EXPECT_FLOAT_EQ (global.reverbMix, 1.0f);
    EXPECT_EQ (config[687], 1);
    EXPECT_STREQ (valueStr + 14 * 23, "PASSIVE");
    EXPECT_STREQ (valueStr + 14 * 10, "ON");
    for (int output : { 0, 1 })
        for (int k = 0; k < 8; ++k)
        {
            const BIQUAD& b = outputEqBands (output)[k];
            EXPECT_EQ (b.type, 6);
            EXPECT_EQ (b.freq, freqs[k]);
            EXPECT_EQ (b.Q, 1.414f);
            // A peak band with 0 dB gain is flat, so one arbitrary angle is enough to show it.
            EXPECT_NEAR (calcResponse (&b, 0.3f), 1.0f, 1e-5f) << output << " " << k;
        }
    for (int shift : customShifts)
        EXPECT_EQ (shift, 0) << "only global_update derives the scales";
}

TEST_F (FirstGenGlobal, ParameterTable)
{
    struct Case
    {
        const char* name;
        int id;
        int action;
        float value;
        int configWord;
        int raw;
        float* real;
        float expected;
    };
    // Expected reals are computed back from the raw word, not from the request. A reference of 441
    // Hz gives (441 - 430) * 254 / 20 = 139.7, stored as 140, which reads back as about 441.02 Hz.
    const Case cases[] = {
        { "reference midpoint", 9, 23, 440, 11, 127, &global.tuningRef, 440.0f },
        { "reference steps of 20/254 Hz", 9, 23, 441, 11, 140, &global.tuningRef, 430.0f + 20.0f * 140 / 254 },
        { "offset zero", 15, 23, 0, 280, 127, &global.offsets[0], 0.0f },
        { "offset six", 20, 23, -12.7f, 285, 0, &global.offsets[5], -12.7f },
        { "output 1 gain", 32, 23, 6, 2, 191, &global.out1GainDb, -12.0f + 24.0f * 191 / 254 },
        { "output 2 gain", 41, 23, -12, 3, 0, &global.out2GainDb, -12.0f },
        { "effects mix", 7, 23, 1.5f, 9, 254, &global.effectsMix, 1.5f },
        { "out 2 band 8", 40, 23, 12, 705, 254, &outputEqBands (1)[7].gain, 12.0f },
    };
    for (const auto& c : cases)
    {
        global_set (c.id, c.action, c.value);
        EXPECT_EQ (config[c.configWord], c.raw) << c.name;
        EXPECT_NEAR (*c.real, c.expected, 1e-4f) << c.name;
    }
    // The request of 6 dB was rounded to raw 191, about 6.05 dB, and so an amplitude factor of
    // 2.006 instead of 1.995.
    EXPECT_NEAR (global.out1Gain, 2.006f, 1e-3f);
    // The band must be redesigned as well as stored: +12 dB at its 8 kHz centre is a power of
    // 10^1.2, about 15.85.
    EXPECT_NEAR (calcResponse (&outputEqBands (1)[7], static_cast<float> (kTWOPI * 8000 / 48000)), powf (10, 1.2f),
                 0.05f);
}

TEST_F (FirstGenGlobal, NotesFollowTheReference)
{
    global_set (9, 23, 440);
    // Entry 0 lies five octaves below the reference, 440 / 32 = 13.75 Hz, and twelve entries make
    // an octave. Entry 60 is therefore the reference itself.
    EXPECT_EQ (notes[0], 13.75f);
    EXPECT_EQ (notes[12], 27.5f);
    EXPECT_EQ (notes[24], 55.0f);
    EXPECT_NEAR (notes[60], 440.0f, 1e-3f);
    EXPECT_NEAR (notes[57], 440.0f * powf (2.0f, -3.0f / 12.0f), 1e-3f);
}

TEST_F (FirstGenGlobal, PowerAmpBypassReachesBothAmps)
{
    // Replacing the set hooks of the first two pool blocks shows that the setting is passed on to
    // both, since the counter must reach 2.
    poolBlock (0)->set = countAmpSet;
    poolBlock (1)->set = countAmpSet;
    ampReapplies = 0;
    global_set (10, 23, 2);
    EXPECT_STREQ (valueStr + 14 * 10, "ON-NO THUMP");
    EXPECT_EQ (global.powerAmpBypass, 2);
    EXPECT_EQ (ampReapplies, 2);
}

TEST_F (FirstGenGlobal, ClampsAndIgnoredIds)
{
    // Setting 23 already stands at 1, and a step up must not pass it.
    global_set (23, 7, 0);
    EXPECT_EQ (config[687], 1);
    const GLOBAL before = global;
    // The copy below uses sizeof (config), so this array must be at least as large as config.
    int32_t configBefore[720];
    std::memcpy (configBefore, config, sizeof (config));
    for (int id : { 14, 21, 42, 0, 5, -1, 1000 })
        global_set (id, 23, 1);
    EXPECT_EQ (std::memcmp (&before, &global, sizeof (global)), 0);
    EXPECT_EQ (std::memcmp (configBefore, config, sizeof (config)), 0);

    global_set (12, 23, 3);
    EXPECT_STREQ (valueStr + 14 * 12, "BOTH");
    global_set (8, 28, 1);
    EXPECT_STREQ (valueStr + 14 * 8, "BYPASSED");
}

TEST_F (FirstGenGlobal, UpdateClampsTheCustomScales)
{
    // Raw words are limited to 103 to 151, which is 127 plus or minus 24 semitones. So 90 becomes
    // 103 with a shift of -24, 200 gives 24, and 130 gives 3.
    config[289] = 90;
    config[289 + 12 * 31 + 11] = 200;
    config[300] = 130;
    global_update (0);
    EXPECT_EQ (config[289], 103);
    EXPECT_EQ (customShifts[0], -24);
    EXPECT_EQ (customShifts[12 * 31 + 11], 24);
    EXPECT_EQ (customShifts[300 - 289], 3);
    EXPECT_FLOAT_EQ (global.tuningRef, 440.0f) << "re-applied from its raw value";
}

TEST (FirstGenGlobalBands, OutputTypesHandInTheirOwnBands)
{
    resetBlockRegistry();
    typedOutput = {};
    // The record is cleared first, since that assignment would wipe the header. Type 36 in the
    // header matches the type registered below, which leads outputEqBands to bandsOf.
    typedOutput.header = makeBlockHeader ("OUT", 36, 140);
    BLOCKTYPE output;
    output.eqBands = bandsOf;
    ASSERT_TRUE (registerBlockType (36, output));
    ASSERT_TRUE (registerBlockRecord (&typedOutput.header));
    EXPECT_EQ (outputEqBands (0), typedOutput.bands);
    global_init();
    EXPECT_EQ (typedOutput.bands[3].freq, 500.0f);
    resetBlockRegistry();
}
