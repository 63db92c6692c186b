/*
 * Checks the delay block in two halves that share delay1. The first sends parameters through
 * delay_set and delay_gui and reads the words, times, LFOs, filters and flags that follow from
 * them, including those that depend on the global tempo. The second runs the looper: a button
 * press is stored as a pending toggle, and a later call of looper takes it over and processes one
 * block of audio. Loop state and page selections outlive a test, so the fixtures and some tests
 * put them back.
 */
#include "unitmodel1/effects/delay.h"
#include "core/EngineConstants.h"
#include "unitmodel1/core/BlockUpdate.h"
#include "unitmodel1/core/Controllers.h"
#include "unitmodel1/core/Modifiers.h"
#include "unitmodel1/core/Tempo.h"

#include "BuiltBlocksFixture.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

using namespace PROTOCOL1;

namespace
{
/** The 16-bit time word pair of a time in seconds on the 0.001 .. 8 s scale. */
int32_t timeWord (const BLOCK& block, int first)
{
    // The word at first holds the high byte and the next one the low byte. For 0.5 s they are 15
    // and 248, together 4088.
    return (block.params[first] << 8) | block.params[first + 1];
}

int32_t timeRaw (float seconds)
{
    // The scale is linear and rounded to the nearest step: 0.001 s is 0 and 8 s is 65534. For 0.5
    // s, 0.499 / 7.999 * 65534 is about 4088.2, so 4088.
    return static_cast<int32_t> ((seconds - 0.001f) / (8.0f - 0.001f) * 65534.0f + 0.5f);
}

class Delay : public BuiltBlocks
{
protected:
    // Tempo and auto-delay live in the global ctrlinfo, so they are saved here and written back in
    // TearDown.
    void SetUp() override
    {
        BuiltBlocks::SetUp();
        savedTempo = ctrlinfo.tempo;
        savedAutoDelay = ctrlinfo.autoDelay;
        // The block is shared with earlier tests: its looper starts with every button up, as after a recall.
        delay1.toggles = 0;
        delay1.loop.record = delay1.loop.play = delay1.loop.once = delay1.loop.stack = delay1.loop.reverse = 0;
    }
    void TearDown() override
    {
        ctrlinfo.tempo = savedTempo;
        ctrlinfo.autoDelay = savedAutoDelay;
        BuiltBlocks::TearDown();
    }
    int32_t savedTempo = 0;
    int32_t savedAutoDelay = 0;
};
} // namespace

TEST_F (Delay, ValueToRawToTextAtTheDefiningPoints)
{
    checkCases (&delay1.header, {
                                    { DELAY_TYPE, actionSetRaw, 3, 3, "DUAL" },
                                    { DELAY_TYPE, actionSetReal, 5, 5, "LOOPER" },
                                    { DELAY_TEMPO, actionSetRaw, 6, 6, "1/4" },
                                    { DELAY_TEMPO, actionSetRaw, 0, 0, "NONE " },
                                    { DELAY_FILTORDER, actionSetReal, 2, 2, "18 dB/OCT" },
                                    { DELAY_MAXDEPTH, actionSetRaw, 0, 0, "LOW" },
                                    { DELAY_MAXDEPTH, actionSetRaw, 1, 1, "HIGH" },
                                    { DELAY_LFO1TARGET, actionSetRaw, 2, 2, "RIGHT" },
                                    { DELAY_LFO2TYPE, actionSetRaw, 1, 1, "TRIANGLE" },
                                    { DELAY_RUN, actionSetRaw, 0, 0, "OFF" },
                                    { DELAY_PHASEREV, actionStepUp, 0, 1, "ON" },
                                    { DELAY_BYPASSMODE, actionSetRaw, 4, 4, "MUTE IN" },
                                    { DELAY_RATIO, actionSetReal, 0.5f, 126, nullptr },
                                    { DELAY_PANL, actionDefault, 0, 0, nullptr },
                                    { DELAY_DRIVE, actionDefault, 0, 0, nullptr },
                                    { DELAY_HICUT, actionDefault, 0, 254, nullptr },
                                    { DELAY_RELEASE, actionSetReal, 1, 254, nullptr },
                                });
    EXPECT_EQ (delay1.twoTimes, 0);
    delay_set (&delay1, DELAY_TYPE, actionSetRaw, 3);
    EXPECT_EQ (delay1.twoTimes, 1) << "DUAL and STEREO have two times";
    EXPECT_NEAR (delay1.drive, 0.01f, 1e-6f);
    // A release of 1 is a time constant of one second: the coefficient falls by a factor of e over
    // 48000 samples.
    EXPECT_NEAR (delay1.releaseCoef, powf (2.7182817f, -1.0f / 48000.0f), 1e-7f);

    delay_set (&delay1, DELAY_TIME, actionSetReal, 0.5f);
    EXPECT_EQ (timeWord (delay1.header, DELAY_TIME), timeRaw (0.5f));
    EXPECT_EQ (delay1.header.params[DELAY_TIME], timeRaw (0.5f) >> 8) << "high byte first";
    // Both ends are clamped: 9 s is held at the top of the scale, and 0 s sent to the right time
    // below becomes 0.001 s, so a time never reaches zero.
    delay_set (&delay1, DELAY_TIME, actionSetReal, 9.0f);
    EXPECT_EQ (timeWord (delay1.header, DELAY_TIME), 65534);
    EXPECT_FLOAT_EQ (delay1.timeL, 8.0f);
    delay_set (&delay1, DELAY_TIMER, actionSetReal, 0.0f);
    EXPECT_EQ (timeWord (delay1.header, DELAY_TIMER), 0);
    EXPECT_FLOAT_EQ (delay1.timeR, 0.001f);
}

