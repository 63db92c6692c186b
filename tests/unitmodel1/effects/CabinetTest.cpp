/*
 * Drives the cabinet blocks through cabinet_set, cabinet_gui and the engine-wide calls, then reads
 * back raw words, derived floats and shown texts. The response tests fill userCabStore byte by
 * byte, have loadUserCabIRs convert it and follow the result into the tables and the pointers held
 * by both blocks. Blocks, store, page number and sample rate are globals that outlive a test, so
 * the tests that fill the store clear and reload it at their end.
 */
#include "unitmodel1/effects/cabinet.h"
#include "core/EngineConstants.h"

#include "BuiltBlocksFixture.h"

#include <cmath>

using namespace PROTOCOL1;

namespace
{
class Cabinet : public BuiltBlocks
{
protected:
    CABINET& cab = cabinet1;
    int32_t raw (int p) const { return cab.header.params[p]; }

    /** The model at another sample rate for one test; 48000 Hz again afterwards. */
    struct ScopedRate
    {
        explicit ScopedRate (double rate)
        {
            setEngineSampleRate (rate);
            resizeEffects();
        }
        // Runs also when a failed ASSERT returns early from the test, so the next test still finds
        // blocks sized for 48000 Hz.
        ~ScopedRate()
        {
            setEngineSampleRate (48000.0);
            resizeEffects();
        }
    };
};

// Writes one 32-bit sample lowest byte first, one byte per int32_t word, so a sample takes four
// words: 0x20000000 becomes 0, 0, 0, 0x20. The tables follow only once loadUserCabIRs has run.
void storeUserSample (int slot, int sample, uint32_t value)
{
    int32_t* bytes = userCabStore + cabUserSlotWords * slot + 4 * sample;
    for (int b = 0; b < 4; ++b)
        bytes[b] = static_cast<int32_t> ((value >> (8 * b)) & 0xFF);
}
} // namespace

// Raw 39 is the first user slot and 48 the last, and a raw 60 is held at 48. DIRECT already
// reaches 254 at a real value of 0.5.
TEST_F (Cabinet, ValueToRawToTextAtTheDefiningPoints)
{
    const std::initializer_list<Case> cases = {
        { CABINET_TYPEL, actionSetRaw, 21, 21, "4x12 RECTO1" }, { CABINET_TYPEL, actionSetRaw, 48, 48, "USER 10" },
        { CABINET_TYPEL, actionSetRaw, 39, 39, "USER 1" },      { CABINET_TYPER, actionSetRaw, 60, 48, "USER 10" },
        { CABINET_MICL, actionSetReal, 4, 4, "87A COND" },      { CABINET_MICR, actionSetRaw, 10, 10, "67 COND" },
        { CABINET_MODE, actionSetReal, 2, 2, "STEREO" },        { CABINET_LINK, actionSetReal, 0, 0, "OFF" },
        { CABINET_BYPASSMODE, actionSetRaw, 1, 1, "MUTE" },     { CABINET_PANL, actionDefault, 0, 64, nullptr },
        { CABINET_DRIVEL, actionSetReal, 0, 0, nullptr },       { CABINET_DIRFREQ, actionSetReal, 0, 0, nullptr },
        { CABINET_DIRECT, actionSetReal, 0.5f, 254, nullptr },
    };
    checkCases (&cab.header, cases);
    EXPECT_FLOAT_EQ (cab.air.freq, 1000.0f);
    EXPECT_NEAR (cab.driveL, 0.02f, 1e-6f);

    // Raw 0 is not silence: the bottom of the level scale is 0.0001, which is -80 dB, and 254 is
    // unity.
    cabinet_set (&cab, CABINET_LEVELL, actionSetRaw, 0);
    EXPECT_NEAR (cab.gainL, 0.0001f, 1e-9f);
    cabinet_set (&cab, CABINET_LEVELL, actionSetRaw, 254);
    EXPECT_FLOAT_EQ (cab.gainL, 1.0f);
}

