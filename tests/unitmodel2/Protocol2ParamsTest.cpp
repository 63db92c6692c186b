/*
 * Exercises the parameter setters of the unit model, from the scaling helpers that work on plain
 * ints and floats up to setParamVal, which takes an effect id, a parameter number and a value.
 * Many tests write through setParamVal and then read the raw edit-buffer word, so expected
 * addresses are spelled out as the block's first word plus the parameter number. Tests that write
 * straight into the patch imitate preset data that did not pass through a setter, and check that
 * the later reads and writes still stay in range.
 */
#include "unitmodel2/Protocol2Params.h"
#include "core/fixtures/ModelFixtures.h"
#include "unitmodel2/Protocol2Controllers.h"
#include "unitmodel2/Protocol2FilterBlocks.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace PROTOCOL2;

namespace
{
// The model is a fixture member, so each test gets its own load. A failed load is fatal in SetUp,
// which makes GoogleTest skip the test body.
struct Protocol2Model : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE (model.loaded);
        // A global that widens increments and decrements, so a value left over from another test
        // would shift the expected words.
        keyAccel = 0;
    }
    // Host hooks are set globally and would outlive the fixture, so the looper hook must not leak
    // into the next test.
    void TearDown() override { setHostHooks ({}); }

    // Reads the patch directly instead of through getParamVal, so a test sees the stored word and
    // not a value that a getter computes.
    static int word (int index) { return getPatch()[index]; }
    // Later setParamVal and getParamVal calls for this id work on the set chosen here.
    static void selectSet (int id, int set) { getPatch()[patchSelectedSetBase + id] = set; }

    ModelFixtures::SecondGenModel model;
};
} // namespace

TEST (Protocol2Scaling, SettersApplyActionsAndClamp)
{
    keyAccel = 0;
    struct Case
    {
        const char* name;
        int start, action;
        float value;
        // Full scale is 65534. A value of 25 in 0 .. 100 gives 0.25 * 65534 = 16383.5, stored as
        // 16384, and one step of 1 gives 655.34, stored as 655.
        int expectedWord;
        float expectedOut;
    };
    // Linear over 0 .. 100 with step 1.
    const Case linear[] = {
        { "raw above the top", 5, actionSetRaw, 70000.0f, 65534, 100.0f },
        { "raw below zero", 5, actionSetRaw, -5.0f, 0, 0.0f },
        { "value in units", 0, actionSetValue, 25.0f, 16384, 25.0001f },
        { "increment by one step", 0, actionIncrement, 0.0f, 655, 0.9995f },
        { "decrement at the bottom", 0, actionDecrement, 0.0f, 0, 0.0f },
        { "other action recomputes", 32767, 0, 99.0f, 32767, 50.0f },
    };
    for (const auto& c : linear)
    {
        int raw = c.start;
        // Starts outside the range 0 .. 100, so an output that was left unwritten fails the
        // comparison.
        float out = -1.0f;
        setParamFloat (&raw, &out, c.action, c.value, 0.0f, 100.0f, 1.0f);
        EXPECT_EQ (raw, c.expectedWord) << c.name;
        EXPECT_NEAR (out, c.expectedOut, 0.01f) << c.name;
    }

    // 32767 is exactly half of 65534, so the log scale gives the geometric mean of its ends: 20 *
    // 1000^0.5 = 632.46.
    int raw = 32767;
    float out = 0.0f;
    setParamLog (&raw, &out, 0, 0.0f, 20.0f, 20000.0f);
    EXPECT_NEAR (out, 632.5f, 0.5f);
    setParamLog (&raw, &out, actionSetValue, 20000.0f, 20.0f, 20000.0f);
    EXPECT_EQ (raw, 65534);
    setParamLog (&raw, &out, actionIncrement, 0.0f, 20.0f, 20000.0f);
    EXPECT_EQ (raw, 65534);
    // One log increment from the bottom moves the word by 64, while the same action at 65534 above
    // had no room left and changed nothing.
    raw = 0;
    setParamLog (&raw, &out, actionIncrement, 0.0f, 20.0f, 20000.0f);
    EXPECT_EQ (raw, 64);

    int b = 1, bOut = -1;
    setParamBool (&b, &bOut, actionSetInteger, 0);
    EXPECT_EQ (b, 1) << "action 21 is not handled by the boolean setter";
    setParamBool (&b, &bOut, actionIncrement, 0);
    EXPECT_EQ (bOut, 1);

    int i = 3, iOut = 0;
    setParamInt (&i, &iOut, actionSetInteger, 40, 0, 8);
    EXPECT_EQ (i, 8);
    // setParamInt clamps, as 40 became 8 above. The wrapping setter steps from 8 round to 0, and
    // the decrement that follows goes from 0 back to 8.
    setParamIntWrap (&i, &iOut, actionIncrement, 0, 0, 8);
    EXPECT_EQ (i, 0);
    setParamIntWrap (&i, &iOut, actionDecrement, 0, 0, 8);
    EXPECT_EQ (iOut, 8);

    keyAccel = 2;
    // i is 8 after the wrap above. With keyAccel at 2 one decrement moves three steps, 8 - 3 = 5.
    setParamIntXL (&i, &iOut, actionDecrement, 0, 0, 8);
    EXPECT_EQ (i, 5);
    keyAccel = 0;

    float member = 0.0f;
    // The modifier value is a position from 0 to 1 on the log scale, so 0.5 gives the geometric
    // mean again, this time with no stored word involved.
    setMemberLog (&member, actionModifier, 0.5f, 20.0f, 20000.0f);
    EXPECT_NEAR (member, 632.46f, 0.1f);

    int w16 = 10;
    float f16 = 0.0f;
    setParamInt16 (&w16, &f16, actionSetValue, 7.6f, 0.0f, 7.0f);
    EXPECT_EQ (w16, 7);

    const float table[] = { 0.0f, 10.0f, 30.0f };
    // Three entries make two intervals, so 0.75 lands at 0.75 * 2 = 1.5, halfway between 10 and
    // 30.
    EXPECT_FLOAT_EQ (linearInterp (table, 0.75f, 3), 20.0f);
}