// In STEREO the right feedback is the left one raised to the power RATIO: 0.5 to the power 0.5 is
// about 0.707, stored as raw 179. Only a change derives it; a re-apply must not, or it would
// overwrite a right feedback set by hand.
TEST_F (Delay, StereoFeedbackRightFollowsFeedbackLeftToTheRatio)
{
    delay_set (&delay1, DELAY_TYPE, actionSetReal, 1);
    delay_set (&delay1, DELAY_FEEDL, actionSetReal, 0.5f);
    delay_set (&delay1, DELAY_RATIO, actionSetReal, 0.5f);
    EXPECT_NEAR (delay1.feedR, 0.706f, 0.003f);
    EXPECT_EQ (delay1.header.params[DELAY_FEEDR], 179);

    delay_set (&delay1, DELAY_FEEDR, actionSetRaw, 20);
    delay_set (&delay1, DELAY_RATIO, actionReapply, 0);
    EXPECT_EQ (delay1.header.params[DELAY_FEEDR], 20) << "a re-apply leaves a directly set FEEDR alone";
    // With a ratio of 1 the right feedback equals the left: 0.5 is raw 127.
    delay_set (&delay1, DELAY_RATIOCTRL, actionSetControl, 1.0f);
    EXPECT_EQ (delay1.header.params[DELAY_FEEDR], 127) << "the ratio member drives it too";

    delay_set (&delay1, DELAY_TYPE, actionSetReal, 0);
    delay_set (&delay1, DELAY_FEEDR, actionSetRaw, 20);
    delay_set (&delay1, DELAY_FEEDL, actionSetReal, 0.9f);
    EXPECT_EQ (delay1.header.params[DELAY_FEEDR], 20) << "MONO never derives it";
}

