/*
 * Checks how incoming values become raw words, usable numbers and display text, from single codecs
 * up to dispatch by table row. An action code says how a value is read: 0 re-applies the raw word,
 * 7 and 8 step up and down, 23 takes a real value, 24 a position from 0 to 1 and 28 a raw value,
 * while 21 sets only some kinds. setParam and setMember pick the conversion from a row and find
 * its target by word offset. Value texts and the tempo live in globals, so later checks see what
 * earlier ones left there.
 */
#include "ModelFixture.h"

#include "unitmodel1/core/Controllers.h"
#include "unitmodel1/core/ValueConversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

using namespace PROTOCOL1;

namespace
{
// Rows sit back to back in one flat buffer, so a row starts index widths in.
const char* textOf (int index)
{
    return valueStr + valueStrWidth * index;
}

/** A block record with a raw array and two members, as a type would lay it out. */
struct TestRecord
{
    // Stays first: setParam and setMember get the record's address, yet also reach header fields
    // such as level and mix.
    BLOCK header;
    float real;
    int32_t whole;
};

// Table rows give a member's place in 4-byte words, hence the division.
constexpr int32_t realWord = static_cast<int32_t> (offsetof (TestRecord, real) / 4);
constexpr int32_t wholeWord = static_cast<int32_t> (offsetof (TestRecord, whole) / 4);
} // namespace

// Raw values run from 0 to 254, so one half lands exactly on 127. Scaling comes before clamping:
// 1.2 gives 304.8 and ends at 254, -0.1 gives -25.4, becomes -25 and ends at 0.
TEST (FirstGenCodecs, LinearEightBit)
{
    struct Case
    {
        const char* name;
        int32_t rawBefore;
        int action;
        float value;
        int32_t raw;
        float out;
    };
    const Case cases[] = {
        { "half", 0, 23, 0.5f, 127, 0.5f },
        { "full scale is exact", 0, 23, 1.0f, 254, 1.0f },
        { "above the range", 0, 23, 1.2f, 254, 1.0f },
        { "below the range truncates toward zero, then clamps", 100, 23, -0.1f, 0, 0.0f },
        { "raw set above 254", 0, 28, 300.0f, 254, 1.0f },
        { "step down at 0", 0, 8, 0.0f, 0, 0.0f },
        { "step up at 254", 254, 7, 0.0f, 254, 1.0f },
        { "step up", 10, 7, 0.0f, 11, static_cast<float> (11 * 0.003937007874015748) },
        { "re-apply keeps raw", 127, 0, 0.9f, 127, 0.5f },
        { "action 21 is no set for reals", 127, 21, 3.0f, 127, 0.5f },
        { "NaN clamps to the minimum", 100, 23, std::numeric_limits<float>::quiet_NaN(), 0, 0.0f },
    };
    for (const auto& c : cases)
    {
        int32_t raw = c.rawBefore;
        float out = -1.0f;
        setParamFloat (&raw, &out, c.action, c.value, 0.0f, 1.0f);
        EXPECT_EQ (raw, c.raw) << c.name;
        // The output is the quantised raw value converted back, not the value passed in:
        // re-applying 127 gives 0.5 although 0.9 was passed.
        EXPECT_EQ (out, c.out) << c.name;
    }
}

// Equal raw steps multiply the rate by equal ratios. From 0.05 to 20 is a factor of 400, so raw
// 127, half way, gives 0.05 * sqrt (400) = 1.
TEST (FirstGenCodecs, LogarithmicEightBitLfoRate)
{
    int32_t raw = 0;
    float out = 0;
    setParamLog (&raw, &out, 28, 0, 0.05f, 20.0f);
    EXPECT_FLOAT_EQ (out, 0.05f);
    setParamLog (&raw, &out, 28, 254, 0.05f, 20.0f);
    EXPECT_FLOAT_EQ (out, 20.0f);
    setParamLog (&raw, &out, 28, 127, 0.05f, 20.0f);
    EXPECT_FLOAT_EQ (out, 1.0f);
    raw = 0;
    setParamLog (&raw, &out, 23, 1.0f, 0.05f, 20.0f);
    EXPECT_EQ (raw, 127);
}

