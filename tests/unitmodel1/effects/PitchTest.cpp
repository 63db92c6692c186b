/*
 * Checks the pitch block from parameter entry to derived state: raw values and texts, voice
 * ratios, feedback gains, custom scales, arpeggiator tables and delay times. Most tests set the
 * type or a count first, because it decides how later parameters are read. The tonic and the page
 * number are globals outside the block, so they are reset after each test. Later tests cover the
 * detector's set-up, resizing and the pages, down to comparing a drawn knob with a reference.
 */
#include "unitmodel1/effects/pitch.h"
#include "core/EngineConstants.h"
#include "unitmodel1/core/Controllers.h"
#include "unitmodel1/core/Modifiers.h"
#include "unitmodel1/core/Tempo.h"

#include "BuiltBlocksFixture.h"

#include <cmath>
#include <cstring>
#include <tuple>
#include <vector>

using namespace PROTOCOL1;

namespace
{
// Gives each test the first pitch block and shorthand for setting it. The tonic and the page
// number live in globals, so without the reset a test that changes them would alter the start of
// the next one.
class Pitch : public BuiltBlocksOnTheBlockPage
{
protected:
    void TearDown() override
    {
        gTonic = 0;
        pitchPage = 0;
        BuiltBlocksOnTheBlockPage::TearDown();
    }

    // Takes the value before the action, unlike pitch_set, so that plain real-value calls can
    // leave the action out.
    void set (int param, float value, int action = actionSetReal) { pitch_set (&p, param, action, value); }

    void selectRow (int row) { selectListRow (pitchPage, &p, pitch_gui, 45, row); }

    PITCH& p = pitch1;
};
} // namespace

TEST_F (Pitch, ValueToRawToTextAtTheDefiningPoints)
{
    // The rows run in order on one block, and some rely on the row before: the repeats default to
    // 31, then step down to 30. Out-of-range input is held at the limit, as with type 45 becoming
    // 39 or 17 steps becoming 16. Shifts are centred on raw 127, so 134 reads +7 and 120 reads -7.
    checkCases (&p.header, {
                               { PITCH_TYPE, actionSetRaw, 5, 5, "CRYSTALS" },
                               { PITCH_TYPE, actionSetRaw, 9, 9, "AUTO PITCH" },
                               { PITCH_TYPE, actionSetRaw, 10, 10, "TYPE 10" },
                               { PITCH_TYPE, actionSetRaw, 25, 25, "TYPE 25" },
                               { PITCH_TYPE, actionSetReal, 45, 39, "TYPE 39" },
                               { PITCH_TYPE, actionStepUp, 0, 39, "TYPE 39" },
                               { PITCH_TYPE, actionSetRaw, 1, 1, "FIXED HARM" },
                               { PITCH_PITCHMODE, actionSetRaw, 4, 4, "UP|DN 1 OCT" },
                               { PITCH_KEY, actionSetRaw, 3, 3, "C " },
                               { PITCH_SCALE, actionSetRaw, 15, 15, "BLUES" },
                               { PITCH_MODE, actionSetRaw, 1, 1, "STEPPED" },
                               { PITCH_TRACKMODE, actionSetRaw, 0, 0, "OFF" },
                               { PITCH_FBTYPE, actionSetRaw, 2, 2, "PING-PONG" },
                               { PITCH_DTEMPO1, actionSetRaw, 3, 3, "1/2" },
                               { PITCH_NUMREPEATS, actionDefault, 0, 31, "INFINITE" },
                               { PITCH_NUMREPEATS, actionStepDown, 0, 30, "30" },
                               { PITCH_ARPRUN, actionSetRaw, 0, 0, "OFF" },
                               { PITCH_TEMPO, actionSetRaw, 0, 1, "1" },
                               { PITCH_AMPSHAPE, actionSetRaw, 5, 5, "SINE" },
                               { PITCH_SOURCE, actionSetRaw, 7, 2, "LOCAL POLY" },
                               { PITCH_STEP1 + 3, actionDefault, 0, 134, "+7" },
                               { PITCH_STEP1, actionSetRaw, 120, 120, "-7" },
                               { PITCH_SHIFT2, actionSetRaw, 127, 127, "0" },
                               { PITCH_HARM1, actionSetReal, 141, 141, "+14" },
                               { PITCH_NUMSTEPS, actionSetRaw, 17, 16, "16" },
                               { PITCH_CUSTOMSCALE2, actionSetRaw, 31, 31, "32" },
                               { PITCH_LPFREQ, actionSetReal, 20000, 254, nullptr },
                               { PITCH_CTRL, actionSetReal, -1, 0, "UP|DN 1 OCT" },
                           });
    EXPECT_EQ (p.header.params[PITCH_FLAGS] & 2, 2) << "the direction defaults to REVERSE in bit 1";
    // Clearing bit 1 first is what lets the later check expect exactly 1; with the direction still
    // set, engaging bypass would give 3.
    set (PITCH_DIRECTION, 0, actionSetRaw);
    EXPECT_EQ (p.header.params[PITCH_FLAGS] & 2, 0);
    EXPECT_EQ (text (PITCH_DIRECTION), "FORWARD");
    EXPECT_EQ (p.voices[1].direction, 0);
    set (paramEngage, 1);
    EXPECT_EQ (p.header.params[PITCH_FLAGS], 1) << "bypass is bit 0 of the same word";
    EXPECT_EQ (p.header.bypassed, 1);
}