// setParam converts the value by the filterParamInfo row of the given parameter and writes the
// matching block member. The stored word, when there is one to write, is at 1417 plus the
// parameter number.
TEST_F (Protocol2Model, SharedSetterDrivesMembersByKind)
{
    auto* f = getFilterBlock (1);
    // Modifier drive (24) changes only the member, never the stored word.
    const int storedBefore = word (1417 + 1);
    setParam (f, 1, filterParamInfo, actionModifier, 0.5f);
    EXPECT_NEAR (f->d.section.freq, 632.46f, 0.1f);
    EXPECT_EQ (word (1417 + 1), storedBefore);

    setParam (f, 5, filterParamInfo, actionModifier, 1.0f);
    EXPECT_FLOAT_EQ (f->balance, 1.0f);
    // A quarter of the way up gives -6, which fits a range of -12 to 12: -12 + 0.25 * 24.
    setParam (f, 3, filterParamInfo, actionModifier, 0.25f);
    EXPECT_FLOAT_EQ (f->d.section.gain, -6.0f);

    // Stored forms: integer (kind 1) clamps, bypass-mode boolean (kind 9).
    setParam (f, 0, filterParamInfo, actionSetRaw, 12.0f);
    EXPECT_EQ (word (1417), 7);
    EXPECT_EQ (f->d.section.type, 7);
    setParam (f, 6, filterParamInfo, actionSetRaw, 1.0f);
    EXPECT_EQ (f->bypassMode, 1);
    EXPECT_EQ (word (1417 + 6), 1);
}

TEST_F (Protocol2Model, ParameterWordsFollowTheEditBufferLayout)
{
    selectSet (107, 1);
    setParamVal (107, 10, 1234.0f);
    // Block 107 starts at word 1242 and its second set 82 words later, so parameter 10 of set 1 is
    // word 1334.
    EXPECT_EQ (word (1242 + 82 + 10), 1234);
    EXPECT_EQ (getParamVal (107, 10), 1234.0);
    // Back on set 0 the same parameter number must reach a different word, otherwise the write
    // above touched both sets.
    selectSet (107, 0);
    EXPECT_NE (getParamVal (107, 10), 1234.0);

    setParamVal (141, 55, 0.0f); // manual A, stored by the controllers block at 466 + 55
    setParamVal (141, 55, 30000.0f);
    EXPECT_EQ (word (466 + 55), 30000);

    EXPECT_EQ (getEffectParamPointer2 (&getPatchStruct(), 107, 1), getPatch() + 1242 + 82);
    EXPECT_EQ (getEffectParamPointer2 (&getPatchStruct(), 100, 1), getPatch() + 674); // one set: set ignored
    // Ids 99 and 171 are the neighbours of the block range 100 to 170 and give a null pointer, so
    // a caller has to check the result for an unknown id.
    EXPECT_EQ (getEffectParamPointer2 (&getPatchStruct(), 99, 0), nullptr);
    EXPECT_EQ (getEffectParamPointer2 (&getPatchStruct(), 171, 0), nullptr);
}