// raw[0] is the high byte and raw[1] the low one. Full scale is 65534, hence 255 and 254: 255 *
// 256 + 254 = 65534.
TEST (FirstGenCodecs, SixteenBitOverTwoWords)
{
    int32_t raw[2] = { 0, 0 };
    float out = 0;
    setParamDouble (raw, &out, 23, 8.0f, 0.001f, 8.0f, 0.001f);
    EXPECT_EQ (raw[0], 255);
    EXPECT_EQ (raw[1], 254);
    EXPECT_FLOAT_EQ (out, 8.0f);

    // one step up from 0.5 s: the current value rounded to the millisecond plus 1 ms, quantised to 1/65534 of the range
    setParamDouble (raw, &out, 23, 0.5f, 0.001f, 8.0f, 0.001f);
    const int before = raw[0] * 256 + raw[1];
    setParamDouble (raw, &out, 7, 0, 0.001f, 8.0f, 0.001f);
    const int after = raw[0] * 256 + raw[1];
    // 0.5 / 7.999 * 65534 is about 4096.4, which rounds to 4096. The start at 0.5 s lies near
    // 4088, so a millisecond spans about eight raw counts.
    const int expected = static_cast<int> ((0.501f - 0.001f) / (8.0f - 0.001f) * 65534.0 + 0.5);
    EXPECT_EQ (after, expected);
    EXPECT_GT (after, before);
    EXPECT_NEAR (out, 0.501f, 8.0f / 65534.0f);

    // bytes from outside are read modulo 256
    int32_t wide[2] = { 0x1FF, 0x100 };
    setParamDouble (wide, &out, 0, 0, 0.0f, 65534.0f, 1.0f);
    EXPECT_EQ (wide[0], 255);
    EXPECT_EQ (wide[1], 0);
}

// Over the range 0 to 3, the wrapping kinds go from 3 up to 0 and from 0 down to 3, while
// setParamInt stops at the limit: 9 becomes 3.
TEST (FirstGenCodecs, IntegerKinds)
{
    struct Case
    {
        const char* name;
        void (*codec) (int32_t*, int32_t*, int, int, int, int);
        int32_t before;
        int action;
        int value;
        int32_t expected;
    };
    const Case cases[] = {
        { "wrap up from max", setParamIntWrap, 3, 7, 0, 0 }, { "wrap down from min", setParamIntWrap, 0, 8, 0, 3 },
        { "wrap takes 21", setParamIntWrap, 0, 21, 2, 2 },   { "int clamps", setParamInt, 0, 23, 9, 3 },
        { "int takes 21", setParamInt, 0, 21, 2, 2 },        { "int re-apply clamps", setParamInt, 7, 0, 0, 3 },
        { "XL steps by one", setParamIntXL, 1, 7, 0, 2 },
    };
    for (const auto& c : cases)
    {
        int32_t raw = c.before, out = -1;
        c.codec (&raw, &out, c.action, c.value, 0, 3);
        EXPECT_EQ (raw, c.expected) << c.name;
        EXPECT_EQ (out, c.expected) << c.name;
    }

    int32_t raw = 0, out = 0;
    setParamBool (&raw, &out, 21, 1);
    EXPECT_EQ (raw, 0) << "bool ignores 21";
    setParamBool (&raw, &out, 28, 5);
    EXPECT_EQ (raw, 1);

    int32_t member = 1;
    setMemberInt (&member, 21, 0, 0, 1);
    EXPECT_EQ (member, 1) << "member int ignores 21";
    setMemberIntWrap (&member, 7, 0, 0, 1);
    EXPECT_EQ (member, 0);
}

// The last argument is the bit number. Clearing bit 2 of 0x0F gives 0x0B, and the other bits of
// the word have to survive each write.
TEST (FirstGenCodecs, BitOfAPackedWord)
{
    int32_t word = 0x0F, out = -1;
    setParamBit (&word, &out, 0, 0, 2);
    EXPECT_EQ (word, 0x0F) << "action 0 only reports";
    EXPECT_EQ (out, 1);
    setParamBit (&word, &out, 8, 0, 2);
    EXPECT_EQ (word, 0x0B);
    EXPECT_EQ (out, 0);
    setParamBit (&word, &out, 23, 1, 31);
    EXPECT_EQ (static_cast<uint32_t> (word), 0x8000000Bu);
    setParamBit (&word, &out, 28, 3, 4); // only the one bit is written
    EXPECT_EQ (static_cast<uint32_t> (word), 0x8000001Bu);
    // Shifting a 32-bit word by 40 is undefined in C++, so this number has to be turned away
    // before a mask is built from it.
    setParamBit (&word, &out, 7, 0, 40); // no such bit
    EXPECT_EQ (static_cast<uint32_t> (word), 0x8000001Bu);
}