TEST_F (Delay, TempoSyncedTimesAndRatesFollowTheTempo)
{
    ctrlinfo.tempo = 120;
    delay_set (&delay1, DELAY_TEMPO, actionSetRaw, 6); // 1/4
    // With a tempo division selected the time comes from the tempo, 60 / 120 = 0.5 s for a quarter
    // note, and the time word must hold that result rather than the 2 s sent here.
    delay_set (&delay1, DELAY_TIME, actionSetReal, 2.0f);
    EXPECT_NEAR (delay1.timeL, 0.5f, 1e-4f) << "the value sent to TIME is ignored";
    EXPECT_EQ (timeWord (delay1.header, DELAY_TIME), timeRaw (0.5f));

    delay_set (&delay1, DELAY_LFO1TEMPO, actionSetRaw, 6); // 2 Hz at 120 BPM
    EXPECT_NEAR (delay1.lfo1.rate, 2.0f, 0.04f) << "held at the raw step nearest 2 Hz";
    delay_set (&delay1, DELAY_TEMPOR, actionSetRaw, 1); // a whole note: 2 s

    // The tempo changes through the controllers block: the placed delay follows.
    installTempoHook();
    getEffect (&delay1.header);
    // Halving the tempo doubles the times, 0.5 to 1 s on the left and 2 to 4 s on the right, and
    // halves the LFO rate. No delay_set is made here, so the change can only arrive through the
    // hook.
    controllers_set (nullptr, 30, actionSetReal, 60);
    EXPECT_NEAR (delay1.timeL, 1.0f, 1e-4f);
    EXPECT_EQ (timeWord (delay1.header, DELAY_TIME), timeRaw (1.0f));
    EXPECT_NEAR (delay1.timeR, 4.0f, 1e-4f);
    EXPECT_NEAR (delay1.lfo1.rate, 1.0f, 0.02f);

    // Slow enough that a whole note would exceed the line: clamped to 8 s; the rate to its range.
    ctrlinfo.tempo = 30;
    delay_set (&delay1, DELAY_TEMPOR, actionSetRaw, 14); // 2 whole notes: 16 s
    EXPECT_FLOAT_EQ (delay1.timeR, 8.0f);
    // Assigning the tempo directly notifies nobody; the delay_set that follows is what reads it.
    ctrlinfo.tempo = 250;
    delay_set (&delay1, DELAY_LFO2TEMPO, actionSetRaw, 29); // 1/64 triplet at 250 BPM: 100 Hz
    EXPECT_FLOAT_EQ (delay1.lfo2.rate, 20.0f);
}

// The amplitude is depth divided by rate: 0.5 / 2 gives 0.25, with a small error from the raw
// steps. Full depth at 0.1 Hz would give 10 and is held at 9.9999.
TEST_F (Delay, LfoAmplitudeIsDepthOverRateCapped)
{
    delay_set (&delay1, DELAY_DEPTH1, actionSetReal, 0.5f);
    delay_set (&delay1, DELAY_RATE1, actionSetReal, 2.0f);
    EXPECT_NEAR (delay1.lfo1.depth, 0.251f, 0.001f);
    delay_set (&delay1, DELAY_DEPTH1, actionSetReal, 1.0f);
    delay_set (&delay1, DELAY_RATE1, actionSetReal, 0.1f);
    EXPECT_FLOAT_EQ (delay1.lfo1.depth, 9.9999f);
}

// With the steepest slope the biquad works together with a first-order section, and the
// Butterworth response of such a third-order pair needs a Q of 1. A biquad on its own needs 0.707.
TEST_F (Delay, SlopeSetsTheBiquadsQAndEveryCutFilterIsRedesigned)
{
    delay_set (&delay1, DELAY_FILTORDER, actionSetReal, 2);
    EXPECT_FLOAT_EQ (delay1.lowCut2.Q, 1.0f);
    EXPECT_FLOAT_EQ (delay1.highCut2.Q, 1.0f);
    delay_set (&delay1, DELAY_FILTORDER, actionSetReal, 1);
    EXPECT_FLOAT_EQ (delay1.lowCut2.Q, 0.707f);
    EXPECT_FLOAT_EQ (delay1.highCut2.Q, 0.707f);

    delay_set (&delay1, DELAY_LOCUT, actionSetReal, 200);
    EXPECT_NEAR (delay1.lowCut1.cutoff, 200.0f, 1.0f);
    // Both sections of a cut filter must have the very same corner, so this compares against the
    // value lowCut1 holds and not against 200, which the raw step only approximates.
    EXPECT_FLOAT_EQ (delay1.lowCut2.freq, delay1.lowCut1.cutoff);
    EXPECT_FLOAT_EQ (delay1.states[4].taps[0], delay1.lowCut2.tapsL.b0) << "the state follows its taps";
    delay_set (&delay1, DELAY_HICUT, actionSetReal, 2000);
    EXPECT_FLOAT_EQ (delay1.highCut2.freq, delay1.highCut1.cutoff);
    EXPECT_FLOAT_EQ (delay1.states[2].taps[0], delay1.highCut1.tapsL[0]);
}

