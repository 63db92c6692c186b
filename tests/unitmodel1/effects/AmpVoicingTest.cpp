/*
 * Checks how the amp block turns its model table and knob settings into filter coefficients, gains
 * and texts. Settings go in through distortion_set, and the tests then read the derived fields of
 * the same amp object, so calls within a test build on each other. Expected values come from
 * closed formulas where there is one; elsewhere two coefficient sets are compared byte for byte.
 */
#include "unitmodel1/effects/ampvoicing.h"
#include "core/EngineConstants.h"

#include "BuiltBlocksFixture.h"

#include <cmath>
#include <cstring>

using namespace PROTOCOL1;

namespace
{
class AmpVoicing : public BuiltBlocks
{
protected:
    DISTORT& amp = distortion1;

    // At DC z is 1, so the transfer function reduces to the sum of the b taps over the sum of the
    // a taps.
    static float dcGain (const BIQUAD& b)
    {
        const auto& t = b.tapsL;
        return (t.b0 + t.b1 + t.b2) / (t.a0 + t.a1 + t.a2);
    }
};
} // namespace

// Row 40 has no voicing of its own and carries the same cells as row 0. Type 500 reads row 70, so
// a type past the end is clamped.
TEST_F (AmpVoicing, ModelTableHasTheGivenRowsAndNeutralOthers)
{
    EXPECT_STREQ (model[0].name, "TUBE PRE");
    EXPECT_STREQ (model[6].name, "CLASS A   ");
    EXPECT_STREQ (model[70].name, "MARSHA HBE");
    EXPECT_TRUE (ampModelRowIsVoiced (0));
    EXPECT_TRUE (ampModelRowIsVoiced (2));
    EXPECT_FALSE (ampModelRowIsVoiced (40));
    EXPECT_FLOAT_EQ (ampModelCell (2, 17), 0.0183f);
    EXPECT_EQ (ampModelInt (2, 52), 5);
    EXPECT_EQ (ampModelInt (0, 70), 15);
    EXPECT_EQ (std::memcmp (model[40].cells, model[0].cells, sizeof (model[0].cells)), 0);
    EXPECT_FLOAT_EQ (ampModelCell (500, 4), ampModelCell (70, 4)) << "types are clamped";
}

// Bit 0x10 mirrors a curve, 1 - curve (1 - x): taper 0x11 at 0.5 gives 1 - 0.297 = 0.703. At 0 the
// mirrored curve comes out near 0, and the floor lifts it to 0.01, as it does for taper 0.
TEST_F (AmpVoicing, TaperFloorAndCurves)
{
    EXPECT_FLOAT_EQ (taper (0, 0.0f), 0.01f);
    EXPECT_FLOAT_EQ (taper (0, 0.7f), 0.7f);
    EXPECT_NEAR (taper (1, 1.0f), 0.2163f * (std::pow (10.0f, 0.75f) - 1.0f), 1e-5);
    EXPECT_NEAR (taper (0x11, 0.5f), 1.0f - 0.2163f * (std::pow (10.0f, 0.375f) - 1.0f), 1e-5);
    EXPECT_FLOAT_EQ (taper (0x11, 0.0f), 0.01f);
    EXPECT_NEAR (taper (3, 0.5f), 0.0127f * (std::pow (10.0f, 0.95f) - 1.0f), 1e-5);
}

TEST_F (AmpVoicing, DriveNetworkGainAtDCIsDriveOverResistancePlusOne)
{
    for (int bright : { 0, 1 })
        for (float drive : { 0.0033f, 0.2f, 0.99f })
        {
            SCOPED_TRACE (testing::Message() << "bright " << bright << " drive " << drive);
            distortion_set (&amp, DISTORT_BRIGHTSW, actionSetReal, static_cast<float> (bright));
            distortion_set (&amp, DISTORT_DRIVECTRL, actionSetReal, drive);
            // Cell 4 of the model row is the resistance in the formula. amp.drive is read back
            // from the block, so the check does not depend on how the knob value was converted.
            const float R = ampModelCell (amp.type, 4);
            EXPECT_NEAR (dcGain (amp.driveNetwork), amp.drive / (R + 1.0f), 1e-3f * amp.drive / (R + 1.0f));
        }
}

