/*
 * Checks the multi-tap delay whose TYPE decides how its settings are read: as four taps with
 * feedback, as pitch-shifting or detuned taps, or as a ten-tap rhythm. Tests pick a type, set
 * parameters through multitap_set and compare the derived times, gains, ratios and filters with
 * formulas. Several values depend on others, such as times on the tempo or the low cut on the high
 * cut, so the order of the sets matters. Tap learning, the shared buffers and the controllers'
 * tempo are global; the fixture resets the learning state after each test.
 */
#include "unitmodel1/effects/multitap.h"
#include "core/EngineConstants.h"
#include "unitmodel1/core/Controllers.h"
#include "unitmodel1/core/Tempo.h"

#include "BuiltBlocksFixture.h"

#include <cmath>
#include <cstring>
#include <tuple>

using namespace PROTOCOL1;

namespace
{
class Multitap : public BuiltBlocksOnTheBlockPage
{
protected:
    // The learning state and the stamp source are globals, so they are put back before the base
    // class takes the blocks down.
    void TearDown() override
    {
        learn = 0;
        numTaps = 0;
        updateTimes = 0;
        setMultitapStampSource (nullptr);
        BuiltBlocksOnTheBlockPage::TearDown();
    }

    // Takes the value before the action, the reverse of multitap_set, so that the common
    // real-value case can omit the action.
    void set (int param, float value, int action = actionSetReal) { multitap_set (&m, param, action, value); }

    /** Selects a list row of the PG2 page from the top. */
    void selectRow (int row) { selectListRow (multitapPage, &m, multitap_gui, 60, row); }

    // A reference, so every set changes the global block itself.
    MULTITAP& m = multitap1;
};

// Taps count from 1 and their interval parameters lie two apart: tap 3 is MULTITAP_TIME1M + 4.
int interval (int tap)
{
    return MULTITAP_TIME1M + 2 * (tap - 1);
}

// The stamp source is a plain function without arguments, so the time it reports has to live
// outside the test.
uint64_t fakeTicks = 0;
uint64_t readFakeTicks()
{
    return fakeTicks;
}
} // namespace

TEST_F (Multitap, ValueToRawToTextAtTheDefiningPoints)
{
    // The rows run in order on one block. Type 12 is held at 8 and shift 200 at 151. A real
    // REFTEMPO of 200 yields 120 because the present tempo is taken instead of the value, while a
    // raw one is stored as given. FBKSEND asks for 1 but gets 3, the FBKRET set just before it.
    checkCases (&m.header, {
                               { MULTITAP_TYPE, actionSetRaw, 8, 8, "DIFFUSOR" },
                               { MULTITAP_TYPE, actionSetRaw, 12, 8, "DIFFUSOR" },
                               { MULTITAP_TYPE, actionSetReal, 2, 2, "PLEX DETUNE" },
                               { MULTITAP_TEMPO1, actionSetRaw, 6, 6, "1/4" },
                               { MULTITAP_LFOTEMPO1 + 3, actionSetRaw, 0, 0, "NONE " },
                               { MULTITAP_DIRECTION, actionSetRaw, 1, 1, "REVERSE" },
                               { MULTITAP_STEREO, actionSetRaw, 1, 1, "STEREO" },
                               { MULTITAP_PANSHAPE, actionSetRaw, 3, 3, "UP / DOWN" },
                               { MULTITAP_LFOLOCK, actionSetRaw, 0, 0, "OFF" },
                               { MULTITAP_BYPASSMODE, actionSetRaw, 3, 3, "MUTE FX IN" },
                               { MULTITAP_SHIFT1, actionSetReal, 200, 151, nullptr },
                               { MULTITAP_FREQ1, actionSetReal, 10000, 254, nullptr },
                               { MULTITAP_PAN1, actionSetReal, 0, 127, nullptr },
                               { MULTITAP_REFTEMPO, actionSetRaw, 250, 250, nullptr },
                               { MULTITAP_REFTEMPO, actionSetReal, 200, 120, nullptr },
                               { MULTITAP_FBKRET, actionSetRaw, 3, 3, nullptr },
                               { MULTITAP_FBKSEND, actionSetRaw, 1, 3, nullptr },
                           });
    EXPECT_FLOAT_EQ (m.header.cpu, 8.0f) << "PLEX DETUNE costs 8 %";
    EXPECT_EQ (m.refTempo, 120) << "action 23 takes the controllers' tempo";
    set (MULTITAP_END, 1);
    EXPECT_EQ (text (MULTITAP_END), "<TAP ENTER>");
    // Pretends that four stamps are waiting, to show that they are dropped.
    numTaps = 4;
    set (MULTITAP_END, 0, actionSetRaw);
    EXPECT_EQ (text (MULTITAP_END), "<DONE>");
    EXPECT_EQ (numTaps, 0) << "switching learning off discards the stamps";
}