// Values between 0.45 and 0.55 leave the run state as it was, so a control hovering around the
// middle does not make it flicker. As a double, 0.55f lies slightly above 0.55 and 0.45f slightly
// below 0.45, which is why both edge cases switch.
TEST_F (Delay, RunMemberSwitchesOnlyOutsideItsDeadBand)
{
    const std::tuple<float, int32_t, int32_t> cases[] = {
        { 0.5f, 1, 1 }, { 0.5f, 0, 0 },  { 0.6f, 0, 1 },
        { 0.4f, 1, 0 }, { 0.55f, 0, 1 }, { 0.45f, 1, 0 }, // compared widened to double
    };
    for (const auto& [value, before, after] : cases)
    {
        delay1.run = before;
        delay_set (&delay1, DELAY_RUNCTRL, actionSetControl, value);
        EXPECT_EQ (delay1.run, after) << value << " from " << before;
    }
    delay_set (&delay1, DELAY_TIMECTRL, actionSetControl, 0.5f);
    EXPECT_EQ (delay1.timeModulated, 1);
    // Half way between 0.001 and 8 s is 4.0005 s, within the tolerance.
    EXPECT_NEAR (delay1.timeL, 4.0f, 0.001f);
}

TEST_F (Delay, AutoDelayEngagesTheBlockAndItsStoredBypassWord)
{
    // The value 1 means bypassed here, so the block starts disengaged in both the flag and the
    // stored word.
    delay_set (&delay1, paramEngage, actionSetReal, 1);
    ASSERT_EQ (delay1.header.bypassed, 1);
    ASSERT_EQ (delay1.header.params[DELAY_BYPASS], 1);

    ctrlinfo.autoDelay = 0;
    delay_set (&delay1, paramDelayTempo, actionReapply, 0);
    EXPECT_EQ (delay1.header.bypassed, 1);

    // Only with auto-delay on does a tempo message engage the block. It has to clear the word as
    // well: the re-applies below rebuild the flag from it and would otherwise bypass the block
    // again.
    ctrlinfo.autoDelay = 1;
    delay_set (&delay1, paramDelayTempo, actionReapply, 0);
    EXPECT_EQ (delay1.header.bypassed, 0);
    EXPECT_EQ (delay1.header.params[DELAY_BYPASS], 0) << "word and flag agree, so a stored preset keeps it engaged";
    delay_update (&delay1, actionReapply);
    updateEffect (&delay1.header, actionReapply);
    EXPECT_EQ (delay1.header.bypassed, 0) << "a re-apply from the word keeps it engaged";
}

// Unlike the other lists, TYPE is not held at its last name: raw 23 is kept and shown by number.
// delay_valueName returns null for it, so a caller has to expect that.
TEST_F (Delay, TypesWithoutANameKeepTheirValueAndShowTheirNumberAndTheModPage)
{
    for (const int type : { 6, 23 })
    {
        delay_set (&delay1, DELAY_TYPE, actionSetRaw, (float) type);
        EXPECT_EQ (text (DELAY_TYPE), "TYPE " + std::to_string (type)) << "neither the looper nor another type";
    }
    EXPECT_EQ (delay1.header.params[DELAY_TYPE], 23);
    EXPECT_EQ (delay1.type, 23);
    EXPECT_EQ (delay_valueName (DELAY_TYPE, 23), nullptr);
    EXPECT_STREQ (delay_valueName (DELAY_TYPE, 2), "PING-PONG");

    delayPage = 1; // PG2 of an unnamed type is the MOD list
    EXPECT_EQ (delay_gui (&delay1, pageStepUp), 0);
    EXPECT_EQ (delay1.header.params[24], 1) << "the MOD list's first row is LFO1 TYPE";
    delayPage = 0;
}

