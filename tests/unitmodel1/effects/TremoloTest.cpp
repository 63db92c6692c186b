/*
 * Drives the tremolo block through its parameter and page calls and reads back what they leave
 * behind: raw words, display texts, LFO members and the selected modifier. The tests run at 120
 * BPM with a marked LFO 1 rate, so the tempo and sync results are known beforehand. The page and
 * knob positions are globals, so the page test sets them itself and puts them back to 0 at the
 * end.
 */
#include "unitmodel1/effects/tremolo.h"
#include "unitmodel1/core/BlockUpdate.h"

#include "TempoFixture.h"

#include <cstring>

using namespace PROTOCOL1;

using Tremolo = BuiltBlocksAt120;

TEST_F (Tremolo, ValueToRawToTextAtTheDefiningPoints)
{
    checkCases (&tremolo1.header, {
                                      { TREMOLO_LFOTYPE, actionSetReal, 7, 7, "EXP" },
                                      { TREMOLO_DEPTH, actionSetReal, 1, 254, nullptr },
                                      { TREMOLO_DUTY, actionSetReal, 0.01f, 0, nullptr },
                                      { TREMOLO_RATE, actionSetReal, 20, 254, nullptr },
                                      { TREMOLO_BYPASSMODE, actionSetRaw, 1, 1, "MUTE" },
                                      { TREMOLO_GLOBALMIX, actionSetRaw, 1, 1, "ON" },
                                      { TREMOLO_WIDTH, actionSetReal, 2, 127, nullptr },
                                      { TREMOLO_CENTER, actionSetReal, 1, 254, nullptr },
                                      { TREMOLO_PHASE, actionSetReal, 3.1415927f, 254, nullptr },
                                      { TREMOLO_TYPE, actionSetRaw, 1, 1, "PANNER" },
                                  });
    EXPECT_FLOAT_EQ (tremolo1.lfo.duty, 0.01f);
    EXPECT_FLOAT_EQ (tremolo1.lfo.rate, 20.0f);
    // WIDTH 2 is stored as raw 127, half of 254, and the member is worked out from that word: 2 *
    // 127 / 254 * 2 = 2.
    EXPECT_FLOAT_EQ (tremolo1.width, 2.0f * 127.0f / 254.0f * 2.0f);
    EXPECT_FLOAT_EQ (tremolo1.lfo.offset, 3.1415927f);
}

TEST_F (Tremolo, TheTypeSetsTheLfoShapeOnlyWhenChanged)
{
    EXPECT_EQ (tremolo1.lfo.shape, 1) << "TRIANGLE after the set-up";
    EXPECT_EQ (tremolo1.lfo.flags & 1, 0) << "the RATE default ends the brief LFO 1 follow of the set-up";
    EXPECT_NEAR (tremolo1.lfo.rate, 5.0f, 0.05f);
    tremolo_set (&tremolo1, TREMOLO_TYPE, actionSetReal, 1);
    EXPECT_EQ (tremolo1.lfo.shape, 0) << "PANNER: SINE";
    EXPECT_EQ (text (TREMOLO_LFOTYPE), "SINE");
    tremolo_set (&tremolo1, TREMOLO_LFOTYPE, actionSetReal, 4);
    // Neither action may bring back a default shape: the shape chosen by hand, 4, has to survive
    // although the type itself ends up as TREMOLO.
    for (const int action : { actionReapply, actionSetInt })
    {
        tremolo_set (&tremolo1, TREMOLO_TYPE, action, 0);
        EXPECT_EQ (tremolo1.lfo.shape, 4) << "action " << action;
    }
    EXPECT_EQ (text (TREMOLO_TYPE), "TREMOLO");
}