TEST_F (Multitap, QuadTapHoldsTheFeedbacksToOne)
{
    // Three feedbacks at raw 76 use 228 of the 254 that stand for a sum of 1, so in type 0 the
    // fourth gets 26 instead of the 127 asked for. Type 1 has no such limit.
    for (const auto& [type, expectedRaw] : { std::pair { 0, 26 }, std::pair { 1, 127 } })
    {
        SCOPED_TRACE (type);
        set (MULTITAP_TYPE, static_cast<float> (type), actionSetRaw);
        for (int k = 0; k < 3; ++k)
            set (MULTITAP_FEEDBACK1 + k, 76, actionSetRaw);
        set (MULTITAP_FEEDBACK1 + 3, 0.5f);
        EXPECT_EQ (m.header.params[MULTITAP_FEEDBACK1 + 3], expectedRaw);
        if (type == 0)
        {
            EXPECT_NEAR (m.feedback[0] + m.feedback[1] + m.feedback[2] + m.feedback[3], 1.0f, 0.01f);
        }
    }

    set (MULTITAP_FEEDBACK1, 0.3f);
    // A re-apply keeps the stored feedbacks, which a recall or a resize depends on; only choosing
    // the type anew writes 0.1, raw 25, to all four.
    set (MULTITAP_TYPE, 0, actionReapply);
    EXPECT_NEAR (m.feedback[0], 0.3f, 0.003f) << "a re-applied QUAD-TAP keeps its feedbacks";
    set (MULTITAP_TYPE, 0);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ (m.header.params[MULTITAP_FEEDBACK1 + k], 25) << "a new QUAD-TAP starts at 0.1 on every tap";
}

TEST_F (Multitap, TapDelaysAndFeedbackGainsByType)
{
    // The division is cleared first, so that the time set next is not overruled by the tempo.
    set (MULTITAP_TEMPO1, 0);
    set (MULTITAP_TIME1, 0.3f);
    set (MULTITAP_TYPE, 2);
    set (MULTITAP_SPLICE, 0);
    EXPECT_FLOAT_EQ (m.taps[0].length, 0.005f);
    set (MULTITAP_SPLICE, 1);
    EXPECT_FLOAT_EQ (m.taps[0].length, 0.05f);
    // The splice is centred on the delay time: 0.3 s less half of 0.05 s gives about 0.275 s.
    EXPECT_NEAR (m.taps[0].start, m.time[0] - 0.025f, 1e-6f);
    EXPECT_NEAR (m.taps[0].start, 0.275f, 0.005f);
    EXPECT_FLOAT_EQ (m.taps[0].crossfade, 0.0f);
    // The feedback loses 60 dB over the decay time: a 0.3 s tap with a 3 s decay would give 10 ^
    // -0.3 = 0.5. Type 1 below uses half the exponent, which would give 0.71.
    EXPECT_NEAR (m.feedbackGain[0], std::pow (10.0, -3.0 * m.time[0] / m.decay), 1e-6);

    set (MULTITAP_TYPE, 1);
    EXPECT_NEAR (m.feedbackGain[0], std::pow (10.0, -1.5 * m.time[0] / m.decay), 1e-6);
    EXPECT_FLOAT_EQ (m.taps[0].length, m.time[0]);
    EXPECT_FLOAT_EQ (m.taps[0].start, 256.0f / gFS);
    EXPECT_FLOAT_EQ (m.taps[0].crossfade, m.crossfade);
}

