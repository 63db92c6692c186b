/*
 * Steps the controller engine by hand and checks the oscillators, envelopes, sequencer, follower,
 * pedals and tempo it keeps in ctrlinfo. A test writes parameters through set, calls controllers
 * or controllersForSamples to advance time in steps of 256 samples, and reads the results from the
 * control array; genLFO and genADSR are also called directly on local structs. Continuous
 * parameters exist twice, as raw numbers up to 254 in patch.params and as real values in ctrlinfo,
 * with display text in valueStr. These are globals, so the fixture has to put them in a known
 * state before a test runs.
 */
#include "ModelFixture.h"

#include "core/EngineConstants.h"
#include "unitmodel1/core/Controllers.h"
#include "unitmodel1/core/ValueConversions.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

using namespace PROTOCOL1;

namespace
{
// Phase in radians that a 1 Hz oscillator gains in one step, with gTS as the sample period. At 48
// kHz it would be 2 pi * 256 / 48000, about 0.0335.
const float oneStep = static_cast<float> (1.0 * kTWOPI * static_cast<double> (gTS) * 256);

int tempoUpdates = 0;
void* lastFilter = nullptr;
void countTempoUpdate()
{
    ++tempoUpdates;
}
void rememberFilter (void* filter)
{
    lastFilter = filter;
}

class FirstGenControllers : public FirstGenModel
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, or it could overwrite the levels and the seed chosen
        // here.
        FirstGenModel::SetUp();
        std::memset (control, 0, sizeof (control));
        // At -100 dB both levels lie below -80, the lowest threshold the two envelopes can be
        // given, so they do not trigger until a test raises the level.
        main_power_dB = -100.0f;
        ctrlinfo.inputLevel = -100.0f;
        // A fixed seed makes the random shape draw the same sequence from run to run.
        seedControllersRandom (7);
    }

    // The action decides how value is read: 23 takes it in real units, such as 140 BPM, 24 as a
    // modifier position from 0 to 1, 28 as a raw number, and 0 ignores it and applies the stored
    // raw value again.
    void set (int id, float value, int action = 23) { controllers_set (nullptr, id, action, value); }
};

// Builds an envelope that has already ended: done is set and time sits at its cap of 100, so it
// stays idle until the level crosses -20 dB. The 0.5 pairs weight the previous output and the
// target equally, which halves the remaining distance per call.
ADSR testEnvelope (int envelopeMode)
{
    ADSR a {};
    a.mode = envelopeMode;
    a.attackTime = a.decayTime = a.sustainTime = a.releaseTime = 0.1f;
    a.sustainLevel = 0.5f;
    a.threshold = -20.0f;
    a.attack = a.decay = a.release = { 0.5f, 0.5f };
    a.done = 1;
    a.time = 100.0f;
    return a;
}
} // namespace

TEST_F (FirstGenControllers, DefaultsAfterOneStep)
{
    EXPECT_EQ (ctrlinfo.lfo1.shape, 0);
    EXPECT_FLOAT_EQ (ctrlinfo.lfo1.rate, 1.0f);
    EXPECT_FLOAT_EQ (ctrlinfo.lfo1.depth, 0.5f);
    EXPECT_EQ (patch.params[2], 254) << "depth default 1.0 clamps to the top";
    EXPECT_EQ (ctrlinfo.tempo, 120);
    EXPECT_EQ (ctrlinfo.seq.stages, 8);
    EXPECT_NEAR (ctrlinfo.adsr1.attackTime, 0.05f, 0.05f * 0.05f) << "on the raw grid";
    EXPECT_FLOAT_EQ (ctrlinfo.env.attackTime, 0.001f) << "0 clamps to the range";
    // Texts sit in slots of 14 characters, indexed by parameter id.
    EXPECT_STREQ (valueStr + 14 * 0, "SINE");
    EXPECT_STREQ (valueStr + 14 * 31, "PRESET");
    EXPECT_EQ (ctrlinfo.adsr1.time, 100.0f);

    // Both slots start at 1 so that the step has to pull them down; from the zero left by SetUp,
    // the less-than checks would pass without any decay.
    control[8] = control[9] = 1.0f;
    controllers (nullptr);
    // The phase advances before the output is formed, so the first step already shows sin(oneStep)
    // and not sin(0). The second output runs half a cycle apart, which turns the sign.
    EXPECT_NEAR (control[4], 0.5f + 0.5f * sinf (oneStep), 1e-6f);
    EXPECT_NEAR (control[5], 0.5f - 0.5f * sinf (oneStep), 1e-6f);
    EXPECT_LT (control[8], 1.0f);
    EXPECT_LT (control[9], 1.0f);
    EXPECT_GE (control[8], 0.0f);
    EXPECT_NEAR (control[10], 0.1f, 1.0f / 254) << "stopped sequencer shows stage 1";
}