// Each call to a looper button is one press, whether the value is 17, 1 or a re-apply with 0. No
// looper call runs in between, so the flag and meter readings must already count the pending
// press. An index that is no looper button, such as 53, reads -1.
TEST_F (Delay, LooperButtonsToggleWhateverTheActionAndValue)
{
    delay_set (&delay1, DELAY_RECORD, actionSetRaw, 17);
    EXPECT_EQ (delay_looperFlag (&delay1, DELAY_RECORD), 1);
    delay_set (&delay1, DELAY_RECORD, actionSetRaw, 1);
    EXPECT_EQ (delay_looperFlag (&delay1, DELAY_RECORD), 0);
    delay_set (&delay1, DELAY_REVERSE, actionReapply, 0);
    float reading = -1;
    EXPECT_TRUE (readBlockMeter (&delay1.header, DELAY_REVERSE, &reading));
    EXPECT_FLOAT_EQ (reading, 1.0f);
    EXPECT_EQ (delay_looperFlag (&delay1, 53), -1);
}

TEST_F (Delay, ReapplyClearsTheLooperFlagsButKeepsTheLoop)
{
    delay1.loop.record = delay1.loop.play = delay1.loop.stack = 1;
    delay1.loop.length = 4096;
    delay1.loop.read = 100;
    // Leaves a press that no looper call has taken over, so that the re-apply has a pending toggle
    // to drop besides the set flags.
    delay_set (&delay1, DELAY_DUB, actionSetRaw, 0);
    delay_update (&delay1, actionReapply);
    EXPECT_EQ (delay_looperFlag (&delay1, DELAY_RECORD), 0);
    EXPECT_EQ (delay_looperFlag (&delay1, DELAY_PLAY), 0);
    EXPECT_EQ (delay_looperFlag (&delay1, DELAY_DUB), 0) << "the pending press goes too";
    EXPECT_EQ (delay1.loop.length, 4096);
    EXPECT_EQ (delay1.loop.read, 100);
}

// Going to 96000 Hz and back resizes the lines twice. The stored patch must stay byte for byte the
// same and the derived time, type and line length must return to their values, so a resize may not
// fall back to defaults.
TEST_F (Delay, ResizeKeepsEditedValues)
{
    delay_set (&delay1, DELAY_TYPE, actionSetRaw, 3);
    delay_set (&delay1, DELAY_TIME, actionSetReal, 1.234f);
    delay_set (&delay1, DELAY_FILTORDER, actionSetRaw, 2);
    const PATCH before = patch;
    const float time = delay1.timeL;
    setEngineSampleRate (96000.0);
    resizeEffects();
    setEngineSampleRate (48000.0);
    resizeEffects();
    EXPECT_EQ (std::memcmp (&before, &patch, sizeof (PATCH)), 0);
    EXPECT_FLOAT_EQ (delay1.timeL, time);
    EXPECT_EQ (delay1.type, 3);
    EXPECT_EQ (text (DELAY_FILTORDER), "18 dB/OCT");
    EXPECT_EQ (delay1.longLine.length, 2 * delayLineLength);
}

TEST_F (Delay, ListPagesStepTheirRowsAndOpenTheModifierPage)
{
    delay_set (&delay1, DELAY_TYPE, actionSetRaw, 1); // STEREO
    delayPage = 1;
    gui_page = blockPage;
    delay_gui (&delay1, pageDown); // RATIO
    const int32_t ratio = delay1.header.params[DELAY_RATIO];
    delay_gui (&delay1, pageStepDown);
    EXPECT_EQ (delay1.header.params[DELAY_RATIO], ratio - 1);
    EXPECT_EQ (delay_gui (&delay1, pageEnter), 1);
    // Entering a row that has a modifier member stores that member in modparam, switches gui_page
    // and returns 1. A row without one returns 0 and leaves the page alone.
    EXPECT_EQ (modparam, DELAY_RATIOCTRL);
    EXPECT_EQ (gui_page, modifierPage);

    gui_page = blockPage;
    for (int k = 0; k < 6; ++k)
        delay_gui (&delay1, pageDown); // row 7, LOWCUT FREQ: no member
    EXPECT_EQ (delay_gui (&delay1, pageEnter), 0);
    EXPECT_EQ (gui_page, blockPage);
    // More steps than were taken down, so the selection ends on the first row for whoever uses the
    // page next.
    for (int k = 0; k < 20; ++k)
        delay_gui (&delay1, pageUp);
    delayPage = 0;
}