TEST_F (Protocol2Model, StoresOnlyWithinTheParameterCount)
{
    // The limit is the block's own numParams. With 18 parameters, 17 is the last one stored, and
    // 18 would reach word 710, past the block's parameters.
    auto* compressor = findEffect (101);
    const int n = compressor->numParams;
    ASSERT_EQ (n, 18);
    const int next = word (692 + n);
    setParamVal (101, n, 999.0f);
    EXPECT_EQ (word (692 + n), next);
    // The fraction is dropped, not rounded: 999.7 is stored as 999.
    setParamVal (101, n - 1, 999.7f);
    EXPECT_EQ (word (692 + n - 1), 999);

    // A negative parameter number and an unknown id both read as 0 instead of reaching into the
    // patch.
    EXPECT_EQ (getParamVal (124, -1), 0.0);
    EXPECT_EQ (getParamVal (99, 0), 0.0);
    setParamVal (200, 0, 5.0f); // a shunt: ignored
    setParamVal (0, 0, 5.0f);   // the null id: ignored
}

// Parameter 1001 addresses the bypass without the caller knowing the block's own number for it,
// which is 12 for the wah. Either way of writing must update the stored word and the bypassed
// member together, with the value reduced to on or off: 0.6 is on, 0.3 is off.
TEST_F (Protocol2Model, BypassWordAndMemberAgree)
{
    auto* wah = findEffect (124); // type 14, bypass parameter 12
    const std::tuple<float, int, int> cases[] = { { 0.7f, 1, 1 }, { 0.3f, 0, 0 }, { 1.0f, 1, 1 }, { 0.0f, 0, 0 } };
    for (const auto& [value, expectedWord, expectedBypassed] : cases)
    {
        setParamVal (124, 1001, value);
        EXPECT_EQ (word (2604 + 12), expectedWord) << value;
        EXPECT_EQ (wah->bypassed, expectedBypassed) << value;
    }
    setParamVal (124, 12, 0.6f);
    EXPECT_EQ (word (2604 + 12), 1);
    EXPECT_EQ (wah->bypassed, 1);
}

// Writing parameter 0 of the amp changes its type and reloads defaults as a side effect. The other
// words are set to 5000 first, so a word that was reset (200 + p) can be told from one that was
// kept.
TEST_F (Protocol2Model, TypeChangeResetsTheNonStickyParametersOfTheSelectedSet)
{
    selectSet (106, 0);
    for (int p = 1; p < 10; ++p)
        setParamVal (106, p, 5000.0f);
    setParamVal (106, 0, 2.0f); // variant 2: defaults 200 + p

    EXPECT_EQ (word (1078 + 0), 2);
    EXPECT_EQ (word (1078 + 1), 201);
    EXPECT_EQ (word (1078 + 4), 204);
    EXPECT_EQ (word (1078 + 5), 5000) << "sticky";
    EXPECT_EQ (word (1078 + 6), 5000) << "sticky";
    EXPECT_EQ (word (1078 + 82 + 1), 1) << "set Y keeps its words";
}

TEST_F (Protocol2Model, AmpModelParameterSetsItsCoupledDefaults)
{
    // Parameter 69 picks the amp model, and the setter also writes parameters 70 and 71 with
    // values that belong to that model.
    setParamVal (106, 69, 2.0f);
    EXPECT_EQ (word (1078 + 71), 42631);
    EXPECT_EQ (word (1078 + 70), 15927);
    setParamVal (106, 69, 7.0f);
    EXPECT_EQ (word (1078 + 70), 6351);

    // A model number beyond the table takes the profile's own defaults instead of reading past it.
    setParamVal (106, 69, 40.0f);
    EXPECT_EQ (word (1078 + 70), 70);
    EXPECT_EQ (word (1078 + 71), 71);
}