TEST_F (Multitap, PlexPitchRatios)
{
    set (MULTITAP_TYPE, 3);
    set (MULTITAP_SHIFT1, 139);
    set (MULTITAP_DETUNE1, 0);
    // An arbitrary phase, to see whether a set restarts the shifter.
    m.taps[0].phase = 0.7f;
    set (MULTITAP_MSTRPITCH, 227, actionSetRaw);
    // The ratio is 2 ^ (semitones / 12) - 1, the speed relative to normal play: an octave up gives
    // 1, and an octave down, as with the next master setting, -0.5.
    EXPECT_NEAR (m.taps[0].ratio, 1.0f, 0.002f);
    EXPECT_FLOAT_EQ (m.taps[0].phase, 0.0f);
    set (MULTITAP_MSTRPITCH, 27, actionSetRaw);
    EXPECT_NEAR (m.taps[0].ratio, -0.5f, 0.002f);
    m.taps[0].phase = 0.7f;
    set (MULTITAP_MSTRPITCHCTRL, 0.5f, actionSetControl);
    EXPECT_FLOAT_EQ (m.taps[0].phase, 0.7f) << "a modifier leaves the shifter running";

    set (MULTITAP_TYPE, 2);
    set (MULTITAP_DETUNE1 + 1, 40);
    set (MULTITAP_MSTRDTN, 1.27f);
    // Detune is in cents: 40 * 1.27 = 50.8 cents gives a ratio of about 0.03.
    EXPECT_NEAR (m.taps[1].ratio, std::pow (2.0, m.detune[1] * 1.27 / 1200.0) - 1.0, 1e-5);
    EXPECT_EQ (m.taps[1].direction, 0) << "PLEX DETUNE always plays forward";
}

TEST_F (Multitap, TapGainsFollowLevelPanAndTheQuadTapBoost)
{
    set (MULTITAP_PAN1, 1);
    set (MULTITAP_MSTRPAN, 1);
    // Tap and master pan are both hard right, which silences the left and leaves the right at the
    // full level.
    EXPECT_FLOAT_EQ (m.gainL[0], 0.0f);
    EXPECT_FLOAT_EQ (m.gainR[0], m.level[0] * m.masterLevel);

    set (MULTITAP_Q1, 10);
    set (MULTITAP_MSTRQ, 10);
    // With both Q values at 10 the first type raises the gain tenfold; switching to type 1 must
    // take that boost away again.
    EXPECT_NEAR (m.gainR[0], 10.0f * m.level[0] * m.masterLevel, 1e-3f);
    set (MULTITAP_TYPE, 1);
    EXPECT_FLOAT_EQ (m.gainR[0], m.level[0] * m.masterLevel);
}

TEST_F (Multitap, BandFiltersStopAtTwentyKilohertz)
{
    set (MULTITAP_FREQ1, 10000);
    // 10000 * 3.162 is 31620 Hz, which must be cut to 20 kHz.
    set (MULTITAP_MSTRFREQ, 3.162f);
    set (MULTITAP_Q1 + 1, 2);
    FILTERCOEFFS expected {};
    bandpassEQ (&expected, m.Q[0] * m.masterQ, 20000.0f);
    // A byte comparison works only because the expected set comes from the same function with the
    // block's own stored values.
    EXPECT_EQ (std::memcmp (&m.bandA.tapsL, &expected, sizeof (expected)), 0);
    bandpassEQ (&expected, m.Q[1] * m.masterQ, m.freq[1] * m.masterFreq);
    EXPECT_EQ (std::memcmp (&m.bandA.tapsR, &expected, sizeof (expected)), 0) << "tap 2 in A's right set";
}