TEST_F (Delay, LooperPageSendsTheSelectedButton)
{
    delay_set (&delay1, DELAY_TYPE, actionSetRaw, 5);
    delayLooperPage = 1;
    // Moves the selection only; the press is sent by pageEnter. The pageLeft further down undoes
    // this step, because the selected button is kept between calls.
    delay_gui (&delay1, pageRight); // PLAY
    delay_gui (&delay1, pageEnter);
    EXPECT_EQ (delay_looperFlag (&delay1, DELAY_PLAY), 1);
    EXPECT_EQ (delay_gui (&delay1, pageReapply), 0);
    EXPECT_EQ (delay_looperFlag (&delay1, DELAY_PLAY), 0) << "message 21 clears the looper words";
    delay_gui (&delay1, pageLeft);
    delayLooperPage = 0;
}

// Looper --------------------------------------------------------------------------------------------------------
namespace
{
// Runs the looper on delay1 with its lines allocated and a constant 0.25 on both inputs. The loop
// stores the sum of the channels, so a recorded sample reads 0.5, which the tests rely on.
class Looper : public BuiltBlocks
{
protected:
    void SetUp() override
    {
        BuiltBlocks::SetUp();
        useSampleBuffers();
        delay1.loop = {}; // the records outlive a test
        delay1.toggles = 0;
        ASSERT_NE (delay1.lineL.start, nullptr);
        for (int k = 0; k < gBLOCKSIZE; ++k)
        {
            delay1.header.bufferL[k] = 0.25f;
            delay1.header.bufferR[k] = 0.25f;
        }
    }

    // Only toggles the button; the record, play and other states change in the next looper call.
    void press (int parameter) { delay_set (&delay1, parameter, actionSetRaw, 0); }
    // Each call advances the looper by one block of 256 samples.
    void run (int calls = 1)
    {
        for (int k = 0; k < calls; ++k)
            looper (&delay1);
    }
    /** Records whole blocks, then stops the recording: the loop then plays. */
    void recordBlocks (int blocks)
    {
        press (DELAY_RECORD);
        run (blocks);
        press (DELAY_RECORD);
        // This call takes over the stop and already plays the first block, so the read position is
        // 256 afterwards and not 0.
        run();
    }
    const LOOPERSTATE& state() const { return delay1.loop; }
};
} // namespace

TEST_F (Looper, ARecordingThatEndsStartsPlaybackFromTheLoopStart)
{
    press (DELAY_RECORD);
    // 1000 calls of 256 samples make the length of 256000 checked below, so index 255999 is the
    // last one recorded.
    run (1000);
    EXPECT_EQ (state().length, 256000);
    EXPECT_EQ (state().record, 1);
    EXPECT_FLOAT_EQ (delay1.lineL.start[255999], 0.5f) << "the loop holds the mono input";
    press (DELAY_RECORD);
    run();
    EXPECT_EQ (state().play, 1);
    EXPECT_EQ (state().record, 0);
    EXPECT_EQ (state().read, 256) << "the first reads started at index 0";
    EXPECT_EQ (state().fade, 128);
}

TEST_F (Looper, RecordingStopsAtSixteenSeconds)
{
    press (DELAY_RECORD);
    // 16 s are 768000 samples, exactly 3000 blocks. The 3001st call stores one more sample before
    // it notices the limit, hence the extra 1 in the length, and playback begins only with the
    // call after it.
    run (3001);
    EXPECT_EQ (state().length, 16 * 48000 + 1);
    EXPECT_EQ (state().record, 0);
    EXPECT_EQ (state().play, 0);
    run();
    EXPECT_EQ (state().play, 1);
}

TEST_F (Looper, PlayDuringRecordingPlaysAtOnce)
{
    press (DELAY_RECORD);
    run (2);
    // Pressing PLAY also ends the recording, and the call that handles it adds no audio: the
    // length stays at the two blocks, 512.
    press (DELAY_PLAY);
    run();
    EXPECT_EQ (state().record, 0);
    EXPECT_EQ (state().play, 1);
    EXPECT_EQ (state().length, 512);
}

TEST_F (Looper, StoppingFadesOutAndRewinds)
{
    recordBlocks (8);
    run (3);
    ASSERT_GT (state().read, 0);
    // The loop is already playing after recordBlocks, so this press stops it. One block is longer
    // than the fade of 128 samples, so a single call completes the fade and rewinds.
    press (DELAY_PLAY);
    run();
    EXPECT_EQ (state().play, 0);
    EXPECT_EQ (state().fade, 0);
    EXPECT_EQ (state().read, 0);
}