TEST_F (Protocol2Model, VariantFromPresetDataOutsideTheTableAnswersZero)
{
    // The type word selects a variant of the defaults, so it has to be checked at both ends:
    // 100000 and -7 answer 0, while variant 1 gives 100 + 3 = 103.
    getPatch()[1078] = 100000; // a corrupt type word, as a preset could carry
    EXPECT_EQ (getParamDefault (106, 3), 0.0);
    // Storing a default goes through the same check, so the word becomes 0.
    setParamValDefault (106, 3, 0);
    EXPECT_EQ (word (1078 + 3), 0);
    getPatch()[1078] = -7;
    EXPECT_EQ (getParamDefault (106, 3), 0.0);
    EXPECT_EQ (getParamDefault (106, 0), 0.0) << "the type parameter takes variant 0";
    getPatch()[1078] = 1;
    EXPECT_EQ (getParamDefault (106, 3), 103.0);
    EXPECT_EQ (getParamDefault (200, 3), 0.0);
}

TEST_F (Protocol2Model, CabinetCopiesItsSelectionIntoTheSecondPair)
{
    // The copy takes place when parameters 0 and 1 are written and depends on parameter 12 holding
    // 2, so the settings have to come first.
    setParamVal (108, 4, 1.0f);
    setParamVal (108, 12, 2.0f);
    setParamVal (108, 0, 3.0f);
    setParamVal (108, 1, 9.0f);
    EXPECT_EQ (word (562 + 2), 3);
    EXPECT_EQ (word (562 + 3), 9);

    // With parameter 12 at 1 the pair is no longer coupled: parameter 0 takes 4 and word 2 keeps
    // the earlier 3.
    setParamVal (108, 12, 1.0f);
    setParamVal (108, 0, 4.0f);
    EXPECT_EQ (word (562 + 2), 3);
}

TEST_F (Protocol2Model, PitchCustomScaleStaysIncreasing)
{
    auto* pitch = getPitchBlock (1);
    // A count of 5 leaves four notes to set, in parameters 46 to 49.
    setParamVal (130, 45, 5.0f);
    const int notes[] = { 2, 4, 7, 9 };
    for (int k = 0; k < 4; ++k)
        setParamVal (130, 46 + k, (float) notes[k]);
    ASSERT_EQ (word (2094 + 46), 2);
    ASSERT_EQ (word (2094 + 49), 9);

    // Three notes must still rise above the first one without passing 11, so the requested 10 is
    // held to 11 - 3 = 8 and the others are pushed up to 9, 10 and 11.
    setParamVal (130, 46, 10.0f);
    EXPECT_EQ (word (2094 + 46), 8);
    EXPECT_EQ (word (2094 + 47), 9);
    EXPECT_EQ (word (2094 + 48), 10);
    EXPECT_EQ (word (2094 + 49), 11);
    // Word 46 + k is mirrored in notes[k + 2], so word 49 appears at index 5.
    EXPECT_EQ (pitch->notes[5], 11);

    setParamVal (130, 45, 20.0f);
    EXPECT_EQ (word (2094 + 45), 8);

    // The tonic is limited to 11, kept in the global gTonic2, and read back through getParamVal.
    setParamVal (130, 85, 15.0f);
    EXPECT_EQ (gTonic2, 11);
    EXPECT_EQ (getParamVal (130, 85), 11.0);
}

TEST_F (Protocol2Model, LooperStateComesFromTheUnit)
{
    EXPECT_EQ (getParamVal (169, 14), 0.0) << "no protocol: 0";

    HostHooks hooks;
    hooks.getLooperState = [] (LOOPERSTATE& state)
    {
        state.flags = 0b1001000; // bits 3 and 6
        state.secondState = 42;
        return true;
    };
    // From here on the looper reads take their answers from the state the hook fills in, not from
    // patch words.
    setHostHooks (hooks);
    const std::pair<int, double> cases[] = { { 11, 0 }, { 14, 1 }, { 15, 1 }, { 16, 0 }, { 18, 42 } };
    for (const auto& [parameter, expected] : cases)
        EXPECT_EQ (getParamVal (169, parameter), expected) << parameter;

    setParamVal (169, 10, 5.0f); // parameter 10 is beyond the looper's stored ten
    EXPECT_EQ (word (3251 + 10), 0);
}

