/*
 * Drives the two quad chorus blocks through their setter, page handler and update calls, then
 * reads back the results at three levels: the raw word in the header, the real value in the block,
 * and the derived data such as phase table, voice offsets and smoother states. A setter call is
 * expected to carry a change through all three. Modifier members are the exception, since they
 * move the real value and leave the raw word. Snapshots of the block or of the shared patch,
 * compared byte for byte, show which calls must change nothing.
 */
#include "unitmodel1/effects/quadchorus.h"
#include "unitmodel1/core/BlockUpdate.h"
#include "unitmodel1/core/Tempo.h"

#include "TempoFixture.h"

#include <cstring>

using namespace PROTOCOL1;

using QuadChorus = BuiltBlocksAt120;

TEST_F (QuadChorus, ValueToRawToTextAtTheDefiningPoints)
{
    // Each row gives parameter, action, input, expected raw word and expected text, with nullptr
    // where no text is given. Out-of-range input is held at the end of the range: raw 9 for the
    // bypass mode becomes 4.
    checkCases (&quadchorus1.header, {
                                         { QUADCHO_TIME1 + 2, actionSetReal, 0.2f, 254, nullptr },
                                         { QUADCHO_TIME1, actionSetReal, 0.001f, 0, nullptr },
                                         { QUADCHO_PAN1 + 1, actionSetReal, 0, 127, nullptr },
                                         { QUADCHO_TYPE1 + 3, actionSetReal, 8, 8, "TRAPEZOID" },
                                         { QUADCHO_RATE1, actionSetReal, 10, 254, nullptr },
                                         { QUADCHO_MODE, actionSetRaw, 0, 0, "MONO" },
                                         { QUADCHO_LFOLOCK, actionSetRaw, 1, 1, "ON" },
                                         { QUADCHO_WIDE, actionStepDown, 0, 0, "OFF" },
                                         { QUADCHO_BYPASSMODE, actionSetRaw, 4, 4, "MUTE IN" },
                                         { QUADCHO_BYPASSMODE, actionSetRaw, 9, 4, "MUTE IN" },
                                         { QUADCHO_HICUT, actionSetReal, 200, 0, nullptr },
                                         { QUADCHO_MASTERRATE, actionSetReal, 0.1f, 0, nullptr },
                                     });
    // The request was 0.2, yet the block holds 0.05 at raw word 254, so the top of the range
    // limits the real value too.
    EXPECT_FLOAT_EQ (quadchorus1.times[2], 0.05f);
    EXPECT_FLOAT_EQ (quadchorus1.times[0], 0.001f);
    EXPECT_EQ (quadchorus1.voiceLfos[3].shape, 8);
    EXPECT_EQ (quadchorus1.header.bypassMode, 4);
    EXPECT_FLOAT_EQ (quadchorus1.hicut.freq, 200.0f);
    EXPECT_NE (quadchorus1.hicut.tapsL.b0, 0.0f);
}

TEST_F (QuadChorus, MainPhaseFillsTheVoicePhaseTable)
{
    quadchorus_set (&quadchorus1, QUADCHO_PHASE, actionSetReal, 1.5707964f);
    EXPECT_EQ (quadchorus1.header.params[QUADCHO_PHASE], 127);
    // A phase of pi/2 lands on raw word 127. The first four entries are cos (k * pi/2) for voices
    // 0 to 3, the last four sin (k * pi/2).
    const float expected[8] = { 1, 0, -1, 0, 0, 1, 0, -1 };
    for (int k = 0; k < 8; ++k)
        EXPECT_NEAR (quadchorus1.phaseTable[k], expected[k], 1e-6f) << k;
}