TEST_F (AmpVoicing, ActiveAndPassiveShareTheNativeStackAndDifferInTexts)
{
    distortion_set (&amp, DISTORT_TONETYPE, actionSetReal, 0.0f);
    // A copy, not a reference, because the next call recomputes these taps in place.
    const FILTERCOEFFS active = amp.toneStack.tapsL;
    EXPECT_NE (text (DISTORT_BASS).find ("dB"), std::string::npos);
    distortion_set (&amp, DISTORT_TONETYPE, actionSetReal, 1.0f);
    EXPECT_EQ (std::memcmp (&active, &amp.toneStack.tapsL, sizeof (active)), 0);
    EXPECT_EQ (text (DISTORT_BASS).find ("dB"), std::string::npos);
    EXPECT_EQ (text (DISTORT_BASS), "5.00");
    EXPECT_EQ (amp.vintageStack, 1) << "TUBE PRE's native stack is record 15";
}

// Tone type 17 selects a vintage stack, where moving mid from 0.1 to 0.9 must leave the taps bit
// for bit the same. Type 2 is the counterexample that proves the knob does reach other stacks.
TEST_F (AmpVoicing, VintageStackIgnoresMid)
{
    distortion_set (&amp, DISTORT_TONETYPE, actionSetReal, 17.0f);
    distortion_set (&amp, DISTORT_MID, actionSetReal, 0.1f);
    const FILTERCOEFFS low = amp.toneStack.tapsL;
    distortion_set (&amp, DISTORT_MID, actionSetReal, 0.9f);
    EXPECT_EQ (std::memcmp (&low, &amp.toneStack.tapsL, sizeof (low)), 0);

    distortion_set (&amp, DISTORT_TONETYPE, actionSetReal, 2.0f); // BROWNFACE: mid matters
    EXPECT_EQ (amp.vintageStack, 0);
    const FILTERCOEFFS high = amp.toneStack.tapsL;
    distortion_set (&amp, DISTORT_MID, actionSetReal, 0.1f);
    EXPECT_NE (std::memcmp (&high, &amp.toneStack.tapsL, sizeof (high)), 0);
}

TEST_F (AmpVoicing, ToneStackIsFiniteAndAPoleHighPass)
{
    // Starts at 2 because types 0 and 1 both use the model's native stack. Knobs at 0 and 1 are
    // the ends of their travel, where a division could fail.
    for (int stack = 2; stack <= 28; ++stack)
        for (float knob : { 0.0f, 0.5f, 1.0f })
        {
            SCOPED_TRACE (testing::Message() << "stack " << stack << " knobs " << knob);
            distortion_set (&amp, DISTORT_TONETYPE, actionSetReal, static_cast<float> (stack));
            for (int p : { DISTORT_BASS, DISTORT_MID, DISTORT_TREBLE })
                distortion_set (&amp, p, actionSetReal, knob);
            const auto& t = amp.toneStack.tapsL;
            for (float v : { t.b0, t.b1, t.b2, t.a1, t.a2 })
            {
                EXPECT_TRUE (std::isfinite (v));
            }
            EXPECT_EQ (amp.toneStackPole.kind, 1);
            EXPECT_GT (amp.toneStackPole.cutoff, 0.0f);
        }
}

// Raw 127 is the knob centre. For model 2 that leaves bass and treble flat but puts mid at -12 dB,
// so a centred knob does not imply 0 dB.
TEST_F (AmpVoicing, ActiveControlsAndPowerAmpFilters)
{
    distortion_set (&amp, DISTORT_TYPE, actionSetRaw, 2.0f);
    for (int p : { DISTORT_BASS, DISTORT_MID, DISTORT_TREBLE })
        distortion_set (&amp, p, actionSetRaw, 127.0f);
    EXPECT_FLOAT_EQ (amp.bass.gain, 0.0f);
    EXPECT_FLOAT_EQ (amp.mid.gain, -12.0f);
    EXPECT_FLOAT_EQ (amp.treble.gain, 0.0f);
    EXPECT_NEAR (amp.mid.freq, amp.toneFreq / 6.0f, 1e-3f);

    distortion_set (&amp, DISTORT_PRESENCE, actionSetReal, -1.0f);
    EXPECT_FLOAT_EQ (amp.presence.gain, -12.0f);
    EXPECT_NEAR (amp.presenceFeedback.tapsL[0] / amp.presenceFeedback.tapsL[2], 1.0f, 1e-3f) << "flat shelf";

    // Turning the stabilizer up lowers the cutoff, from 10 / 6 at 0 to 1 / 6 at 1.
    distortion_set (&amp, DISTORT_STABILIZER, actionSetReal, 1.0f);
    EXPECT_NEAR (amp.highpassE.cutoff, 1.0f / 6.0f, 1e-6f);
    distortion_set (&amp, DISTORT_STABILIZER, actionSetReal, 0.0f);
    EXPECT_NEAR (amp.highpassE.cutoff, 10.0f / 6.0f, 1e-5f);
    // The name zero yields 2000 here, not 0.
    EXPECT_FLOAT_EQ (zero, 2000.0f);
}