TEST_F (FirstGenControllers, PhaseAdvancePerShape)
{
    const std::tuple<int, float> cases[] = {
        { 0, oneStep }, { 5, oneStep }, { 6, oneStep * 0.5f }, { 7, oneStep * 0.5f }, { 8, oneStep * 0.5f }
    };
    for (const auto& [shape, advance] : cases)
    {
        // Going back to phase 0 makes the expected number the advance of a single step, not a
        // running total over the shapes.
        ctrlinfo.lfo1.phase = 0;
        set (0, static_cast<float> (shape));
        controllers (nullptr);
        EXPECT_NEAR (ctrlinfo.lfo1.phase, advance, 1e-7f) << shape;
    }
}

TEST_F (FirstGenControllers, ShapesAtKnownAngles)
{
    LFO lfo {};
    lfo.depth = 0.5f;
    // With duty 0.5 the cycle splits at pi, so phase 1.0 falls in the first half and 4.0 in the
    // second.
    lfo.duty = 0.5f;
    lfo.rate = 0.0f; // no advance: the outputs follow the phase set here
    lfo.offset = static_cast<float> (kPI);

    struct Case
    {
        int shape;
        float phase;
        float a;
    };
    // genLFO gives values centred on zero, so depth 0.5 spans -0.5 to 0.5; the control array holds
    // the same swing moved up to 0 to 1.
    const Case cases[] = {
        { 2, 1.0f, -0.5f },
        { 2, 4.0f, 0.5f }, // square: first half low, second half high
        { 1, 0.0f, -0.5f },
        { 1, static_cast<float> (kPI), 0.5f }, // triangle rises to the turning point
        { 3, 0.0f, -0.5f },
        { 4, 0.0f, 0.5f },                     // saws
        { 8, static_cast<float> (kPI), 0.5f }, // trapezoid clipped at the top
        { 6, static_cast<float> (kPI / 2), 0.5f },
        { 7, static_cast<float> (kPI / 2), -0.5f },
    };
    for (const auto& c : cases)
    {
        lfo.shape = c.shape;
        lfo.phase = c.phase;
        float a = 0, b = 0;
        genLFO (&lfo, &a, &b);
        EXPECT_NEAR (a, c.a, 1e-5f) << "shape " << c.shape << " at " << c.phase;
    }

    lfo.shape = 6;
    for (float offset : { 0.3f, 1.0f, 3.0f })
    {
        lfo.offset = offset;
        lfo.phase = 0.7f;
        float a = 0, b = 0;
        genLFO (&lfo, &a, &b);
        EXPECT_EQ (a, b) << "LOG ignores the offset";
    }
}

