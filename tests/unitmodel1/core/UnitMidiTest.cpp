/*
 * Runs the whole model through its two entry points, system exclusive messages and unit events,
 * and checks the replies, the grid, the patch and the flags that result. The helpers at the top
 * build messages and replies byte by byte, so the tests do not depend on the code under test for
 * the layout. Values travel as nibble pairs with the low half first, and longer messages end with
 * an XOR checksum and F7. The fixture collects the replies and puts the global state back, except
 * for a few sources and stores that single tests restore themselves.
 */
#include "UnitMidiModelFixture.h"

#include "unitmodel1/core/PatchSysex.h"
#include "unitmodel1/effects/cabinet.h"
#include "unitmodel1/effects/compressor.h"
#include "unitmodel1/effects/multitap.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace PROTOCOL1;

namespace
{
using Bytes = std::vector<uint8_t>;

/** A reply header of the default identifier and model 1, then the given bytes. */
Bytes reply (int function, std::initializer_list<int> rest)
{
    Bytes bytes { 0xF0, 0x7D, 0x00, 0x00, 0x01, static_cast<uint8_t> (function) };
    for (const int value : rest)
        bytes.push_back (static_cast<uint8_t> (value));
    return bytes;
}

/** The 12-byte text field of a reply followed by F7. */
void appendText (Bytes& bytes, const std::string& text)
{
    for (size_t i = 0; i < 12; ++i)
        bytes.push_back (i < text.size() ? static_cast<uint8_t> (text[i]) : 0);
    bytes.push_back (0xF7);
}

Bytes withText (Bytes bytes, const std::string& text)
{
    appendText (bytes, text);
    return bytes;
}

/** A message of the given size with nibble data from first on (one byte of data a pair), their XOR checksum
    and F7. */
Bytes dataMessage (int function, size_t size, size_t first, const std::vector<int>& data, int headerByte6 = 0)
{
    // The size must leave room for the data, two checksum bytes and F7 after the first data byte.
    // For the grid message, 96 values from byte 9 fill 192 bytes, the checksum takes bytes 201 and
    // 202, and F7 is byte 203, the last of 204.
    Bytes bytes (size, 0);
    bytes[0] = 0xF0;
    bytes[1] = 0x7D;
    bytes[4] = 1;
    bytes[5] = static_cast<uint8_t> (function);
    bytes[6] = static_cast<uint8_t> (headerByte6);
    int sum = 0;
    for (size_t i = 0; i < data.size(); ++i)
    {
        bytes[first + 2 * i] = static_cast<uint8_t> (data[i] & 15);
        bytes[first + 2 * i + 1] = static_cast<uint8_t> ((data[i] >> 4) & 15);
        // The checksum covers the joined values, not the single nibbles, and is then split into
        // nibbles like the data.
        sum ^= data[i];
    }
    bytes[first + 2 * data.size()] = static_cast<uint8_t> (sum & 15);
    bytes[first + 2 * data.size() + 1] = static_cast<uint8_t> ((sum >> 4) & 15);
    bytes[size - 1] = 0xF7;
    return bytes;
}

/** The grid message: 48 cells of (block ID, routing word) from the given cells, the rest empty. */
Bytes gridMessage (const std::vector<std::tuple<int, int, int>>& cells)
{
    // Cells count down the columns, four to a column: cell 5 is column 1, row 1. Two values for
    // each of 48 cells make 96.
    std::vector<int> data (96, 0);
    for (const auto& [cell, id, routing] : cells)
    {
        data[(size_t) (2 * cell)] = id;
        data[(size_t) (2 * cell + 1)] = routing;
    }
    return dataMessage (12, 204, 9, data);
}
} // namespace