TEST_F (Cabinet, LinkTiesTheRightChannelOnEditsOnly)
{
    ASSERT_EQ (cab.link, 1);
    cabinet_set (&cab, CABINET_TYPEL, actionSetRaw, 21);
    EXPECT_EQ (raw (CABINET_TYPER), 21);
    EXPECT_EQ (text (CABINET_TYPER), "4x12 RECTO1");
    cabinet_set (&cab, CABINET_MICL, actionStepUp, 0);
    EXPECT_EQ (raw (CABINET_MICR), 1);
    cabinet_set (&cab, CABINET_DRIVEL, actionSetRaw, 200);
    EXPECT_EQ (raw (CABINET_DRIVER), 200);

    // Written straight into the word, past cabinet_set, so the channels differ while LINK is still
    // on; a re-apply that copied left to right would turn the 5 back into 21.
    cab.header.params[CABINET_TYPER] = 5;
    cabinet_set (&cab, CABINET_TYPEL, actionReapply, 0);
    EXPECT_EQ (raw (CABINET_TYPER), 5) << "a re-apply keeps the right channel";

    cabinet_set (&cab, CABINET_LINK, actionSetReal, 0);
    cabinet_set (&cab, CABINET_TYPEL, actionSetRaw, 30);
    EXPECT_EQ (raw (CABINET_TYPER), 5);
}

TEST_F (Cabinet, ResponsesAreMadeWhenTheModelComesIntoUseWithWhatWasStoredBefore)
{
    // Built for a second-generation unit: the cabinets exist with their parameters but no responses yet.
    ASSERT_FALSE (isModelInUse());
    EXPECT_EQ (f_ir_cab[0], nullptr);
    EXPECT_EQ (f_ir_cab_44100[cabTypeCount - 1], nullptr);
    EXPECT_EQ (cabinet2.irSet[7], nullptr);
    cabinet_set (&cab, CABINET_TYPEL, actionSetRaw, 21);
    EXPECT_EQ (text (CABINET_TYPEL), "4x12 RECTO1");

    for (auto& word : userCabStore)
        word = 0;
    storeUserSample (2, 0, 0x20000000u); // 0.25, stored while nothing reads the sets
    loadUserCabIRs();

    useSampleBuffers();
    for (const CABINET* c : { &cabinet1, &cabinet2 })
    {
        SCOPED_TRACE (c->header.id);
        for (int type = 0; type < cabTypeCount; ++type)
            ASSERT_NE (c->irSet[type], nullptr) << type;
        EXPECT_EQ (c->irSet[7], f_ir_cab[7]);
        EXPECT_FLOAT_EQ (c->irSet[7][0], 0.5f) << "the neutral factory response";
        EXPECT_FLOAT_EQ (c->irSet[cabFactoryTypes + 2][0], 0.25f) << "the user response stored before";
        EXPECT_EQ (c->states[3].tapCount, c->irLength);
        EXPECT_EQ (c->states[3].taps, c->tapsL);
        EXPECT_NE (c->tapsL, nullptr);
    }
    EXPECT_EQ (raw (CABINET_TYPEL), 21) << "the parameters stay";

    const auto* const built = f_ir_cab[0];
    useSampleBuffers(); // a second call builds nothing again
    EXPECT_EQ (f_ir_cab[0], built);

    for (auto& word : userCabStore)
        word = 0;
    loadUserCabIRs();
}