TEST_F (Pitch, TypesBeyondTheNamedOnesKeepTheirRawValueAndShowTheMixPage)
{
    set (PITCH_TYPE, 12, actionSetRaw);
    EXPECT_EQ (p.header.params[PITCH_TYPE], 12);
    EXPECT_EQ (p.type, 12);
    EXPECT_EQ (pitch_valueName (PITCH_TYPE, 12), nullptr);
    pitchPage = 1;
    // Cleared so that a value left from earlier cannot pass for the member opened by the next
    // call.
    modparam = 0;
    EXPECT_EQ (pitch_gui (&p, pageEnter), 1) << "a knob of the mix page opens its member";
    EXPECT_TRUE (modparam == PITCH_MIXCTRL || modparam == PITCH_LEVELCTRL || modparam == PITCH_PANCTRL
                 || modparam == paramBypass)
        << modparam << ": the mix page's selection belongs to the mixer page, shared by every block";
}

TEST_F (Pitch, CrystalsMovesTheBandFilter)
{
    // Type 5 comes first, so the second pass also shows that leaving it brings the other filter
    // values back.
    for (const auto& [type, freq, q] : { std::tuple { 5, 750.0f, 0.05f }, std::tuple { 1, 550.0f, 0.035f } })
    {
        set (PITCH_TYPE, static_cast<float> (type));
        EXPECT_FLOAT_EQ (p.band.freq, freq);
        EXPECT_FLOAT_EQ (p.band.Q, q);
    }
}