TEST_F (FirstGenControllers, RandomHoldsItsValueUntilTheWrap)
{
    set (0, 5);
    set (1, 20);
    // This step takes the first random value before the reference is read, so that initial draw is
    // not counted as a change.
    controllers (nullptr);
    float previousPhase = ctrlinfo.lfo1.phase;
    int changes = 0, wraps = 0;
    float previous = control[4];
    // At 20 Hz and 48 kHz a step covers 20 * 256 / 48000 = 0.107 of a cycle, so 100 steps would
    // wrap about ten times, well over the five required below.
    for (int i = 0; i < 100; ++i)
    {
        controllers (nullptr);
        const bool wrapped = ctrlinfo.lfo1.phase < previousPhase;
        wraps += wrapped ? 1 : 0;
        if (control[4] != previous)
        {
            ++changes;
            EXPECT_TRUE (wrapped) << "step " << i;
        }
        EXPECT_EQ (control[4], control[5]);
        EXPECT_GE (control[4], 0.0f);
        EXPECT_LE (control[4], 1.0f);
        previous = control[4];
        previousPhase = ctrlinfo.lfo1.phase;
    }
    EXPECT_GT (wraps, 5);
    // A draw may repeat the value already held, so one wrap without a visible change is tolerated.
    EXPECT_GE (changes, wraps - 1);
}

TEST_F (FirstGenControllers, RunControlStopsAndStartsTheOscillator)
{
    // Moves the phase off zero first; otherwise the zero check after the stop would prove nothing.
    controllers (nullptr);
    set (206, 0.4f, 24);
    controllers (nullptr);
    EXPECT_EQ (ctrlinfo.lfo1.phase, 0.0f);
    // A sine at phase 0 adds nothing, so the stopped output rests at the middle of the range.
    EXPECT_FLOAT_EQ (control[4], 0.5f);
    set (206, 0.5f, 24); // between the two thresholds: no change
    controllers (nullptr);
    EXPECT_FLOAT_EQ (control[4], 0.5f);
    set (206, 0.6f, 24);
    controllers (nullptr);
    // Exactly one step from zero shows that the oscillator starts afresh and did not keep counting
    // while stopped.
    EXPECT_NEAR (ctrlinfo.lfo1.phase, oneStep, 1e-7f);

    set (207, 0.1f, 24);
    controllers_update(); // lets both oscillators run again
    EXPECT_EQ (ctrlinfo.lfo2.flags & lfoStopped, 0);
}

TEST_F (FirstGenControllers, ModifierMembersMoveRateDepthAndDuty)
{
    // The rate range of 0.05 to 20 Hz is logarithmic, so its middle is sqrt(0.05 * 20) = 1 Hz.
    // Depth is linear up to 0.5, hence 0.25 for the same position.
    set (200, 0.5f, 24);
    EXPECT_FLOAT_EQ (ctrlinfo.lfo1.rate, 1.0f);
    set (203, 0.5f, 24);
    EXPECT_FLOAT_EQ (ctrlinfo.lfo2.depth, 0.25f);
    set (205, 1.0f, 24);
    EXPECT_FLOAT_EQ (ctrlinfo.lfo2.duty, 0.99f);
    set (208, 0.6f, 24);
    EXPECT_EQ (ctrlinfo.seq.run, 1);
}

TEST_F (FirstGenControllers, EnvelopeTriggersOnceUnlessRetriggered)
{
    for (int retrig : { 0, 1 })
    {
        SCOPED_TRACE (retrig);
        ADSR a = testEnvelope (0);
        a.retrig = retrig;
        float out = 0.7f;
        // The envelope is done at this point, so both modes accept the first trigger; they part at
        // the second crossing below.
        genADSR (&a, &out, -10.0f); // crosses from below while done
        EXPECT_EQ (a.time, 0.0f);
        EXPECT_EQ (a.stage, 0);
        // The trigger also drops the old output: starting from 0.7 the sum would be 0.7 * 0.5 +
        // 0.5 = 0.85.
        EXPECT_FLOAT_EQ (out, 0.5f); // 0 * a + 1 * b

        // -30 lies below threshold minus 3, here -23, so the gate closes and the next -10 counts
        // as a new crossing.
        genADSR (&a, &out, -30.0f); // gate off
        genADSR (&a, &out, -10.0f); // crossing again before the end
        if (retrig == 0)
            EXPECT_GT (a.time, 0.0f) << "no restart";
        else
            EXPECT_EQ (a.time, 0.0f) << "retrigger restarts";
    }

    ADSR a = testEnvelope (0);
    float out = 0;
    genADSR (&a, &out, -21.0f); // within the 3 dB hysteresis: no gate, no trigger
    EXPECT_EQ (a.gate, 0);
    EXPECT_EQ (a.time, 100.0f);
}