TEST_F (UnitModel, AnswersRequestsWithTheUnitsReplyBytes)
{
    place (100, 4);
    struct Case
    {
        const char* name;
        Bytes request;
        std::vector<Bytes> expected;
    };
    // The cases run in order on one compressor, so the query in the second returns the value set
    // by the first. The last byte of a request chooses between setting, 1, and asking, 0. Block
    // 100 is 0x64 and appears in the replies as 4, 6; the modifier's parameter appears as 8, 12,
    // which is 8 + 12 * 16 = 200. An empty list means that no reply at all may be sent.
    const Case cases[] = {
        { "set a named value",
          message (2, { 100, COMP_KNEE, 2 }, { 1 }),
          { withText (reply (2, { 4, 6, 5, 0, 2, 0 }), "SOFTER") } },
        { "query leaves it",
          message (2, { 100, COMP_KNEE, 0 }, { 0 }),
          { withText (reply (2, { 4, 6, 5, 0, 2, 0 }), "SOFTER") } },
        { "numeric value: no text",
          message (2, { 100, COMP_THRESH, 0x9C }, { 1 }),
          { withText (reply (2, { 4, 6, 0, 0, 0xC, 9 }), "") } },
        { "the value is limited by the parameter's codec",
          message (2, { 100, COMP_KNEE, 9 }, { 1 }),
          { withText (reply (2, { 4, 6, 5, 0, 3, 0 }), "SOFTEST") } },
        { "a block that does not exist", message (2, { 99, 0, 1 }, { 1 }), {} },
        { "bypass answers nothing", message (2, { 100, 255, 1 }, { 1 }), {} },
        { "modifier query connects a slot at its defaults",
          message (7, { 100, COMP_MIXCTRL, modSource, 0 }, { 0 }),
          { withText (reply (7, { 4, 6, 8, 12, 0, 0, 0, 0 }), "NONE") } },
        { "modifier source set",
          message (7, { 100, COMP_MIXCTRL, modSource, 2 }, { 1 }),
          { withText (reply (7, { 4, 6, 8, 12, 0, 0, 2, 0 }), "LFO 1B") } },
        { "modifier of a block not placed", message (7, { 101, COMP_MIXCTRL, modSource, 2 }, { 1 }), {} },
        { "modifier setting out of range", message (7, { 100, COMP_MIXCTRL, 13, 2 }, { 1 }), {} },
        { "bank-sized dump builds nothing", message (3, {}, { 2, 0, 0 }), {} },
        { "version query answers nothing here", message (8, {}, { 0 }), {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Replies from the placement and from the previous case are dropped, so that only the
        // current request is compared.
        replies.clear();
        handle (c.request);
        EXPECT_EQ (replies, c.expected);
    }
}

TEST_F (UnitModel, PatchDumpRequestSendsTheImageOfTheStore)
{
    // Word 40 of the image lands in bytes 9 + 2 * 40 = 89 and 90, so 0x3A is sent as 0x0A and then
    // 0x03. The three bytes after the function number repeat those of the request.
    patchBuff[40] = 0x3A;
    handle (message (3, {}, { 1, 0x0C, 0x02 }));
    ASSERT_EQ (replies.size(), 1u);
    const auto& dump = replies[0];
    ASSERT_EQ (dump.size(), 2060u);
    EXPECT_EQ (Bytes (dump.begin(), dump.begin() + 9), (Bytes { 0xF0, 0x7D, 0, 0, 1, 4, 1, 0x0C, 0x02 }));
    EXPECT_EQ (dump[9 + 80], 0x0A);
    EXPECT_EQ (dump[9 + 81], 0x03);
}

TEST_F (UnitModel, AMessageForAnotherUnitOnlyClearsTheBusyFlag)
{
    const int knee = findEffect (100)->params[COMP_KNEE];
    auto foreign = message (2, { 100, COMP_KNEE, 2 }, { 1 });
    foreign[2] = 0x11;
    auto wrongModel = message (2, { 100, COMP_KNEE, 2 }, { 1 });
    wrongModel[4] = 3;
    // The last message is cut off after four bytes, so it has no function number. The busy flag
    // has to be cleared on these early exits too, or it would stay set after a message that the
    // model ignores.
    for (const auto& bytes : { foreign, wrongModel, Bytes { 0xF0, 0x7D, 0, 0 } })
    {
        midiBusyFlag = 1;
        handle (bytes);
        EXPECT_EQ (midiBusyFlag, 0);
    }
    EXPECT_TRUE (replies.empty());
    EXPECT_EQ (findEffect (100)->params[COMP_KNEE], knee);
}

TEST_F (UnitModel, ParameterSetFollowsOnThePanelAndBypasses)
{
    place (100, 9);
    // Placing a block changes the page, so it is set back to 0 to show that the parameter message
    // itself opens page 3.
    gui_page = 0;
    handle (message (2, { 100, COMP_THRESH, 7 }, { 1 }));
    EXPECT_EQ (position, 9);
    EXPECT_EQ (gui_page, 3);

    auto* compressor = findEffect (100);
    // Parameter 255 is not a real parameter but the bypass switch: 1 bypasses the block and 0
    // turns it on again.
    handle (message (2, { 100, 255, 1 }, { 1 }));
    EXPECT_EQ (compressor->bypassed, 1);
    handle (message (2, { 100, 255, 0 }, { 1 }));
    EXPECT_EQ (compressor->bypassed, 0);

    handle (message (2, { 141, 30, 97 }, { 1 }));
    EXPECT_EQ (ctrlinfo.tempo, 97) << "the controllers block";
    EXPECT_EQ (gui_page, 4);

    // A request ending in 0 only asks, so the value it carries must not be written.
    const int before = compressor->params[COMP_RATIO];
    handle (message (2, { 100, COMP_RATIO, before + 5 }, { 0 }));
    EXPECT_EQ (compressor->params[COMP_RATIO], before);
}

TEST_F (UnitModel, PlacementPlacesMovesEmptiesAndRefuses)
{
    place (106, 0);
    EXPECT_EQ (effects_grid[0], findEffect (106));
    EXPECT_EQ (patch.grid[0][0], 106);
    EXPECT_EQ (findEffect (106)->inputs[0], findEffect (139)) << "column 0 is fed from the input";
    EXPECT_EQ (gui_page, 2);
    EXPECT_EQ (position, 0);

    // A block can stand in one cell at a time, so placing it again is a move. Cell 44 is 4 * 11,
    // the top of the last column.
    place (106, 44);
    EXPECT_EQ (effects_grid[0], &nulleff) << "a block placed elsewhere leaves its old cell";
    EXPECT_EQ (effects_grid[44], findEffect (106));
    EXPECT_EQ (findEffect (140)->inputs[0], findEffect (106)) << "column 11 feeds the output";

    // Neither the fixed input, output and controller blocks nor numbers without a block that can
    // be placed may enter the grid.
    for (const int refused : { 140, 139, 141, 99, 169, 232 })
    {
        place (refused, 8);
        EXPECT_EQ (effects_grid[8], &nulleff) << refused;
    }
    place (100, 48);
    EXPECT_EQ (findEffect (100)->inUse, 0) << "no cell 48";

    place (200, 5);
    EXPECT_EQ (effects_grid[5]->type, 1) << "shunts are placed too";

    // Block number 0 empties the cell. The grid, the patch, the block's own mark and the output's
    // input all have to follow, or the output would still point at a block that is gone.
    place (0, 44);
    EXPECT_EQ (effects_grid[44], &nulleff);
    EXPECT_EQ (patch.grid[44][0], 0);
    EXPECT_EQ (findEffect (106)->inUse, 0);
    EXPECT_EQ (findEffect (140)->inputs[0], nullptr);
}

TEST_F (UnitModel, PlacementOverTheProcessingLimitIsRefusedWithAMessage)
{
    // Two amps (24 % each), two cabinets (9 %), two multiband compressors (8 %) and four graphic EQs (2 %): 90 %.
    int cell = 0;
    for (const int id : { 106, 107, 108, 109, 154, 155, 102, 103, 160, 161 })
        place (id, cell++);
    EXPECT_FLOAT_EQ (updateCpuLoad(), 90.0f);

    place (100, 20); // 4 %: 94
    EXPECT_EQ (effects_grid[20], findEffect (100));
    place (101, 21); // 98
    // The display is cleared just before the refused placement, so that any dark pixel comes from
    // that attempt.
    clearDisplay();
    place (104, 22); // parametric EQ 2 %: 100 > 99
    EXPECT_EQ (effects_grid[22], &nulleff);
    EXPECT_EQ (findEffect (104)->inUse, 0);
    EXPECT_GT (darkPixels(), 0) << "the message box is drawn";

    // The block being replaced no longer counts towards the limit: 98 - 4 + 2 = 96. Adding the new
    // block first would give 100 and refuse it.
    place (104, 21); // replacing the 4 % compressor: 96
    EXPECT_EQ (effects_grid[21], findEffect (104));
    EXPECT_EQ (findEffect (101)->inUse, 0);
}

TEST_F (UnitModel, GridMessageWritesTheGridAndKeepsTheBlockValues)
{
    auto* compressor = findEffect (100);
    place (100, 0);
    // The ratio is set to a value of its own, so that a reset to the default by the grid message
    // would show.
    compressor->set (compressor, COMP_RATIO, 28, 77.0f);
    place (106, 1);
    savePatch (-1);
    // The image is copied because the second savePatch writes into the same buffer.
    const std::vector<int32_t> imageBefore (patchBuff, patchBuff + patchImageWords);

    // Compressor 1 moves to column 1 row 0, fed from row 0 and 1; the amp stays in column 0 row 1.
    handle (gridMessage ({ { 5, 100, 3 }, { 1, 106, 0 }, { 0, 200, 0 } }));
    // Cell 5 has the routing word 3, bits 0 and 1, so it takes its inputs from rows 0 and 1 of the
    // column before: cells 0 and 1.
    EXPECT_EQ (effects_grid[4 + 1], compressor);
    EXPECT_EQ (effects_grid[1], findEffect (106));
    EXPECT_EQ (effects_grid[0]->id, 200);
    EXPECT_EQ (compressor->inputs[0], effects_grid[0]);
    EXPECT_EQ (compressor->inputs[1], findEffect (106));
    EXPECT_EQ (compressor->params[COMP_RATIO], 77) << "the block's values are not overwritten";
    EXPECT_EQ (patchEdited, 1);
    EXPECT_EQ (gui_page, 0);

    savePatch (-1);
    // Both images are searched from word 130 on, so the entry is found even where its place has
    // changed. The block number and the 17 words after it have to match.
    for (int w = 130; w < patchImageWords; ++w)
        if (patchBuff[w] == 100) // the compressor's entry keeps its values
        {
            EXPECT_TRUE (std::equal (patchBuff + w, patchBuff + w + 2 + 16,
                                     std::find (imageBefore.begin() + 130, imageBefore.end(), 100)));
            break;
        }
}

TEST_F (UnitModel, GridMessageWithABadChecksumOrSizeChangesNothing)
{
    place (100, 0);
    auto bad = gridMessage ({ { 5, 106, 1 } });
    // Flipping one bit of a data nibble leaves the checksum bytes as they were, so the two no
    // longer agree. The second message has its final F7 but is one byte short of 204. Both have to
    // be refused before any cell is written.
    bad[20] ^= 1;
    handle (bad);
    auto shortened = gridMessage ({ { 5, 106, 1 } });
    shortened.erase (shortened.begin() + 100);
    handle (shortened);
    EXPECT_EQ (effects_grid[0], findEffect (100));
    EXPECT_EQ (effects_grid[5], &nulleff);
    EXPECT_EQ (patchEdited, 0);
}

TEST_F (UnitModel, PatchReceiveTakesOnePresetAndRefusesBankSizedTypes)
{
    place (106, 3);
    savePatch (-1);
    // The dump of the current image has the layout of an incoming preset, so it can be sent back
    // after the cell has been emptied. Byte 6 is the type: 1 for one preset, 2 for a bank.
    const auto withAmp = midiDumpPatch (1, 0);
    place (0, 3);

    auto bank = withAmp;
    bank[6] = 2;
    handle (bank);
    EXPECT_EQ (effects_grid[3], &nulleff) << "bank-sized types are refused";

    handle (withAmp);
    EXPECT_EQ (effects_grid[3], findEffect (106));
    EXPECT_EQ (patchEdited, 1);
}

TEST_F (UnitModel, NameIsAtMostTwentyCharactersEndedByAZeroByte)
{
    // The field is filled with x first, so that characters left behind after the new name would be
    // seen. All 32 bytes are compared: 20 characters and 12 zeros.
    std::memset (patch.name, 'x', sizeof (patch.name));
    const std::string long30 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
    Bytes bytes { 0xF0, 0x7D, 0, 0, 1, 9 };
    bytes.insert (bytes.end(), long30.begin(), long30.end());
    bytes.push_back (0xF7);
    handle (bytes);
    EXPECT_EQ (std::string (patch.name, 32), std::string ("ABCDEFGHIJKLMNOPQRST") + std::string (12, '\0'));

    // A zero byte ends the name early, so the Z after it is not taken.
    handle (Bytes { 0xF0, 0x7D, 0, 0, 1, 9, 'H', 'I', 0, 'Z', 0xF7 });
    EXPECT_EQ (std::string (patch.name, 32), std::string ("HI") + std::string (30, '\0'));
}

TEST_F (UnitModel, UserCabinetIsStoredAndReloaded)
{
    struct Restore // the user cabinets are the unit's storage: put them back for the other tests
    {
        // Both copies are made when the object is created, so it has to stand before the first
        // write. Its destructor puts the data back on each way out of the test.
        std::vector<int32_t> store { userCabStore, userCabStore + cabUserSlots* cabUserSlotWords };
        std::vector<int32_t> responses { &ir_cab[0][0], &ir_cab[0][0] + cabTypeCount* cabIRLength };
        ~Restore()
        {
            std::copy (store.begin(), store.end(), userCabStore);
            std::copy (responses.begin(), responses.end(), &ir_cab[0][0]);
        }
    } restore;
    // Four bytes form a sample, lowest byte first, so a 0x40 in byte 3 gives 0x40000000.
    std::vector<int> data (4096, 0);
    data[0] = 0x00;
    data[3] = 0x40; // the first sample 0x40000000
    // The same data is accepted in two layouts that differ only in where it begins. Its 8192
    // nibbles, two checksum bytes and F7 end exactly at 36 + 8195 = 8231 and 9 + 8195 = 8204.
    for (const auto& [size, first] : { std::pair<size_t, size_t> { 8231, 36 }, { 8204, 9 } })
    {
        SCOPED_TRACE (size);
        std::fill (userCabStore, userCabStore + cabUserSlots * cabUserSlotWords, 0);
        handle (dataMessage (10, size, first, data, 3));
        EXPECT_EQ (userCabStore[2 * cabUserSlotWords + 3], 0x40) << "byte 6 = 3 is user slot 2";
        EXPECT_EQ (ir_cab[cabFactoryTypes + 2][0], 0x40000000);
    }

    auto bad = dataMessage (10, 8231, 36, data, 4);
    // Byte 40 lies inside the data, so the checksum no longer fits.
    bad[40] ^= 1;
    handle (bad);
    EXPECT_EQ (userCabStore[3 * cabUserSlotWords + 3], 0) << "a bad checksum stores nothing";
    handle (dataMessage (10, 8231, 36, data, 11));
    EXPECT_EQ (userCabStore[10 * cabUserSlotWords - 1], 0) << "slot 10 does not exist";

    // Slot byte 0: the user cabinet that cabinet 1 shows; a factory cabinet names no slot.
    std::fill (userCabStore, userCabStore + cabUserSlots * cabUserSlotWords, 0);
    cabinet1.header.set (&cabinet1, CABINET_TYPEL, 28, static_cast<float> (cabFactoryTypes + 5));
    handle (dataMessage (10, 8231, 36, data, 0));
    EXPECT_EQ (userCabStore[5 * cabUserSlotWords + 3], 0x40);
    // Type 3 is a factory cabinet. With slot byte 0 there is then no target, and nothing may be
    // stored in any slot.
    cabinet1.header.set (&cabinet1, CABINET_TYPEL, 28, 3.0f);
    std::fill (userCabStore, userCabStore + cabUserSlots * cabUserSlotWords, 0);
    handle (dataMessage (10, 8231, 36, data, 0));
    EXPECT_EQ (std::count (userCabStore, userCabStore + cabUserSlots * cabUserSlotWords, 0x40), 0);
}

TEST_F (UnitModel, ConnectOnlyMovesThePanelToAdjacentColumns)
{
    // Cells 2 and 6 lie in columns 0 and 1, so the panel moves to the first of them. Cells 2 and
    // 10 are two columns apart, and the panel stays where it was.
    handle (message (6, {}, { 2, 6, 1 }));
    EXPECT_EQ (gui_page, 2);
    EXPECT_EQ (position, 2);
    gui_page = 0;
    handle (message (6, {}, { 2, 10, 1 }));
    EXPECT_EQ (gui_page, 0);
}

TEST_F (UnitModel, RepeatedKeysAccelerate)
{
    // The variable is static so that the lambda can read it without a capture.
    static uint64_t now = 0;
    setUnitKeyTimer ([] { return now; });
    struct Step
    {
        int key;
        uint64_t at;
        int accel;
    };
    // The same key within a short time raises the step by one: gaps of 50,000,000 ticks give 1 and
    // then 2. Another key or a long gap starts again at 0.
    const Step steps[] = {
        { 7, 1000000000, 0 }, { 7, 1050000000, 1 }, { 7, 1100000000, 2 },
        { 8, 1110000000, 0 }, { 8, 1300000000, 0 }, // 190,000,000 ticks: too slow
        { 8, 1350000000, 1 },
    };
    for (const auto& s : steps)
    {
        now = s.at;
        message_isr (makeUnitEvent (eventKey, s.key));
        EXPECT_EQ (keyAccel, s.accel) << s.key << " at " << s.at;
    }
    // Thirty more quick repeats would go far beyond 20, where the step is limited. They arrive as
    // the second key event kind, which counts in the same way.
    for (int i = 0; i < 30; ++i)
    {
        now += 1000;
        message_isr (makeUnitEvent (eventKey2, 8));
    }
    EXPECT_EQ (keyAccel, 20);
}

TEST_F (UnitModel, EnterTapsTheRhythmDelaysTimesOnlyWhileItLearns)
{
    static uint64_t stamp = 0;
    // Each stamp is 600,000,000 later than the one before, so the taps are evenly spaced however
    // fast the test runs.
    setMultitapStampSource ([] { return stamp += 600000000; });
    learn = 0;
    numTaps = 0;
    updateTimes = 0;
    message_isr (makeUnitEvent (eventKey, 13));
    EXPECT_EQ (numTaps, 0) << "not learning: Enter takes no stamp";

    learn = 1;
    for (int tap = 0; tap < 3; ++tap)
        message_isr (makeUnitEvent (eventKey, 13));
    EXPECT_EQ (numTaps, 3);
    EXPECT_EQ (updateTimes, 1);

    // The fixture does not reset these or the stamp source, so the test does. The checks above do
    // not stop the test when they fail, so this part still runs.
    learn = 0;
    numTaps = 0;
    updateTimes = 0;
    setMultitapStampSource (nullptr);
}

TEST_F (UnitModel, KeysTapTempoToggleAndBypass)
{
    static uint64_t ticks = 0;
    // Tempo and key timing read the same variable, so half a second passes for both. Two taps 0.5
    // s apart give 60 / 0.5 = 120.
    setTempoTickSource ([] { return ticks; });
    setUnitKeyTimer ([] { return ticks; });
    ticks = 10 * tempoTicksPerSecond;
    message_isr (makeUnitEvent (eventKey, 61));
    ticks += tempoTicksPerSecond / 2;
    message_isr (makeUnitEvent (eventKey, 61));
    EXPECT_EQ (ctrlinfo.tempo, 120);

    message_isr (makeUnitEvent (eventKey, 66));
    EXPECT_EQ (config[153], 1);
    message_isr (makeUnitEvent (eventKey, 100));
    EXPECT_EQ (impulse, 1);
    message_isr (makeUnitEvent (eventKey, 13));
    EXPECT_EQ (enterTapped, 1);

    place (102, 6);
    // The bypass key acts on the block under the cursor, and the cursor is set by hand here. On an
    // empty cell the key must not mark the patch as edited.
    gridposition = 6;
    patchEdited = 0;
    message_isr (makeUnitEvent (eventKey, 98));
    EXPECT_EQ (findEffect (102)->bypassed, 1);
    EXPECT_EQ (patchEdited, 1);
    message_isr (makeUnitEvent (eventKey, 98));
    EXPECT_EQ (findEffect (102)->bypassed, 0);

    gridposition = 7; // an empty cell
    patchEdited = 0;
    message_isr (makeUnitEvent (eventKey, 98));
    EXPECT_EQ (patchEdited, 0);
}

TEST_F (UnitModel, PedalsFollowTheirType)
{
    // A full calibration range makes the reading 255 / 255 = 1. A continuous pedal then moves a
    // fifth of the remaining way with each event: 0.2, then 0.2 + 0.2 * 0.8 = 0.36.
    config[265] = 0;
    config[266] = 255;
    updatePedalCal();
    config[269] = 0; // pedal 1 continuous
    message_isr (makeUnitEvent (eventPedal1, 255));
    EXPECT_FLOAT_EQ (ctrlinfo.pedal1.raw, 1.0f);
    EXPECT_FLOAT_EQ (ctrlinfo.pedal1.value, 0.2f);
    message_isr (makeUnitEvent (eventPedal1, 255));
    EXPECT_FLOAT_EQ (ctrlinfo.pedal1.value, 0.36f);

    config[270] = 1; // pedal 2 momentary: toggles on release
    ctrlinfo.pedal2 = {};
    // The press alone does nothing; the value flips when the pedal comes up again. That needs a
    // press to be remembered, so the second low reading has no effect.
    message_isr (makeUnitEvent (eventPedal2, 200));
    EXPECT_FLOAT_EQ (ctrlinfo.pedal2.value, 0.0f);
    message_isr (makeUnitEvent (eventPedal2, 10));
    EXPECT_FLOAT_EQ (ctrlinfo.pedal2.value, 1.0f);
    EXPECT_EQ (ctrlinfo.pedal2.changed, 1);
    message_isr (makeUnitEvent (eventPedal2, 10));
    EXPECT_FLOAT_EQ (ctrlinfo.pedal2.value, 1.0f) << "a release without a press changes nothing";

    config[270] = 2; // latching
    ctrlinfo.pedal2 = {};
    // In this mode the value follows the pedal directly: 1 while it is down and 0 once it is up.
    message_isr (makeUnitEvent (eventPedal2, 200));
    EXPECT_FLOAT_EQ (ctrlinfo.pedal2.value, 1.0f);
    EXPECT_EQ (ctrlinfo.pedal2.changed, 1);
    message_isr (makeUnitEvent (eventPedal2, 0));
    EXPECT_FLOAT_EQ (ctrlinfo.pedal2.value, 0.0f);
}

TEST_F (UnitModel, MidiBytesCountClocksAndTouchNoPedal)
{
    const auto pedal = ctrlinfo.pedal1.value;
    // F8 is the MIDI timing clock and is counted. The 90 between them is a note-on status byte and
    // must not add to the count, which is why it ends at 2.
    message_isr (makeUnitEvent (eventMidiByte, 0xF8));
    message_isr (makeUnitEvent (eventMidiByte, 0x90));
    message_isr (makeUnitEvent (eventMidiByte, 0xF8));
    EXPECT_EQ (midiCount, 2);
    EXPECT_EQ (midiLED, 1);
    EXPECT_EQ (ctrlinfo.pedal1.value, pedal);

    // One event kind serves two flags: the value 1 sets the MIDI flag and 0 sets the other one.
    message_isr (makeUnitEvent (eventReady, 1));
    EXPECT_EQ (midiRdyFlag, 1);
    message_isr (makeUnitEvent (eventReady, 0));
    EXPECT_EQ (microRdyFlag, 1);
    message_isr (makeUnitEvent (6, 13));
    EXPECT_EQ (enterTapped, 0) << "kinds above 5 are ignored";
}