// A ratio is stored as its distance from unity, 2^(semitones / 12) - 1. Raw 139 is 12 semitones
// above 127 and gives 1, raw 115 gives -0.5, and 50 cents give about 0.0293. The control scales
// the semitones rather than the ratio, so an octave up at control -1 gives -0.5, not -1.
TEST_F (Pitch, ShiftRatiosByType)
{
    struct Row
    {
        const char* name;
        int type, mode, shift1, shift2;
        float detune1, control, ratio1;
    };
    const Row rows[] = {
        { "detune +50 cents", 0, 0, 127, 127, 50, 1, 0.0293022f },
        { "detune 0", 0, 0, 127, 127, 0, 1, 0.0f },
        { "fixed octave up", 1, 0, 139, 127, 0, 1, 1.0f },
        { "fixed at control 0", 1, 0, 139, 127, 0, 0, 0.0f },
        { "fixed at control -1", 1, 0, 139, 127, 0, -1, -0.5f },
        { "crystals like fixed", 5, 0, 115, 127, 0, 1, -0.5f },
        { "whammy UP|DN 2 OCT heel", 3, 5, 127, 127, 0, -1, -0.75f },
        { "whammy UP|DN 2 OCT toe", 3, 5, 127, 127, 0, 1, 3.0f },
        { "whammy UP 1 OCT toe", 3, 0, 127, 127, 0, 1, 1.0f },
        { "advanced whammy heel", 6, 0, 115, 139, 0, -1, -0.5f },
        { "advanced whammy toe", 6, 0, 115, 139, 0, 1, 1.0f },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.name);
        set (PITCH_TYPE, static_cast<float> (r.type));
        set (PITCH_PITCHMODE, static_cast<float> (r.mode));
        set (PITCH_SHIFT1, static_cast<float> (r.shift1));
        set (PITCH_SHIFT2, static_cast<float> (r.shift2));
        set (PITCH_DETUNE1, r.detune1);
        // For type 6 the control runs from the first shift at -1 to the second at +1: with 115 and
        // 139 the ratio goes from -0.5 to 1.
        set (PITCH_CTRL, r.control);
        EXPECT_NEAR (p.ratio[0], r.ratio1, 1e-4f);
        EXPECT_FLOAT_EQ (p.voices[0].ratio, p.ratio[0]);
    }
    // Compared exactly, because zero detune must give a ratio of precisely zero in both voices,
    // with no rounding residue.
    set (PITCH_TYPE, 0);
    set (PITCH_DETUNE1, 0);
    EXPECT_EQ (p.ratio[0], 0.0f);
    EXPECT_EQ (p.ratio[1], 0.0f);
}

TEST_F (Pitch, FeedbackGainsByFeedbackType)
{
    set (PITCH_FEEDBACK1, 0.5f);
    set (PITCH_FEEDBACK2, 254, actionSetRaw);
    // Read back instead of assuming 0.5, since the stored feedback may be rounded to the raw grid.
    // The second feedback is at raw 254, which is a gain of 1.
    const float fb1 = p.feedback[0];
    // Type 0 fills the first pair of gains, type 2 moves the same values to the second pair, and
    // type 1 puts half of each in both pairs.
    const std::tuple<int, std::array<float, 4>> cases[] = {
        { 0, { fb1, 1, 0, 0 } },
        { 1, { fb1 / 2, 0.5f, fb1 / 2, 0.5f } },
        { 2, { 0, 0, fb1, 1 } },
    };
    for (const auto& [type, gains] : cases)
    {
        set (PITCH_FBTYPE, static_cast<float> (type));
        for (int k = 0; k < 4; ++k)
            EXPECT_FLOAT_EQ (p.feedbackGains[k], gains[static_cast<size_t> (k)]) << type << " " << k;
    }
}

// Note k may go no higher than 12 - count + k, which leaves a semitone for each note above it and
// keeps the last one below the octave. Each note must also lie above the one before.
TEST_F (Pitch, CustomScaleStaysAscendingBelowTheOctave)
{
    set (PITCH_CUSTOMNOTES, 4);
    set (PITCH_NOTE2 + 2, 11); // NOTE4, k = 3
    EXPECT_EQ (p.customScale[3], 11);
    set (PITCH_NOTE2 + 2, 11, actionStepUp);
    EXPECT_EQ (p.customScale[3], 11) << "12 - 4 + 3 is the top";
    for (int q = 48; q <= 51; ++q)
        EXPECT_EQ (text (q), "") << q;

    set (PITCH_CUSTOMNOTES, 8);
    // Fills the scale with 0 to 7, the tightest ascending run, so that raising any inner note must
    // push its neighbours.
    for (int k = 1; k <= 7; ++k)
        set (PITCH_CUSTOMNOTES + k, static_cast<float> (k));
    set (PITCH_NOTE2, 0); // lowering: later notes stay
    EXPECT_EQ (p.customScale[1], 1) << "at least one semitone above the tonic";
    EXPECT_EQ (p.customScale[2], 2);
    // Note 2 goes from 1 to 4, so the next must be at least 5, the one after at least 6, and so on
    // up to 10.
    set (PITCH_NOTE2, 4); // raising: later notes pushed up
    const int expected[8] = { 0, 4, 5, 6, 7, 8, 9, 10 };
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ (p.customScale[k], expected[k]) << k;
    set (PITCH_NOTE2, 0, actionStepUp);
    EXPECT_EQ (p.customScale[1], 5) << "one step, taken once";
}