TEST_F (FirstGenControllers, SustainHoldsAndLoopRestarts)
{
    // The four segments last 0.1 s each. At 48 kHz a step is 5.3 ms, so 200 steps cover about 1.07
    // s, more than the whole 0.4 s envelope; staying in stage 2 must therefore come from the held
    // gate.
    ADSR sust = testEnvelope (2);
    float out = 0;
    for (int i = 0; i < 200; ++i)
        genADSR (&sust, &out, -10.0f);
    EXPECT_EQ (sust.stage, 2);
    EXPECT_NEAR (out, 0.5f, 1e-6f);
    for (int i = 0; i < 200; ++i)
        genADSR (&sust, &out, -22.0f); // still above threshold - 3: the gate stays on
    EXPECT_EQ (sust.stage, 2);
    for (int i = 0; i < 200; ++i)
        genADSR (&sust, &out, -40.0f);
    EXPECT_EQ (sust.stage, 4);

    ADSR loop = testEnvelope (1);
    out = 0;
    bool restarted = false;
    for (int i = 0; i < 200 && ! restarted; ++i)
    {
        const float before = loop.time;
        genADSR (&loop, &out, -10.0f);
        // The first call is left out because the trigger itself sets time from 100 to 0. A genuine
        // loop restart comes after attack, decay and sustain, which together take 0.3 s.
        restarted = i > 0 && loop.time == 0.0f && before > 0.3f;
    }
    EXPECT_TRUE (restarted);
    EXPECT_EQ (loop.done, 0);

    ADSR capped = testEnvelope (0);
    // One more step would pass 100, so time is held at the cap; the level of -100 keeps a trigger
    // from resetting it to 0 instead.
    capped.time = 99.999f;
    genADSR (&capped, &out, -100.0f);
    EXPECT_EQ (capped.time, 100.0f);
}

TEST_F (FirstGenControllers, TempoDivisionSetsTheRate)
{
    set (5, 6); // "1/4" at 120 BPM
    EXPECT_STREQ (valueStr + 14 * 5, "1/4");
    // A quarter note at 120 BPM gives 120 / 60 = 2 Hz. Neighbouring raw values differ by a factor
    // of 400^(1/254), about 2.4 percent, which the tolerance covers.
    EXPECT_NEAR (ctrlinfo.lfo1.rate, 2.0f, 2.0f * 0.025f) << "2 Hz, rounded to the raw grid";
    // 254 * ln(2 / 0.05) / ln(20 / 0.05) = 156.4, stored as 156, which reads back as about 1.98
    // Hz.
    EXPECT_EQ (patch.params[1], 156);

    set (7, 3.0f);
    set (11, 0); // division 0 leaves the rate as set
    EXPECT_NEAR (ctrlinfo.lfo2.rate, 3.0f, 0.1f);

    set (33, 6);
    EXPECT_NEAR (ctrlinfo.seq.rate, 2.0f, 0.05f);
}