TEST_F (Looper, OncePlaysTheLoopOnceFromTheStart)
{
    recordBlocks (4); // P = 1024
    press (DELAY_PLAY);
    run();
    ASSERT_EQ (state().read, 0);

    press (DELAY_ONCE);
    // The call that takes the trigger only arms the pass and leaves the read position at 0;
    // reading starts with the next one.
    run();
    EXPECT_EQ (state().play, 1);
    EXPECT_EQ (state().onceActive, 1);
    EXPECT_EQ (state().once, 0) << "the trigger reads 0 after every call";
    EXPECT_EQ (state().read, 0);
    run (3); // reads 0 .. 767
    EXPECT_EQ (state().onceActive, 1);
    EXPECT_EQ (state().read, 768);
    // The pass ends 128 samples before the loop does, which leaves room for the fade-out inside
    // the recorded audio.
    run(); // k reaches 895 = P - 129
    EXPECT_EQ (state().onceActive, 0);
    EXPECT_EQ (state().play, 0);
}

TEST_F (Looper, OnceAgainFadesOutThenPlaysFromTheStart)
{
    recordBlocks (8);
    press (DELAY_PLAY);
    run();
    press (DELAY_ONCE);
    run (3);
    ASSERT_GT (state().read, 256);
    // A second press restarts the pass. The first call fades out and rewinds while play and
    // onceActive stay set; the next one reads from 0 again with the fade back at 128.
    press (DELAY_ONCE);
    run();
    EXPECT_EQ (state().fade, 0);
    EXPECT_EQ (state().read, 0);
    EXPECT_EQ (state().play, 1);
    EXPECT_EQ (state().onceActive, 1);
    run();
    EXPECT_EQ (state().fade, 128);
    EXPECT_EQ (state().read, 256);
}

TEST_F (Looper, ANewRecordingClearsReverseAndStack)
{
    recordBlocks (2);
    press (DELAY_REVERSE);
    press (DELAY_DUB);
    run();
    ASSERT_EQ (state().reverse, 1);
    ASSERT_EQ (state().stack, 1);
    press (DELAY_RECORD);
    // The new recording replaces the old one: after one block the length is 256 and not 512 + 256.
    run();
    EXPECT_EQ (state().reverse, 0);
    EXPECT_EQ (state().stack, 0);
    EXPECT_EQ (state().length, 256);
}

TEST_F (Looper, StackingDecaysTheLoopAndAddsTheInput)
{
    recordBlocks (4);
    press (DELAY_DUB);
    // Stacking writes where it reads, so the position has to be noted before the call moves it on.
    // The old sample decays to 0.45 and the input adds 0.5, which makes 0.95.
    const int32_t at = state().read;
    run();
    EXPECT_NEAR (delay1.lineL.start[at], 0.9f * 0.5f + 0.5f, 1e-6f);
}

TEST_F (Looper, PressesDuringARunningCallAreNeverLost)
{
    // Each round presses three toggles an odd number of times while another thread runs the looper without pause;
    // a press overwritten by a running call's store would leave a flag with the wrong parity.
    for (int round = 0; round < 8; ++round)
    {
        std::atomic<bool> stop { false };
        std::thread processing (
            [&]
            {
                while (! stop.load())
                    looper (&delay1);
            });
        for (int k = 0; k < 2001; ++k)
        {
            press (DELAY_DUB);
            press (DELAY_PLAY);
            press (DELAY_REVERSE);
        }
        stop = true;
        processing.join();
        // Takes over presses that came after the thread's last call. The thread is joined first,
        // so nothing else runs the looper while the flags are read.
        run();
        // 2001 presses are odd, so each round flips the flags: 1 after round 0, 0 after round 1,
        // and so on. They start cleared, and with no recording made they must follow the presses
        // on an empty loop.
        const int expected = (round + 1) % 2;
        ASSERT_EQ (state().stack, expected) << "round " << round;
        ASSERT_EQ (state().play, expected) << "round " << round;
        ASSERT_EQ (state().reverse, expected) << "round " << round;
    }
}