TEST_F (Tremolo, TheTempoDrivesTheRateAndNamesItsDivision)
{
    std::memset (valueStr + valueStrWidth * TREMOLO_RATE, 'x', valueStrWidth); // no terminator left in the row
    tremolo_set (&tremolo1, TREMOLO_TEMPO, actionSetReal, 9);                  // "1/8": 4 Hz
    // At 120 BPM a quarter note lasts 0.5 s, so an eighth gives 4 Hz. The rate is kept as a raw
    // step, and step 166 reads back as 4.028 Hz, hence the tolerance.
    EXPECT_EQ (tremolo1.header.params[TREMOLO_RATE], 166);
    EXPECT_NEAR (tremolo1.lfo.rate, 4.028f, 2e-3f);
    EXPECT_EQ (text (TREMOLO_TEMPO), "1/8");
    EXPECT_EQ (text (TREMOLO_RATE), "(1/8)");
    tremolo_set (&tremolo1, TREMOLO_TEMPO, actionSetReal, 4); // "1/2 TRIP ", blanks and all
    EXPECT_EQ (text (TREMOLO_RATE), "(1/2 TRIP)");
    // The division asks for more than RATE can hold, so the rate stops at its upper end, 20 Hz.
    tremolo_set (&tremolo1, TREMOLO_TEMPO, actionSetReal, 29); // 48 Hz
    EXPECT_FLOAT_EQ (tremolo1.lfo.rate, 20.0f);

    tremolo_set (&tremolo1, TREMOLO_TEMPO, actionSetReal, 0);
    // Raw 0 of RATE means following LFO 1, so the member takes the 3.21 that the fixture put into
    // the controllers.
    tremolo_set (&tremolo1, TREMOLO_RATE, actionSetRaw, 0);
    EXPECT_EQ (text (TREMOLO_RATE), "LFO1 SYNC");
    EXPECT_FLOAT_EQ (tremolo1.lfo.rate, 3.21f);
}

TEST_F (Tremolo, OnlyTheEngageNumberWritesTheBypassWord)
{
    // The whole patch is compared, so a write to a neighbouring word would show up as well as one
    // to the bypass word.
    const PATCH before = patch;
    for (const int action : { actionSetReal, actionSetRaw, actionStepUp, actionSetInt })
        tremolo_set (&tremolo2, TREMOLO_BYPASS, action, 1);
    EXPECT_EQ (std::memcmp (&before, &patch, sizeof (PATCH)), 0);
    EXPECT_EQ (tremolo2.header.bypassed, 0);
    tremolo_set (&tremolo2, paramEngage, actionSetReal, 1);
    EXPECT_EQ (tremolo2.header.params[TREMOLO_BYPASS], 1);
    EXPECT_EQ (tremolo2.header.bypassed, 1);
    // With actionSetReal the update loads the defaults, which also ends the bypass.
    updateEffect (&tremolo2.header, actionSetReal);
    EXPECT_EQ (tremolo2.header.bypassed, 0);
}

TEST_F (Tremolo, TheAdvancedPageOffersThreeOrFourKnobs)
{
    tremoloPage = 1;
    tremoloAdvPosition = 0;
    // Going left from knob 0 wraps to the last knob, so the resulting position shows how many
    // knobs the page has: 2 means three knobs.
    tremolo_gui (&tremolo1, pageLeft);
    EXPECT_EQ (tremoloAdvPosition, 2) << "TREMOLO: LFO TYPE, DUTY, LFO PHASE";
    tremolo_set (&tremolo1, TREMOLO_TYPE, actionSetReal, 1);
    tremolo_gui (&tremolo1, pageRight);
    EXPECT_EQ (tremoloAdvPosition, 3) << "PANNER adds PAN CENTER";
    tremolo_gui (&tremolo1, pageStepUp);
    EXPECT_EQ (tremolo1.header.params[TREMOLO_CENTER], 128);
    // Knob 1 is DUTY. Enter returns 1 when the knob has a modifier and leaves that modifier's
    // number in modparam; gui_page is set to blockPage before each Enter so both start from the
    // same page.
    tremoloAdvPosition = 1;
    gui_page = blockPage;
    EXPECT_EQ (tremolo_gui (&tremolo1, pageEnter), 1);
    EXPECT_EQ (modparam, TREMOLO_DUTYCTRL);
    tremoloPage = 0;
    tremoloPosition = 2;
    gui_page = blockPage;
    EXPECT_EQ (tremolo_gui (&tremolo1, pageEnter), 1);
    EXPECT_EQ (modparam, TREMOLO_WIDTHCTRL) << "the PANNER's third knob drives the width";
    tremoloPosition = 0;
    tremoloAdvPosition = 0;
}