TEST_F (FirstGenControllers, TempoParameterAndTheGlobalTempo)
{
    modelHooks.updateTempo = countTempoUpdate;
    tempoUpdates = 0;
    // 99 differs from the model's 120, so a write to the global tempo by the re-apply would show.
    config[155] = 99;
    set (30, 0, 0);
    EXPECT_EQ (ctrlinfo.tempo, 120);
    EXPECT_EQ (config[155], 99) << "re-apply leaves the global tempo";
    set (30, 140);
    EXPECT_EQ (config[155], 140);
    set (30, 900);
    EXPECT_EQ (ctrlinfo.tempo, 250);
    // The re-apply notifies as well: three sets of parameter 30, three calls of the hook.
    EXPECT_EQ (tempoUpdates, 3);

    config[155] = 90;
    set (31, 1);
    EXPECT_EQ (ctrlinfo.tempo, 90);
    EXPECT_STREQ (valueStr + 14 * 31, "GLOBAL");
    config[155] = 0; // never set: the tempo stays in range
    set (31, 1);
    // 30 is the lower end of the tempo range, as 250 above is the upper end.
    EXPECT_EQ (ctrlinfo.tempo, 30);
    EXPECT_EQ (tempoUpdates, 5);
}

TEST_F (FirstGenControllers, SequencerOfTwoStagesAlternates)
{
    set (34, 2);
    set (32, 25);
    set (54, 1);
    std::vector<float> seen;
    for (int i = 0; i < 60; ++i)
    {
        controllers (nullptr);
        // A stage's value repeats over several steps, so only changes are kept. Stages 1 and 2
        // need different values for this list to grow at all.
        if (seen.empty() || seen.back() != control[10])
            seen.push_back (control[10]);
    }
    ASSERT_GE (seen.size(), 4u);
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_FLOAT_EQ (seen[i], i % 2 == 0 ? ctrlinfo.seq.values[0] : ctrlinfo.seq.values[1]) << i;
}

TEST_F (FirstGenControllers, FollowerPedalsAndModifierHandOff)
{
    main_power_dB = -20.0f; // (60 * 0.0125) = 0.75 above the -60 dB threshold
    // The follower's attack of 1 ms is shorter than a step, so five steps are ample to settle
    // within the tolerance.
    for (int i = 0; i < 5; ++i)
        controllers (nullptr);
    EXPECT_NEAR (control[11], 0.75f, 1e-3f);
    // Gain 4 would take 0.75 to 3, so the output is held at 1.
    set (53, 4.0f);
    controllers (nullptr);
    EXPECT_EQ (control[11], 1.0f);

    // With these settings the step copies pedal 1 to control[0] and pedal 2 to control[13], while
    // control[1] keeps the value preset below.
    config[707] = 129;
    config[157] = 130;
    config[150] = 7;
    ctrlinfo.pedal1.value = 0.25f;
    ctrlinfo.pedal2.value = 0.75f;
    control[1] = 0.5f;
    modelHooks.controlEffect = rememberFilter;
    // The step hands this pointer on to the hook; the test compares nothing but its address, so
    // any object will do.
    int filter = 0;
    controllers (&filter);
    EXPECT_EQ (control[0], 0.25f);
    EXPECT_EQ (control[13], 0.75f);
    EXPECT_EQ (control[1], 0.5f);
    EXPECT_EQ (lastFilter, &filter);
}

TEST_F (FirstGenControllers, EnvelopeGraphIsTheStraightLineShape)
{
    ADSR a {};
    a.attackTime = a.decayTime = a.sustainTime = a.releaseTime = 1.0f;
    a.sustainLevel = 0.5f;
    calcGraph (&a);
    // Equal times give each segment 25 of the 100 points, taken at the middle of its interval. The
    // attack at i = 0 is 0.5 / 25 = 0.02, the decay 1 - 0.5 * 0.02 = 0.99, and the release 0.5 -
    // 0.5 * 0.02 = 0.49.
    for (int i = 0; i < 25; ++i)
    {
        EXPECT_NEAR (graphData[i], 0.02f + 0.04f * i, 1e-4f) << i;
        EXPECT_NEAR (graphData[25 + i], 0.99f - 0.02f * i, 1e-4f) << 25 + i;
        EXPECT_NEAR (graphData[50 + i], 0.5f, 1e-6f) << 50 + i;
        EXPECT_NEAR (graphData[75 + i], 0.49f - 0.02f * i, 1e-4f) << 75 + i;
    }
    EXPECT_EQ (ControllersGraph.samples, graphData);
    EXPECT_EQ (ControllersGraph.count, 100);
}