// Custom notes are stored as semitones above the tonic. Moving the tonic to D therefore changes
// only the name: an offset of 2 now reads E, while the stored number stays 2.
TEST_F (Pitch, TheTonicNamesTheCustomNotes)
{
    set (PITCH_CUSTOMNOTES, 8);
    set (PITCH_NOTE2, 2);
    const int before = p.customScale[1];
    set (PITCH_END, 2, actionSetRaw); // tonic D
    EXPECT_EQ (gTonic, 2);
    EXPECT_EQ (text (PITCH_END), "D");
    EXPECT_EQ (text (PITCH_NOTE2), "E");
    EXPECT_EQ (p.customScale[1], before);
    float tonic = -1;
    EXPECT_TRUE (readBlockMeter (&p.header, PITCH_END, &tonic));
    EXPECT_EQ (tonic, 2.0f);
}

TEST_F (Pitch, TheTonicHasADefault)
{
    gTonic = 7;
    set (PITCH_END, 0, actionDefault);
    EXPECT_EQ (gTonic, 0);
    gTonic = 7;
    // The action decides the tonic's fate: re-applying keeps the 7, while the update with
    // actionSetReal below loads the default.
    pitch_update (&p, actionReapply);
    EXPECT_EQ (gTonic, 7) << "a re-apply keeps it";
    pitch_update (&p, actionSetReal);
    EXPECT_EQ (gTonic, 0);
    EXPECT_EQ (text (PITCH_END), "C");
}

TEST_F (Pitch, ArpeggiatorTables)
{
    set (PITCH_NUMSTEPS, 6);
    set (PITCH_PANSHAPE, 0);
    // Raw 127 is the middle of the range, where the alpha is zero and the pan stays centred on
    // every step.
    set (PITCH_PANALPHA, 127, actionSetRaw);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR (p.panTable[i], 0.0f, 1e-6f) << i;
    set (PITCH_PANALPHA, 0);
    EXPECT_FLOAT_EQ (p.panTable[5], -1.0f);

    // Keeps a copy of both tables, so that the amplitude edits can be shown to leave the pan table
    // alone.
    const PITCH before = p;
    set (PITCH_AMPSHAPE, 1);
    set (PITCH_AMPALPHA, 0.5f);
    // With an alpha of 0.5 this is (6/7)^5, about 0.463. The stored alpha is used because it may
    // differ slightly from the value passed in.
    EXPECT_NEAR (p.ampTable[5], std::pow (6.0 / 7.0, 10 * p.ampAlpha), 1e-5);
    EXPECT_EQ (std::memcmp (p.panTable, before.panTable, sizeof (p.panTable)), 0);
    // Plants a marker in the first entry past eight steps; recomputing for eight steps may touch
    // entries 0 to 7 only.
    p.ampTable[8] = 0.125f;
    set (PITCH_NUMSTEPS, 8);
    EXPECT_NE (p.ampTable[7], before.ampTable[7]);
    EXPECT_FLOAT_EQ (p.ampTable[8], 0.125f) << "entries beyond the stage count keep their values";
}