TEST_F (Cabinet, EverySampleRateReadsFilledResponses)
{
    useSampleBuffers();
    // Lengths scale from 1024 at 48000 Hz: 1024 * 44100 / 48000 is 940.8, rounded to 941. At 32000
    // Hz the length stays at 1024 instead of shrinking.
    const std::tuple<double, int> rates[] = {
        { 44100.0, 941 }, { 88200.0, 1882 }, { 96000.0, 2048 }, { 32000.0, 1024 }
    };
    for (const auto& [rate, length] : rates)
    {
        SCOPED_TRACE (rate);
        ScopedRate scoped (rate);
        for (const CABINET* c : { &cabinet1, &cabinet2 })
        {
            EXPECT_EQ (c->irLength, length);
            // The right taps start half a response after the left, in integer division: 941 gives
            // 470. State 3 takes the full length instead of half.
            EXPECT_EQ (c->tapsR - c->tapsL, length / 2);
            EXPECT_EQ (c->states[0].tapCount, length / 2);
            EXPECT_EQ (c->states[2].taps, c->tapsR);
            EXPECT_EQ (c->states[3].tapCount, length);
            for (int type = 0; type < cabTypeCount; ++type)
            {
                ASSERT_NE (c->irSet[type], nullptr) << type;
            }
            EXPECT_FLOAT_EQ (c->irSet[7][0], 0.5f) << "the neutral factory response";
        }
    }
    EXPECT_EQ (cabinet1.irLength, 1024);
}

TEST_F (Cabinet, UserResponsesKeepOneRepresentation)
{
    useSampleBuffers();
    for (auto& word : userCabStore)
        word = 0;
    storeUserSample (3, 0, 0x20000000u); // 0.25
    // Read as a signed word this is -2^30, and the float tables divide by 2^31, which gives -0.5.
    storeUserSample (3, 6, 0xC0000000u); // -0.5
    loadUserCabIRs();
    EXPECT_EQ (ir_cab[cabFactoryTypes + 3][0], 0x20000000);
    EXPECT_EQ (ir_cab[cabFactoryTypes + 3][6], static_cast<int32_t> (0xC0000000u));
    EXPECT_FLOAT_EQ (f_ir_cab[cabFactoryTypes + 3][0], 0.25f);
    EXPECT_FLOAT_EQ (f_ir_cab[cabFactoryTypes + 3][6], -0.5f);
    EXPECT_FLOAT_EQ (f_ir_cab_96000[cabFactoryTypes + 3][0], 0.25f);
    EXPECT_FLOAT_EQ (f_ir_cab[cabFactoryTypes + 4][0], 0.0f);
    for (auto& word : userCabStore)
        word = 0;
    loadUserCabIRs();
}

TEST_F (Cabinet, ResetRestoresTheDefaults)
{
    // LINK goes off first so that the types can be set apart and the reset has a changed LINK to
    // bring back.
    cabinet_set (&cab, CABINET_LINK, actionSetReal, 0);
    cabinet_set (&cab, CABINET_TYPEL, actionSetRaw, 1);
    cabinet_set (&cab, CABINET_TYPER, actionSetRaw, 2);
    cabinet_set (&cab, CABINET_PANR, actionSetReal, 0.0f);
    cabinet_gui (&cab, pageReset);
    EXPECT_EQ (raw (CABINET_TYPEL), 7);
    EXPECT_EQ (raw (CABINET_TYPER), 7);
    EXPECT_EQ (raw (CABINET_LINK), 1);
    // The tolerance covers the raw step: the default pan word is 64, and 64 / 254 is 0.252 rather
    // than 0.25.
    EXPECT_NEAR (cab.panL, 0.25f, 0.003f);
    EXPECT_NEAR (cab.panR, 0.75f, 0.003f);
    EXPECT_EQ (text (CABINET_TYPEL), "1x12 E12L");
}

TEST_F (Cabinet, StereoModeAddsTheLevelsPage)
{
    cabinet_set (&cab, CABINET_MODE, actionSetReal, 2);
    // The page is set by hand to the third one before each pageNext. In the mono modes that is the
    // last page, and the message leaves it there instead of wrapping.
    cabinetPage = 2;
    cabinet_gui (&cab, pageNext);
    EXPECT_EQ (cabinetPage, 3) << "four pages in STEREO";
    cabinet_set (&cab, CABINET_MODE, actionSetReal, 0);
    cabinetPage = 2;
    cabinet_gui (&cab, pageNext);
    EXPECT_EQ (cabinetPage, 2) << "three pages in the mono modes";
}