TEST_F (FirstGenControllers, PedalCalibration)
{
    config[265] = 0;
    config[266] = 255;
    config[267] = 51;
    config[268] = 51; // equal readings
    updatePedalCal();
    EXPECT_FLOAT_EQ (ctrlinfo.pedal1.offset, 0.0f);
    EXPECT_FLOAT_EQ (ctrlinfo.pedal1.scale, 1.0f);
    // Readings are scaled by 255, so 51 becomes 0.2.
    EXPECT_FLOAT_EQ (ctrlinfo.pedal2.offset, 0.2f);
    // Equal readings leave a span of zero; the scale must not become infinite or NaN from dividing
    // by it.
    EXPECT_TRUE (std::isfinite (ctrlinfo.pedal2.scale));
}

TEST_F (FirstGenControllers, OneStepPer256SamplesOfAnyBlock)
{
    EXPECT_EQ (controllersForSamples (nullptr, 512), 2);
    EXPECT_EQ (controllersForSamples (nullptr, 300), 1);
    EXPECT_EQ (controllersForSamples (nullptr, 212), 1); // 44 carried + 212
    EXPECT_EQ (controllersForSamples (nullptr, 100), 0);
    // A negative count must leave the carry at 100: had 5 been taken off, the next 156 samples
    // would reach just 251 and give no step.
    EXPECT_EQ (controllersForSamples (nullptr, -5), 0);
    EXPECT_EQ (controllersForSamples (nullptr, 156), 1);
    // The calls above add up to 2 + 1 + 1 + 0 + 0 + 1 = 5 steps.
    EXPECT_NEAR (ctrlinfo.lfo1.phase, 5 * oneStep, 1e-6f);
}

TEST_F (FirstGenControllers, ClockStepsUnderTheModelLockWhileTheMessageThreadSets)
{
    juce::CriticalSection modelLock; // stands for the processor's callback lock
    int steps = 0;
    std::thread clock (
        [&]
        {
            for (int block = 0; block < 200; ++block)
            {
                const juce::ScopedLock sl (modelLock);
                // 512 samples are exactly two steps with nothing carried, which gives 400 for 200
                // blocks. The main thread reads steps after the join, so the counter needs no lock
                // there.
                steps += controllersForSamples (nullptr, 512);
            }
        });
    for (int i = 0; i < 200; ++i)
    {
        // ctrlinfo and the patch are plain globals that the clock thread also uses, so the setter
        // has to hold the same lock as the step.
        const juce::ScopedLock sl (modelLock);
        set (8, i % 2 == 0 ? 0.1f : 0.4f);
    }
    clock.join();
    EXPECT_EQ (steps, 400);
    // One raw step of depth is 0.5 / 254, about 0.002, so 0.1 and 0.4 may land slightly off; the
    // limits leave 0.01 for that.
    EXPECT_GE (ctrlinfo.lfo2.depth, 0.09f);
    EXPECT_LE (ctrlinfo.lfo2.depth, 0.41f);
}