TEST_F (Multitap, RateZeroFollowsTheControllersLfo)
{
    ctrlinfo.lfo1.rate = 3.25f;
    set (MULTITAP_RATE1, 0, actionSetRaw);
    // Bit 0 of the flags marks an LFO that follows the controllers' one; raw 1 is the lowest rate
    // of its own.
    EXPECT_EQ (m.lfo[0].flags & 1, 1);
    EXPECT_EQ (text (MULTITAP_RATE1), "LFO1 SYNC");
    set (MULTITAP_RATE1, 1, actionSetRaw);
    EXPECT_EQ (m.lfo[0].flags & 1, 0);

    const float before = m.lfo[0].rate;
    set (MULTITAP_MSTRRATE, 0.5f);
    EXPECT_FLOAT_EQ (m.lfo[0].rate, before) << "the master rate waits for the next rate derivation";
    set (MULTITAP_RATE1, 1, actionSetRaw);
    EXPECT_FLOAT_EQ (m.lfo[0].rate, m.rate[0] * m.masterRate);
}

TEST_F (Multitap, TempoSyncedTimesFollowATempoChange)
{
    installTempoHook();
    m.header.inUse = 1;
    set (MULTITAP_TEMPO1, 6);    // 1/4
    set (MULTITAP_LFOTEMPO1, 3); // 1/2
    set (MULTITAP_TYPE, 6);
    set (MULTITAP_RTEMPO, 3); // 1/2
    // At 120 BPM a quarter lasts 60 / 120 = 0.5 s and a half 1 s, hence an LFO rate of 1 Hz and a
    // base time of 1 s.
    EXPECT_NEAR (m.time[0], 0.5f, 1e-6f);
    EXPECT_NEAR (m.rate[0], 1.0f, 1e-5f);
    EXPECT_NEAR (m.baseTime, 1.0f, 1e-4f);

    controllers_set (nullptr, 30, actionSetReal, 100); // the tempo control writes the tempo and re-syncs
    ASSERT_EQ (ctrlinfo.tempo, 100);
    // At 100 BPM the quarter is 0.6 s and the half 1.2 s. The second rhythm tap then lies at 2.4
    // s, so the change has to pass through intervals and sample positions as well.
    EXPECT_NEAR (m.time[0], 0.6f, 0.005f);
    EXPECT_NEAR (m.rate[0], 100.0f / 120.0f, 0.02f);
    EXPECT_NEAR (m.baseTime, 1.2f, 1e-4f);
    EXPECT_NEAR (m.intervals[0], 1.2f, 0.001f);
    EXPECT_NEAR (m.samplesL[1], 2.4f * gFS, 50.0f);
    m.header.inUse = 0;
}

TEST_F (Multitap, TenTapIntervalsFromBaseTimeCountAndShuffle)
{
    set (MULTITAP_TYPE, 6);
    set (MULTITAP_NUMTAPS, 6);
    set (MULTITAP_TIMEM, 0.5f);
    for (int k = 1; k <= 10; ++k)
    {
        SCOPED_TRACE (k);
        // Taps above the count get interval 0 and are inactive, and their absolute time stays at
        // that of the sixth, 3 s.
        EXPECT_NEAR (m.intervals[k - 1], k <= 6 ? 0.5f : 0.0f, 1e-3f);
        EXPECT_EQ (m.active[k - 1], k <= 6 ? 1 : 0);
        EXPECT_NEAR (m.absolute[k - 1], 0.5f * (k <= 6 ? k : 6), 2e-3f);
        EXPECT_EQ (text (interval (k)), k <= 6 ? "500 ms" : "OFF");
    }
    set (MULTITAP_SHUFFLE, 0.5f);
    // The shuffle lengthens taps 1, 3 and 5 by its share, 0.5 * 1.5 = 0.75 s, and leaves the even
    // ones alone.
    EXPECT_NEAR (m.intervals[0], 0.75f, 2e-3f);
    EXPECT_NEAR (m.intervals[1], 0.5f, 2e-3f);
    EXPECT_NEAR (m.intervals[4], 0.75f, 2e-3f);

    set (MULTITAP_STEREO, 1);
    set (MULTITAP_TIMEM, 3);
    // In stereo each side has 5 s of delay, so six taps allow a base time of at most 5 / 6 = 0.833
    // s, not the 3 s asked for.
    EXPECT_NEAR (m.baseTime, 10.0f / 12.0f, 1e-3f);
    EXPECT_EQ (m.lineA.length, static_cast<int> (gFS * 5.01f));
    EXPECT_EQ (m.lineB.length, m.lineA.length);
    set (MULTITAP_OFFSET, 0.5f);
    EXPECT_EQ (m.samplesR[2], std::floor (m.absolute[2] * gFS * m.offset));
}