// Action 24 scales a position over the range, so 0.5 of 0 to 0.5 is 0.25. Action 23 takes the
// member's own unit and clamps, so 2 becomes 0.5.
TEST (FirstGenCodecs, MembersTakeRealOrPosition)
{
    float member = 0;
    setMemberFloat (&member, 24, 0.5f, 0.0f, 0.5f);
    EXPECT_FLOAT_EQ (member, 0.25f);
    setMemberFloat (&member, 23, 2.0f, 0.0f, 0.5f);
    EXPECT_FLOAT_EQ (member, 0.5f);
    setMemberFloat (&member, 7, 0.0f, 0.0f, 0.5f);
    EXPECT_FLOAT_EQ (member, 0.5f) << "other actions keep the member";
    setMemberLog (&member, 24, 0.5f, 0.05f, 20.0f);
    EXPECT_FLOAT_EQ (member, 1.0f);
}

TEST (FirstGenMixer, LevelBalanceAndMix)
{
    int32_t raw[8] = {};
    BLOCK block = makeBlockHeader ("TST", 2, 100);
    block.params = raw;

    setLevel (&block, 1, 23, 0.0f);
    EXPECT_EQ (raw[1], 200);
    EXPECT_NEAR (block.level, 0.0f, 1e-5f);
    EXPECT_NEAR (block.gain, 1.0f, 1e-5f);
    setLevel (&block, 1, 23, 13.5f);
    EXPECT_EQ (raw[1], 254);
    setLevel (&block, 1, 23, -60.0f);
    EXPECT_EQ (raw[1], 0);
    EXPECT_FLOAT_EQ (block.level, -50.0f);
    EXPECT_FLOAT_EQ (block.gain, powf (10.0f, -2.5f));
    setLevel (&block, 1, 7, 0.0f);
    EXPECT_NEAR (block.level, -49.75f, 1e-5f) << "one step is 0.25 dB";

    setBal (&block, 2, 23, 0.0f);
    EXPECT_EQ (raw[2], 127);
    EXPECT_NEAR (block.balance, 0.0f, 1e-6f);
    setBal (&block, 2, 28, 254.0f);
    EXPECT_FLOAT_EQ (block.balance, 1.0f);

    EXPECT_EQ (block.level, -49.75f);
    setMix (&block, 0, 23, 0.5f);
    EXPECT_EQ (raw[0], 127);
    EXPECT_FLOAT_EQ (block.mix, 0.5f);

    setLevelCtrl (&block, 1.0f);
    EXPECT_FLOAT_EQ (block.level, 13.5f);
    setPanCtrl (&block, -1.0f);
    EXPECT_FLOAT_EQ (block.balance, -1.0f);
    // The switch point belongs to the bypassed side: 0.5 bypasses, 0.51 does not.
    setBypCtrl (&block, 0.5f);
    EXPECT_EQ (block.bypassed, 1);
    setBypCtrl (&block, 0.51f);
    EXPECT_EQ (block.bypassed, 0);

    BLOCK noArray = makeBlockHeader ("SND", 23, 142);
    setLevel (&noArray, 0, 23, 0.0f); // a block without a raw array is left alone
    EXPECT_EQ (noArray.level, 0.0f);
}

// The parameter index doubles as the text row. setBypassMode3 clamps 9 to its last mode, 4.
TEST (FirstGenMixer, EnumeratedParametersWriteTheirText)
{
    int32_t raw[12] = {};
    BLOCK block = makeBlockHeader ("TST", 2, 100);
    block.params = raw;
    setBypassMode (&block, 3, 23, 2);
    EXPECT_EQ (block.bypassMode, 2);
    EXPECT_STREQ (textOf (3), "MUTE OUT");
    setBypassMode2 (&block, 3, 28, 1);
    EXPECT_STREQ (textOf (3), "MUTE");
    setBypassMode3 (&block, 3, 23, 9);
    EXPECT_EQ (block.bypassMode, 4);
    EXPECT_STREQ (textOf (3), "MUTE IN");
    setGlobalMix (&block, 4, 23, 1);
    EXPECT_EQ (block.globalMix, 1);
    EXPECT_STREQ (textOf (4), "ON");
}

