/*
 * Tests the formant block, which places three filter sections by morphing between a start, a
 * middle and an end vowel and keeps a fourth section at a fixed frequency. Setting a vowel, the
 * control or the Q redesigns the sections, and the tests read their frequencies, Q and
 * coefficients.
 */
#include "unitmodel1/effects/formant.h"
#include "unitmodel1/core/BlockUpdate.h"

#include "BuiltBlocksFixture.h"

#include <cstring>
#include <tuple>

using namespace PROTOCOL1;

using Formant = BuiltBlocks;

TEST_F (Formant, ValueToRawToTextAtTheDefiningPoints)
{
    // Vowels above 9 are limited to 9. One step down takes the end vowel from its default to 1,
    // and the spare word stays 0 whatever is set.
    checkCases (&formant1.header, {
                                      { FORMANT_FSTART, actionSetRaw, 9, 9, "ERR" },
                                      { FORMANT_FMID, actionSetReal, 12, 9, "ERR" },
                                      { FORMANT_FEND, actionStepDown, 0, 1, "EEE" },
                                      { FORMANT_Q, actionSetReal, 40, 254, nullptr },
                                      { FORMANT_CTRL, actionSetReal, 0.5f, 127, nullptr },
                                      { FORMANT_BYPASSMODE, actionSetRaw, 2, 2, "MUTE OUT" },
                                      { FORMANT_GLOBALMIX, actionSetRaw, 1, 1, "ON" },
                                      { FORMANT_SPARE, actionSetRaw, 9, 0, nullptr },
                                  });
    EXPECT_FLOAT_EQ (formant1.Q, 40.0f);
}

TEST_F (Formant, TheControlMorphsThroughTheThreeVowels)
{
    // Control 0 to 0.5 runs from the start to the middle vowel, and 0.5 to 1 from there to the end
    // vowel. At 0.25 the first section is halfway between 700 and 300, which is 500 Hz.
    const std::tuple<float, float, float, float> cases[] = {
        { 0.0f, 700, 1400, 2500 },  // AAA
        { 0.25f, 500, 1675, 2625 }, // halfway from AAA to EEE
        { 0.5f, 300, 1950, 2750 },  // EEE
        { 1.0f, 300, 2500, 3100 },  // III exactly
    };
    for (const auto& [control, f1, f2, f3] : cases)
    {
        formant_set (&formant1, FORMANT_CTRLCTRL, actionSetReal, control);
        EXPECT_FLOAT_EQ (formant1.sections[0].freq, f1) << control;
        EXPECT_FLOAT_EQ (formant1.sections[1].freq, f2) << control;
        EXPECT_FLOAT_EQ (formant1.sections[2].freq, f3) << control;
    }
    EXPECT_FLOAT_EQ (formant1.sections[3].freq, 200.0f);
    EXPECT_EQ (formant1.header.params[FORMANT_CTRL], 0) << "the member leaves the raw word alone";
}

TEST_F (Formant, TheQModifierActsLikeTheQParameter)
{
    formant_set (&formant1, FORMANT_QCTRL, actionSetControl, 1.0f);
    for (const auto& section : formant1.sections)
        EXPECT_FLOAT_EQ (section.Q, 40.0f);
    // The running states of both channels must carry the new design, or the sections would report
    // a Q that is not heard.
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_FLOAT_EQ (formant1.statesL[k].taps[0], formant1.sections[k].tapsL.b0);
        EXPECT_FLOAT_EQ (formant1.statesR[k].taps[3], formant1.sections[k].tapsR.a0);
    }
    const float designed = formant1.sections[3].tapsL.b0;
    formant_set (&formant1, FORMANT_Q, actionSetReal, 4);
    EXPECT_NE (formant1.sections[3].tapsL.b0, designed) << "the fixed section is redesigned too";
}

TEST_F (Formant, UpdateRestoresTheDefaultsAndResizeKeepsTheSettings)
{
    formant_set (&formant1, FORMANT_FSTART, actionSetRaw, 4);
    const PATCH before = patch;
    resizeEffects();
    EXPECT_EQ (std::memcmp (&before, &patch, sizeof (PATCH)), 0);
    // With the control at 0 the start vowel alone decides the frequencies, so 300 Hz shows that
    // vowel 4 was kept and 700 Hz that AAA is back.
    EXPECT_FLOAT_EQ (formant1.sections[0].freq, 300.0f);
    updateEffect (&formant1.header, actionSetReal);
    EXPECT_FLOAT_EQ (formant1.sections[0].freq, 700.0f);
    EXPECT_EQ (text (FORMANT_FSTART), "AAA");
    EXPECT_NEAR (formant1.Q, 8.0f, 0.1f);
    EXPECT_FLOAT_EQ (formant1.header.mix, 1.0f);
}