// The tuples hold a block type, a kind and the expected parameter number, with -1 for no bypass.
// The kind matters: type 20 gives 5 for kind 3 but 3 for kind 0, and type 38 gives 4 and -1. Types
// -1 and 40 also answer -1.
TEST (Protocol2Bypass, ParameterOfEachTypeForBothGenerations)
{
    const std::tuple<int, int, int> cases[] = {
        { 2, 3, 9 },   { 30, 3, 9 },  { 39, 3, 9 },  { 3, 3, 18 },  { 3, 0, 16 },  { 4, 3, 23 },  { 5, 3, 28 },
        { 6, 3, 13 },  { 8, 3, 22 },  { 9, 3, 34 },  { 10, 3, 15 }, { 10, 1, 17 }, { 13, 3, 16 }, { 17, 3, 29 },
        { 18, 3, 8 },  { 19, 3, 7 },  { 20, 3, 5 },  { 20, 0, 3 },  { 26, 3, 49 }, { 27, 0, 17 }, { 31, 3, 27 },
        { 32, 3, 44 }, { 33, 3, 38 }, { 34, 3, 3 },  { 36, 3, 12 }, { 38, 3, 4 },  { 38, 0, -1 }, { 0, 3, -1 },
        { 1, 3, -1 },  { 22, 3, -1 }, { 23, 3, -1 }, { 35, 3, -1 }, { 37, 3, -1 }, { 40, 3, -1 }, { -1, 3, -1 },
    };
    for (const auto& [type, kind, expected] : cases)
        EXPECT_EQ (getBypassParameter (type, kind), expected) << type << " kind " << kind;
}

TEST_F (Protocol2Model, TempoRateFollowsTheControllersTempo)
{
    // Division 6 gives one cycle per beat, so 120 bpm makes 120 / 60 = 2 cycles per second.
    // Division 0 gives infinity, not an error.
    setParamVal (141, 32, 120.0f);
    EXPECT_FLOAT_EQ (calcRate (6), 2.0f);
    EXPECT_TRUE (std::isinf (calcRate (0)));
    // Set directly on the member, because the setter would raise 10 to 30 by itself and hide the
    // limit inside calcRate: 30 / 60 = 0.5.
    getControllersBlock()->d.tempo = 10;
    EXPECT_FLOAT_EQ (calcRate (6), 0.5f) << "below 30 bpm counts as 30";
}

TEST_F (Protocol2Model, BlocksWithTheirOwnSetterKeepTheirWordsInRange)
{
    const std::tuple<int, int, float, int> cases[] = {
        { 141, 32, 10.0f, 30 },      // tempo below 30
        { 141, 32, 400.0f, 250 },    // tempo above 250
        { 141, 36, 40.0f, 16 },      // sequencer stages
        { 104, 0, 70000.0f, 65534 }, // parametric EQ band 1 frequency
        { 131, 0, 12.0f, 7 },        // filter type
        { 131, 1001, 0.7f, 1 },      // the filter's bypass word 8
    };
    for (const auto& [effect, parameter, value, expected] : cases)
    {
        setParamVal (effect, parameter, value);
        // 1001 is not an offset into the block, so that case looks at the filter's real bypass
        // word.
        const int stored = parameter == 1001 ? word (1417 + 8) : word (getBlockLayout (effect)->firstWord + parameter);
        EXPECT_EQ (stored, expected) << effect << "/" << parameter;
    }
    // The row with 400 runs after the row with 10, so the member ends at the upper limit.
    EXPECT_EQ (getControllersBlock()->d.tempo, 250);

    const int runWord = word (466 + 75);
    setParamVal (141, 75, 1.0f); // a run value is acted on, not stored
    EXPECT_EQ (word (466 + 75), runWord);
    setParamVal (104, 17, 3.0f); // a row the EQ's setter does not keep is stored plainly
    EXPECT_EQ (word (1966 + 17), 3);
}

TEST_F (Protocol2Model, CountsAndIndexesFromPresetDataAreBounded)
{
    // Written past the setter, which would have cut the count to 8. A loop that trusted 1000 would
    // run far beyond the notes into other words.
    getPatch()[2094 + 45] = 1000; // a scale-note count far beyond 8
    setParamVal (130, 46, 3.0f);
    EXPECT_LE (word (2094 + 46), 12);
    for (int k = 1; k < 8; ++k)
        EXPECT_LE (getPitchBlock (1)->notes[k + 1], 12) << k;

    getPatch()[466 + 5] = 77; // an LFO tempo division beyond the table
    setParamVal (141, 0, 0.0f);
    // The stored word and the live member both carry 77, so the index is out of range whichever of
    // the two is read.
    getControllersBlock()->d.lfo1.tempoDivision = 77;
    controllers_set (nullptr, 1000, 0, 0.0f);
    EXPECT_LE (getControllersBlock()->d.lfo1.rate, 20.0f);
}