// The threshold is exclusive: exactly 0.5 still means off. The control changes the running state
// alone and leaves the stored parameter as it was.
TEST_F (Pitch, RunMemberSwitchesAtHalf)
{
    const int raw = p.header.params[PITCH_ARPRUN];
    set (PTICH_RUNCTRL, 0.5f, actionSetControl);
    EXPECT_EQ (p.run, 0);
    set (PTICH_RUNCTRL, 0.51f, actionSetControl);
    EXPECT_EQ (p.run, 1);
    EXPECT_EQ (p.header.params[PITCH_ARPRUN], raw);
}

TEST_F (Pitch, DelayTempoFollowsATempoChangeAndRoundsWhenApplied)
{
    installTempoHook();
    p.header.inUse = 1;
    set (PITCH_DTEMPO1, 12); // 1/16: a quarter of a beat
    // A sixteenth at this tempo is 0.125 s. The raw grid has steps of 2/254 s, so it becomes step
    // 16, about 0.126 s.
    EXPECT_NEAR (p.delay[0], 0.126f, 0.004f) << "put back on the raw grid by the delay parameter";
    p.header.inUse = 0;
    set (paramTempo, 0, actionReapply);
    EXPECT_FLOAT_EQ (p.delay[0], calcTempo (12)) << "the member takes the exact tempo value";
    set (PITCH_DELAY1, 1.5f); // the caller's value gives way to the tempo
    EXPECT_EQ (p.header.params[PITCH_DELAY1], 16);
    EXPECT_FLOAT_EQ (p.voices[0].delay, 16.0f * 2.0f / 254.0f);

    p.header.inUse = 1;
    // At 60 beats per minute the sixteenth doubles to 0.25 s, or about 0.252 s at raw step 32. The
    // tolerance admits both.
    controllers_set (nullptr, 30, actionSetReal, 60);
    EXPECT_NEAR (p.delay[0], 0.252f, 0.004f);
    EXPECT_NEAR (p.stepRate, calcRate (p.arpTempo), 1e-4f);
    p.header.inUse = 0;
}

// The block size is doubled until it reaches at least 256: 64 takes two doublings, and 48 goes
// through 96 and 192 to 384. A plain multiple would have stopped at 288.
TEST_F (Pitch, DetectorLengthFollowsTheBlockSize)
{
    for (const auto& [block, length] : { std::pair { 256, 256 }, std::pair { 64, 256 }, std::pair { 48, 384 } })
        EXPECT_EQ (pitchDetectorLength (block), length) << block;
    EXPECT_EQ (pitchBlockMinSize, 256);
}

// Repeated set-up is not counted: after two calls a single release is enough to make it not ready,
// and a further release must be harmless.
TEST_F (Pitch, DetectorSetUpIsHeldUntilReleased)
{
    pdinit();
    EXPECT_TRUE (pdIsReady());
    pdinit();
    EXPECT_TRUE (pdIsReady());
    pddestroy();
    EXPECT_FALSE (pdIsReady());
    pddestroy();
}

TEST_F (Pitch, ResizeKeepsEditedValues)
{
    set (PITCH_TYPE, 6);
    set (PITCH_SHIFT2, 150);
    set (PITCH_NUMSTEPS, 9);
    const PATCH before = patch;
    // The ratio is derived rather than stored in the patch, so it is checked separately from the
    // byte comparison.
    const float ratio = p.ratio[0];
    resizeEffects();
    EXPECT_EQ (std::memcmp (&before, &patch, sizeof (patch)), 0);
    EXPECT_FLOAT_EQ (p.ratio[0], ratio);
    EXPECT_EQ (p.line.length, 4 * gBLOCKSIZE);
    EXPECT_NE (p.detector, nullptr);
}