TEST_F (Multitap, AbsoluteTimesStopAtTenSeconds)
{
    set (MULTITAP_TYPE, 7);
    for (int k = 1; k <= 10; ++k)
        set (interval (k), 1.5f);
    for (int k = 1; k <= 10; ++k)
    {
        // Tap 6 ends at 9 s; tap 7 would fall at 10.5 s, so it and those after it are switched off
        // and held at 10 s.
        EXPECT_EQ (m.active[k - 1], k <= 6 ? 1 : 0) << k;
        EXPECT_NEAR (m.absolute[k - 1], k <= 6 ? 1.5f * k : 10.0f, 1e-3f) << k;
    }
    // RDECAY 1: the last active tap lies 60 dB below its level.
    set (MULTITAP_RDECAY, 1);
    EXPECT_NEAR (m.decayGains[5], 0.001f, 1e-5f);
    set (MULTITAP_RLEVEL1, -50);
    // -50 dB is 10 ^ -2.5, and the 13.5 dB below is 10 ^ 0.675.
    EXPECT_NEAR (m.levelGains[0], 0.0031623f, 1e-6f);
    set (MULTITAP_RLEVEL1 + 1, 13.5f);
    EXPECT_NEAR (m.levelGains[1], 4.7315f, 1e-3f);
}

TEST_F (Multitap, RhythmQuantisesAtTheReferenceTempo)
{
    set (MULTITAP_TYPE, 7);
    // Set raw, since a real value would take over the present tempo, and the test needs the two
    // tempos to differ.
    set (MULTITAP_REFTEMPO, 120, actionSetRaw);
    ctrlinfo.tempo = 60;
    set (interval (1), 0.6f);
    for (int k = 2; k <= 10; ++k)
        set (interval (k), 0);
    set (MULTITAP_QUANTIZE, 6); // 1/4
    // At the reference of 120 a quarter is 0.5 s, so 0.6 s rounds to one division. It is then
    // played at the present 60 BPM, which makes it 1 s.
    EXPECT_EQ (text (interval (1)), "1 div");
    EXPECT_EQ (text (interval (2)), "OFF");
    EXPECT_NEAR (m.absolute[0], 1.0f, 1e-5f);
    EXPECT_EQ (m.active[0], 1);
    EXPECT_EQ (m.active[1], 0);

    set (interval (2), 0, actionStepUp); // one division at the present tempo (1 s at 60 BPM)
    // The step adds a quarter at 60 BPM, 1 s, but the text counts in reference quarters of 0.5 s,
    // hence two divisions.
    EXPECT_NEAR (m.intervals[1], 1.0f, 1e-3f);
    EXPECT_EQ (text (interval (2)), "2 div");
}

TEST_F (Multitap, ConstantPanShapeGivesEveryActiveTapTheSamePan)
{
    set (MULTITAP_TYPE, 6);
    set (MULTITAP_NUMTAPS, 4);
    set (MULTITAP_PANSHAPE, 0);
    // A marker on the sixth tap, above the four active ones.
    m.tenPans[5] = 0.25f;
    set (MULTITAP_PANALPHA, 0.75f);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR (m.tenPans[k], 2.0f * m.panAlpha - 1.0f, 1e-6f) << k;
    // 2 * 0.75 - 1 = 0.5.
    EXPECT_NEAR (m.tenPans[0], 0.5f, 0.01f);
    EXPECT_FLOAT_EQ (m.tenPans[5], 0.25f) << "taps above the last active tap keep their pans";
}