// The row number selects the raw word, the row's first field the member. The type sits above the
// low four bits of the second field: 0x10 | 0x205 = 0x215, whose bits 4 to 7 still read 1.
TEST (FirstGenSetParam, DispatchesByTheRowsType)
{
    int32_t raw[12] = {};
    TestRecord record {};
    record.header = makeBlockHeader ("TST", 2, 100);
    record.header.params = raw;
    const PARAMINFO table[] = {
        { wholeWord, 1 << 4 | 0x205, 0, 5, 1 }, // integer; display bits must not matter
        { realWord, 2 << 4, 0, 10, 1 },         // linear
        { realWord, 3 << 4, 0.05f, 20, 1 },     // logarithmic
        { 0, 6 << 4, 0, 0, 1 },                 // level
        { 0, 9 << 4, 0, 0, 1 },                 // bypass state
        { 0, 8 << 4, 0, 0, 1 },                 // bypass mode
        { realWord, 0, 0, 1, 1 },               // handled by the setter itself
        { realWord, 12 << 4, 0, 1, 1 },         // nothing
    };

    setParam (&record, 0, table, 23, 7.0f);
    EXPECT_EQ (raw[0], 5);
    EXPECT_EQ (record.whole, 5);
    setParam (&record, 1, table, 23, 5.0f);
    EXPECT_EQ (raw[1], 127);
    EXPECT_FLOAT_EQ (record.real, 5.0f);
    setParam (&record, 2, table, 23, 1.0f);
    EXPECT_EQ (raw[2], 127);
    EXPECT_FLOAT_EQ (record.real, 1.0f);
    setParam (&record, 3, table, 23, 0.0f);
    EXPECT_EQ (raw[3], 200);

    raw[4] = 0;
    setParam (&record, 4, table, 21, 1.0f);
    EXPECT_EQ (raw[4], 0) << "bypass state keeps its value on 21";
    setParam (&record, 5, table, 21, 1.0f);
    EXPECT_EQ (raw[5], 1) << "bypass mode takes 21";

    record.real = 0.25f;
    raw[6] = 99;
    setParam (&record, 6, table, 23, 1.0f);
    setParam (&record, 7, table, 23, 1.0f);
    EXPECT_EQ (raw[6], 99);
    EXPECT_EQ (record.real, 0.25f);
}

// Member numbers start at 200, so 203 is row 3, where 0.25 of the range 0 to 2 gives 0.5. Rows 4
// and 5 treat the value as a position even under actions 7 and 23: 1.5 clamps to a mix of 1, and 0
// is the bottom of the level range, -50 dB.
TEST (FirstGenSetParam, MembersByTheRowsType)
{
    TestRecord record {};
    record.header = makeBlockHeader ("TST", 2, 100);
    record.real = 0.3f;
    const MEMBERINFO table[] = {
        { realWord, 0, 0, 1 }, { realWord, 1, 0, 1 }, { realWord, 4, 0, 1 },
        { realWord, 2, 0, 2 }, { 0, 5, 0, 1 },        { 0, 6, 0, 1 },
    };
    for (int index : { 200, 201, 202 })
    {
        setMember (&record, index, table, 24, 0.9f);
        EXPECT_EQ (record.real, 0.3f) << index;
    }
    setMember (&record, 203, table, 24, 0.25f);
    EXPECT_FLOAT_EQ (record.real, 0.5f);
    setMember (&record, 204, table, 7, 1.5f);
    EXPECT_FLOAT_EQ (record.header.mix, 1.0f);
    setMember (&record, 205, table, 23, 0.0f);
    EXPECT_FLOAT_EQ (record.header.level, -50.0f);
    setMember (&record, 199, table, 24, 1.0f); // below the member range: nothing
    EXPECT_FLOAT_EQ (record.real, 0.5f);
}

// Division 6 is one beat, 60 / 120 = 0.5 s, and the rate is the reciprocal, 2 Hz. A time of 0
// therefore turns into an infinite rate, which users of calcRate have to expect.
TEST (FirstGenTempo, DivisionsAtTheControllersTempo)
{
    ctrlinfo.tempo = 120;
    EXPECT_EQ (calcTempo (6), 0.5f);
    EXPECT_FLOAT_EQ (calcRate (6), 2.0f);
    EXPECT_EQ (calcTempo (0), 0.0f);
    EXPECT_TRUE (std::isinf (calcRate (0)));
    EXPECT_FLOAT_EQ (calcTempo (14), 4.0f); // "2": eight beats
    EXPECT_EQ (calcTempo (30), 0.0f) << "no division 30";
    EXPECT_EQ (calcTempo (-1), 0.0f);
    ctrlinfo.tempo = 0;
    EXPECT_EQ (calcTempo (6), 0.0f) << "no tempo, no division by zero";
    EXPECT_TRUE (std::isinf (calcRate (6)));
    // The tempo is global, so it is put back for tests that run later.
    ctrlinfo.tempo = 120;
}

// A row holds 13 characters and a terminator. Row 6 staying empty shows that the long text did not
// spill into its neighbour.
TEST (FirstGenValueText, RowsAreBoundedAndTerminated)
{
    std::memset (valueStr, 0, sizeof (valueStr));
    setValueText (5, "A TEXT FAR TOO LONG FOR A ROW");
    EXPECT_EQ (std::strlen (textOf (5)), 13u);
    setValueText (128, "X");
    setValueText (-1, "X");
    EXPECT_EQ (textOf (6)[0], 0);
    EXPECT_EQ (valueStr[sizeof (valueStr) - 1], 0);
}