TEST_F (FirstGenControllers, EveryParameterLandsInItsMemberAndSurvivesReapply)
{
    // One row per parameter id. Either real or whole points at the member the value should reach,
    // and the other is null.
    struct Case
    {
        int id;
        float raw;
        const float* real;
        const int32_t* whole;
        float expected;
    };
    auto& c = ctrlinfo;
    // Raw 127 is the middle of the range: 0.25 for the linear depth, but sqrt(0.001 * 10) = 0.1
    // for the logarithmic times.
    const Case cases[] = {
        { 0, 3, nullptr, &c.lfo1.shape, 3 },
        { 1, 254, &c.lfo1.rate, nullptr, 20 },
        { 2, 127, &c.lfo1.depth, nullptr, 0.25f },
        { 3, 0, &c.lfo1.duty, nullptr, 0.01f },
        { 4, 0, &c.lfo1.offset, nullptr, 0 },
        { 5, 9, nullptr, &c.lfo1.tempo, 9 },
        { 6, 8, nullptr, &c.lfo2.shape, 8 },
        { 7, 0, &c.lfo2.rate, nullptr, 0.05f },
        { 8, 254, &c.lfo2.depth, nullptr, 0.5f },
        { 9, 254, &c.lfo2.duty, nullptr, 0.99f },
        { 10, 254, &c.lfo2.offset, nullptr, 3.1415927f },
        { 11, 29, nullptr, &c.lfo2.tempo, 29 },
        { 12, 2, nullptr, &c.adsr1.mode, 2 },
        { 13, 1, nullptr, &c.adsr1.retrig, 1 },
        { 14, 254, &c.adsr1.attackTime, nullptr, 10 },
        { 15, 0, &c.adsr1.decayTime, nullptr, 0.001f },
        { 16, 127, &c.adsr1.sustainTime, nullptr, 0.1f },
        { 17, 127, &c.adsr1.sustainLevel, nullptr, 0.5f },
        { 18, 254, &c.adsr1.releaseTime, nullptr, 10 },
        { 19, 0, &c.adsr1.threshold, nullptr, -80 },
        { 20, 1, nullptr, &c.adsr2.mode, 1 },
        { 21, 1, nullptr, &c.adsr2.retrig, 1 },
        { 22, 0, &c.adsr2.attackTime, nullptr, 0.001f },
        { 23, 254, &c.adsr2.decayTime, nullptr, 10 },
        { 24, 0, &c.adsr2.sustainTime, nullptr, 0.001f },
        { 25, 254, &c.adsr2.sustainLevel, nullptr, 1 },
        { 26, 0, &c.adsr2.releaseTime, nullptr, 0.001f },
        { 27, 254, &c.adsr2.threshold, nullptr, 0 },
        { 28, 254, &c.env.attackTime, nullptr, 10 },
        { 29, 127, &c.env.releaseTime, nullptr, 0.1f },
        { 30, 200, nullptr, &c.tempo, 200 },
        { 31, 1, nullptr, &c.tempoSource, 1 },
        { 32, 254, &c.seq.rate, nullptr, 25 },
        { 33, 6, nullptr, &c.seq.tempo, 6 },
        { 34, 16, nullptr, &c.seq.stages, 16 },
        { 35, 254, &c.seq.values[0], nullptr, 1 },
        { 50, 127, &c.seq.values[15], nullptr, 0.5f },
        { 51, 1, nullptr, &c.autoDelay, 1 },
        { 52, 127, &c.env.threshold, nullptr, -40 },
        { 53, 254, &c.env.gain, nullptr, 4 },
        { 54, 1, nullptr, &c.seq.run, 1 },
    };
    config[155] = 200; // the GLOBAL source takes the global tempo
    for (const auto& row : cases)
    {
        SCOPED_TRACE (row.id);
        set (row.id, row.raw, 28);
        const float first = row.real != nullptr ? *row.real : static_cast<float> (*row.whole);
        if (row.id != 1 && row.id != 7 && row.id != 32) // rates follow a tempo division while one is set
        {
            // The fixed 1e-6 part matters for rows that expect 0, where the relative part
            // vanishes.
            EXPECT_NEAR (first, row.expected, std::fabs (row.expected) * 1e-5f + 1e-6f);
        }
        // Applying the stored raw value again must give the identical number, hence the exact
        // comparison; any drift would build up with repeated updates.
        set (row.id, 0, 0);
        const float again = row.real != nullptr ? *row.real : static_cast<float> (*row.whole);
        EXPECT_EQ (again, first);
    }
    // Division 0 releases the rate, so the raw value set next takes effect and can be checked
    // here, unlike in the loop.
    set (5, 0, 28);
    set (1, 254, 28);
    EXPECT_FLOAT_EQ (ctrlinfo.lfo1.rate, 20.0f);
}