TEST_F (Multitap, NoActiveTapLeavesGainsAndPansDefined)
{
    set (MULTITAP_TYPE, 7);
    for (int k = 1; k <= 10; ++k)
        set (interval (k), 0);
    // With every interval at zero no tap is active, so there is no last tap to scale the decay or
    // the pan shape by. The marker shows that the pans are left alone.
    m.tenPans[0] = 0.4f;
    set (MULTITAP_PANALPHA, 0.3f);
    set (MULTITAP_RDECAY, 1);
    for (int k = 0; k < 10; ++k)
    {
        EXPECT_EQ (m.active[k], 0);
        EXPECT_TRUE (std::isfinite (m.decayGains[k])) << k;
        // Without a last tap the decay has no effect and the gain is the plain level.
        EXPECT_FLOAT_EQ (m.decayGains[k], m.levelGains[k]) << k;
    }
    EXPECT_FLOAT_EQ (m.tenPans[0], 0.4f) << "no last tap, no pan shape";
}

TEST_F (Multitap, SharedBuffersLiveAsLongAsAnInstance)
{
    ASSERT_NE (multitap_sharedData()[0], nullptr);
    // The buffers belong to all instances together and must go only with the last one.
    multitap_destroy (&multitap1);
    EXPECT_NE (multitap_sharedData()[0], nullptr) << "the second instance still uses them";
    multitap_destroy (&multitap2);
    EXPECT_EQ (multitap_sharedData()[0], nullptr);
    multitap_init (&multitap1);
    EXPECT_NE (multitap_sharedData()[3], nullptr) << "a new set-up after both were freed allocates them again";
    // Both instances are set up again so that the tear-down finds them as it expects.
    multitap_init (&multitap2);
}

TEST_F (Multitap, DelayLinesKeepTheirLengthsWithoutMemory)
{
    // The lengths are set although no memory is attached, so a length alone does not show that a
    // line can be used.
    EXPECT_EQ (m.memory, nullptr);
    EXPECT_EQ (m.lineA.length, static_cast<int> (gFS * 10.01f));
    EXPECT_EQ (m.lineB.length, 2 * gBLOCKSIZE);
    EXPECT_EQ (m.lineB.start, nullptr);
    EXPECT_EQ (m.lineA.owner, &m.header);
}

TEST_F (Multitap, ListRowsWithoutAMemberNeverOpenTheModifierPage)
{
    set (MULTITAP_TYPE, 0);
    // A marker: a row that opens nothing must leave the modifier's parameter as it was.
    modparam = 17;
    selectRow (9); // TIME 2: inside the modifier map, no member
    EXPECT_EQ (multitap_gui (&m, pageEnter), 0);
    EXPECT_EQ (gui_page, blockPage);
    EXPECT_EQ (modparam, 17);

    selectRow (28); // FREQ 1
    EXPECT_EQ (multitap_gui (&m, pageEnter), 1);
    EXPECT_EQ (modparam, MULTITAP_FREQ1CTRL);
    gui_page = blockPage;

    set (MULTITAP_TYPE, 1);
    selectRow (5); // beyond the two-entry map of PLEX DELAY
    EXPECT_EQ (multitap_gui (&m, pageEnter), 0);
    EXPECT_EQ (gui_page, blockPage);
}

TEST_F (Multitap, ListPageStepsTheParameterOfTheSelectedRow)
{
    set (MULTITAP_TYPE, 8);
    selectRow (3); // TIME 2
    const int before = m.header.params[MULTITAP_TIME1 + 1];
    // Tap 2 is freed from the tempo so that the step acts on its own time.
    set (MULTITAP_TEMPO1 + 1, 0);
    multitap_gui (&m, pageStepUp);
    EXPECT_EQ (m.header.params[MULTITAP_TIME1 + 1], before + 1);
}