TEST_F (Pitch, ListRowsOpenOnlyTheirOwnMembers)
{
    set (PITCH_TYPE, 1); // FIXED HARM
    modparam = 0;
    selectRow (6);
    EXPECT_EQ (pitch_gui (&p, pageEnter), 1);
    EXPECT_EQ (modparam, PITCH_DETUNE2CTRL);
    // The previous enter may have left the block page, so it is set again; otherwise the check
    // that a refused row stays there would mean nothing.
    gui_page = blockPage;
    selectRow (7); // beyond the modifier rows
    EXPECT_EQ (pitch_gui (&p, pageEnter), 0);
    EXPECT_EQ (gui_page, blockPage);

    set (PITCH_TYPE, 2); // INTEL HARM: row 21 is the tonic
    selectRow (21);
    pitch_gui (&p, pageStepUp);
    EXPECT_EQ (gTonic, 1);
}

TEST_F (Pitch, OctavePageFifthPositionStepsTheShift)
{
    set (PITCH_TYPE, 4);
    pitchPage = 1;
    // Four moves go from the first position to the fifth. Its step must act on the shift and leave
    // the second level untouched.
    for (int k = 0; k < 4; ++k)
        pitch_gui (&p, pageRight);
    const int shift = p.header.params[PITCH_SHIFT1];
    const int level2 = p.header.params[PITCH_LEVEL2];
    pitch_gui (&p, pageStepDown);
    EXPECT_EQ (p.header.params[PITCH_SHIFT1], shift - 1);
    EXPECT_EQ (p.header.params[PITCH_LEVEL2], level2);
    pitch_gui (&p, pageRight); // wraps to LVL1
    pitch_gui (&p, pageStepDown);
    EXPECT_EQ (p.header.params[PITCH_LEVEL1], 253);
}

TEST_F (Pitch, ResetKeyRestoresEveryDefault)
{
    set (PITCH_TYPE, 7);
    set (PITCH_STEP1, 140);
    // The tonic is changed as well because it lies outside the block, and the reset key has to
    // restore it too.
    gTonic = 4;
    pitch_gui (&p, pageReset);
    EXPECT_EQ (p.type, 0);
    EXPECT_EQ (p.header.params[PITCH_STEP1], 127);
    EXPECT_EQ (gTonic, 0);
}

namespace
{
/** The pixels of plane 0 inside a knob's circle. */
std::vector<bool> knobPixels (POINT_ centre)
{
    // Reads a square of 19 by 19 pixels in row order, so two results can be compared element by
    // element.
    std::vector<bool> pixels;
    for (int y = centre.y - 9; y <= centre.y + 9; ++y)
        for (int x = centre.x - 9; x <= centre.x + 9; ++x)
            pixels.push_back (lcdGetPixel (0, x, y));
    return pixels;
}

// Draws over the display, so the caller must copy the pixels it wants to compare before calling
// this.
std::vector<bool> referenceKnob (POINT_ centre, float value)
{
    lcdSetPlane (0);
    lcdClear();
    drawKnob (centre, 9, value, 0, nullptr, 0);
    return knobPixels (centre);
}
} // namespace

TEST_F (Pitch, AdvancedWhammyStartKnobFollowsTheFirstShift)
{
    set (PITCH_TYPE, 6);
    pitchPage = 1;
    const POINT_ start = knobCentre (5, 0);
    // The knob position is (shift - 103) / 48, which covers two octaves either way: 127 sits at
    // the middle, 151 at the top and 103 at the bottom.
    for (const auto& [shift, position] : { std::pair { 127, 0.5f }, std::pair { 151, 1.0f }, std::pair { 103, 0.0f } })
    {
        SCOPED_TRACE (shift);
        set (PITCH_SHIFT1, static_cast<float> (shift));
        pitch_gui (&p, 0);
        // Taken before the reference is drawn, which replaces the page on the display.
        const auto shown = knobPixels (start);
        EXPECT_EQ (shown, referenceKnob (start, position));
        // A second reference at another position must differ, otherwise a knob that ignored its
        // value could pass.
        EXPECT_NE (shown, referenceKnob (start, position == 0.5f ? 1.0f : 0.5f));
    }
}