TEST_F (QuadChorus, EveryCallReloadsTheEightSmoothersAndTheTempoIsIgnored)
{
    EXPECT_EQ (quadchorus1.header.tempo, 0);
    // The smoother states are interleaved: voice v uses entry 2 * v for left and 2 * v + 1 for
    // right, so voice 1's right side is entry 3.
    EXPECT_EQ (quadchorus1.voiceLfos[1].smootherR, &quadchorus1.smootherStates[3]);
    EXPECT_FLOAT_EQ (quadchorus1.voiceLfos[0].offset, 3.1415927f);
    EXPECT_FLOAT_EQ (quadchorus1.voiceLfos[3].offset, 1.5707964f);
    // The marker 42 can only vanish if the level call, which has nothing to do with smoothing,
    // rewrites all eight states.
    for (auto& state : quadchorus1.smootherStates)
        state.taps[1] = 42.0f;
    quadchorus_set (&quadchorus1, QUADCHO_LEVEL, actionSetReal, 3);
    for (int v = 0; v < 4; ++v)
    {
        EXPECT_FLOAT_EQ (quadchorus1.smootherStates[2 * v].taps[1], quadchorus1.voiceLfos[v].smoother.tapsL[1]);
        EXPECT_FLOAT_EQ (quadchorus1.smootherStates[2 * v + 1].taps[1], quadchorus1.voiceLfos[v].smoother.tapsR[1]);
    }

    // Taken after the level call has replaced the markers, so a further reload writes the same
    // values and the comparison sees only a real effect of the tempo.
    const QUADCHORUS before = quadchorus1;
    quadchorus_set (&quadchorus1, paramTempo, actionSetReal, 0);
    ctrlinfo.tempo = 60;
    updateTempo();
    EXPECT_EQ (std::memcmp (&before, &quadchorus1, sizeof (QUADCHORUS)), 0);
}

TEST_F (QuadChorus, UpdateRestoresTheDefaultsAndResizeKeepsTheSettings)
{
    quadchorus_set (&quadchorus2, QUADCHO_MORPH1 + 2, actionSetRaw, 3);
    // A control value of 1 puts the master rate at the top of its range, 10.
    quadchorus_set (&quadchorus2, QUADCHO_MSTRRATECTRL, actionSetControl, 1.0f);
    EXPECT_FLOAT_EQ (quadchorus2.masterRate, 10.0f);
    EXPECT_EQ (quadchorus2.header.params[QUADCHO_MASTERRATE], 127) << "members leave the raw words alone";
    const PATCH before = patch;
    // The resize has to come before the update, which would wipe the edits it is meant to keep.
    resizeEffects();
    EXPECT_EQ (std::memcmp (&before, &patch, sizeof (PATCH)), 0);
    updateEffect (&quadchorus2.header, actionSetReal);
    EXPECT_NEAR (quadchorus2.morphs[2], 0.4f, 0.004f);
    EXPECT_EQ (quadchorus2.voiceLfos[2].shape, 6) << "LOG";
    EXPECT_NEAR (quadchorus2.rateMults[3], 1.1f, 0.02f);
    EXPECT_EQ (quadchorus2.inputMode, 1);
}

TEST_F (QuadChorus, VoicePagesEditTheirOwnVoice)
{
    quadchorusPage = 0;
    for (int i = 0; i < 3; ++i)
        quadchorus_gui (&quadchorus1, pageNext); // CH3
    const PATCH before = patch;
    quadchorus_gui (&quadchorus1, pageRight); // LEVEL
    quadchorus_gui (&quadchorus1, pageStepDown);
    int changed = 0;
    // Leaves the highest parameter whose raw word moved, or 0 if none did. The patch holds the
    // words of all blocks in one array, so the block's own offset is added to p.
    for (int p = 0; p < QUADCHO_NUMPARAMS; ++p)
        if (quadchorus1.header.params[p]
            != before.params[p + pool[poolIndexOfId (156)].rawFirst - patchParamsFirstWord])
            changed = p;
    EXPECT_EQ (changed, QUADCHO_LEVEL1 + 2);
    // The page and the selection are globals that outlive this test, so both are put back.
    quadchorus_gui (&quadchorus1, pageLeft);
    quadchorusPage = 5;
    gui_page = blockPage;
    EXPECT_EQ (quadchorus_gui (&quadchorus1, pageEnter), 1) << "ADV row 0 drives the master time";
    EXPECT_EQ (modparam, QUADCHO_MSTRTIMECTRL);
    quadchorusPage = 0;
}