TEST_F (Multitap, LearnedStampsBecomeIntervals)
{
    set (MULTITAP_TYPE, 7);
    setMultitapStampSource (readFakeTicks);
    ctrlinfo.tempo = 90;
    multitap_learnTap();
    EXPECT_EQ (numTaps, 0) << "no stamps while learning is off";
    set (MULTITAP_END, 1);
    for (const double at : { 1.0, 1.5, 2.25, 3.25 })
    {
        // The source counts 600 million ticks per second.
        fakeTicks = static_cast<uint64_t> (at * 600000000.0);
        multitap_learnTap();
    }
    // The fourth stamp only raises a flag; the intervals are computed when the page function next
    // runs.
    ASSERT_EQ (updateTimes, 1);
    multitapPage = 1;
    multitap_gui (&m, 0);
    EXPECT_EQ (updateTimes, 0);
    // Four stamps give three intervals, the differences 0.5, 0.75 and 1 s. Intervals left from
    // before must be cleared, and the tempo during the tapping becomes the reference.
    EXPECT_NEAR (m.intervals[0], 0.5f, 1e-3f);
    EXPECT_NEAR (m.intervals[1], 0.75f, 1e-3f);
    EXPECT_NEAR (m.intervals[2], 1.0f, 1e-3f);
    for (int k = 3; k < 10; ++k)
        EXPECT_FLOAT_EQ (m.intervals[k], 0.0f) << k;
    EXPECT_EQ (m.refTempo, 90);
    EXPECT_NEAR (m.absolute[2], 2.25f, 2e-3f);
}

TEST_F (Multitap, ResizeKeepsEditedValues)
{
    set (MULTITAP_TYPE, 3);
    set (MULTITAP_SHIFT1, 140);
    set (interval (3), 2.5f);
    const PATCH before = patch;
    // A derived value that the resize has to rebuild from the unchanged raw words.
    const float ratio = m.taps[0].ratio;
    resizeEffects();
    EXPECT_EQ (std::memcmp (&before, &patch, sizeof (patch)), 0);
    EXPECT_FLOAT_EQ (m.taps[0].ratio, ratio);
    EXPECT_NE (multitap_sharedData()[0], nullptr);
}

TEST_F (Multitap, TapFiltersKeepTheLowCutBelowTheHighCut)
{
    // The filter is centred on the geometric mean of the two cuts: sqrt (20 * 20000) is about 632
    // Hz.
    EXPECT_NEAR (m.tapFilters[9].freq, std::sqrt (20.0f * 20000.0f), 0.01f) << "designed by the set-up";
    set (MULTITAP_HICUT, 1000);
    set (MULTITAP_LOWCUT, 2000);
    EXPECT_EQ (m.header.params[MULTITAP_LOWCUT], 254) << "the raw word keeps the setting";
    // The low cut stays at least 100 Hz below the high cut, so 2000 is used as 900 Hz, giving a
    // centre near 949 Hz. Only the derived value is limited, so raising the high cut brings 2000
    // back.
    EXPECT_NEAR (m.lowCut, m.highCut - 100.0f, 1e-3f);
    EXPECT_NEAR (m.tapFilters[0].freq, std::sqrt (m.lowCut * m.highCut), 0.01f);
    set (MULTITAP_HICUT, 20000);
    EXPECT_NEAR (m.lowCut, 2000.0f, 0.5f) << "the limit does not outlive a higher high cut";
}

TEST_F (Multitap, WithoutATempoTheSyncedMembersStay)
{
    set (MULTITAP_TEMPO1, 0);
    set (MULTITAP_TIME1, 0.3f);
    set (MULTITAP_LFOTEMPO1, 0);
    set (MULTITAP_RATE1, 2.0f);
    // A division's length is found by dividing by the tempo, so at 0 no time exists and the
    // earlier time and rate must stay.
    ctrlinfo.tempo = 0; // before the controllers' set-up
    set (MULTITAP_TEMPO1, 6);
    set (MULTITAP_LFOTEMPO1, 6);
    EXPECT_NEAR (m.time[0], 0.3f, 0.005f);
    EXPECT_NEAR (m.rate[0], 2.0f, 0.04f);
    set (MULTITAP_REFTEMPO, 100);
    EXPECT_EQ (m.refTempo, 100) << "without a present tempo the value serves";
    ctrlinfo.tempo = 120;
    // Once a tempo is known, re-applying it makes the stored divisions count: a quarter at 120 BPM
    // is 0.5 s, or 2 Hz.
    set (paramTempo, 0, actionReapply);
    EXPECT_FLOAT_EQ (m.time[0], 0.5f);
    EXPECT_FLOAT_EQ (m.rate[0], 2.0f);
}
