/*
 * Tests saving the patch to patchBuff and recalling it. The image holds the format code in word 0,
 * the name from word 2, two words per grid cell from word 34 and, from word 130, entries of ID,
 * count and values closed by a zero word. The tests either save a built patch and read the image,
 * or write an image by hand and recall it, which covers damaged entries and older format codes.
 * recallPatch takes its input from patchBuff, so the image has to be in place before the call.
 */
#include "PatchModelFixture.h"

using namespace PROTOCOL1;

namespace
{
/** A full preset: a 32-character name with bytes above 127, a routed grid with a shunt, 17 modifiers and values. */
void buildRichPatch()
{
    char name[33] = "Thirty-two characters, all used!";
    name[5] = static_cast<char> (0xE9);
    name[31] = static_cast<char> (0xFF);
    std::memcpy (patch.name, name, 32);
    PatchModel::place (0, 106, 1);  // amp 1
    PatchModel::place (4, 108, 1);  // cabinet 1, from row 0
    PatchModel::place (5, 200, 1);  // a shunt, from row 0
    PatchModel::place (8, 112, 3);  // delay 1, from rows 0 and 1
    PatchModel::place (44, 110, 0); // reverb 1, fed by nothing
    refreshRoutes();
    // Word 0 stays between 1 and 17, so no slot counts as empty; the other words are cut to a
    // byte.
    for (int s = 0; s < modifierSlots; ++s)
        for (int k = 0; k < modifierSettings; ++k)
            patch.modifiers[s][k] = k == 0 ? 1 + s % 17 : (s * 13 + k) & 0xFF;
    auto* amp = findEffect (106);
    for (int p = 0; p < amp->numParams; ++p)
        amp->params[p] = (200 + p) & 0xFF;
    findEffect (141)->params[30] = 97;
}
} // namespace

TEST_F (PatchModel, SaveWritesHeaderNameGridAndEntriesInPoolOrder)
{
    buildRichPatch();
    EXPECT_TRUE (savePatch (3));
    EXPECT_EQ (patchBuff[0], 0x34);
    EXPECT_EQ (patchBuff[1], 0);
    // 0xE9 is 233, which reads as 233 - 256 = -23 in a signed byte.
    EXPECT_EQ (patchBuff[2 + 5], -23) << "name bytes are sign-extended";
    EXPECT_EQ (patchBuff[34], 106);
    EXPECT_EQ (patchBuff[34 + 2 * 8 + 1], 3);

    std::vector<int> order;
    int w = patchImageEntriesFirstWord;
    while (patchBuff[w] != 0)
    {
        order.push_back (patchBuff[w]);
        w += 2 + patchBuff[w + 1];
    }
    // Modifier entries come first, with slot + 1 as ID. Delay 112 precedes reverb 110 because
    // blocks follow the pool and not their IDs, shunt 200 has no entry, and 139 to 141 are written
    // without being placed.
    const std::vector<int> expected = { 1,  2,  3,  4,  5,  6,   7,   8,   9,   10,  11,  12,
                                        13, 14, 15, 16, 17, 106, 108, 112, 110, 139, 140, 141 };
    EXPECT_EQ (order, expected);
}

TEST_F (PatchModel, RecallRebuildsNameGridRoutesModifiersAndValues)
{
    buildRichPatch();
    savePatch (0);
    const PATCH saved = patch;
    // SetUp clears patchBuff, so the image is kept aside and copied back before the recall.
    const std::vector<int32_t> image (std::begin (patchBuff), std::end (patchBuff));
    PatchModel::TearDown();
    PatchModel::SetUp(); // a fresh model
    std::copy (image.begin(), image.end(), patchBuff);

    recallPatch (-1);
    EXPECT_EQ (std::memcmp (patch.name, saved.name, 32), 0);
    EXPECT_EQ (std::memcmp (patch.grid, saved.grid, sizeof (patch.grid)), 0);
    EXPECT_EQ (std::memcmp (patch.modifiers, saved.modifiers, sizeof (patch.modifiers)), 0);
    EXPECT_EQ (effects_grid[0], findEffect (106));
    // Routing word 3 has bits 0 and 1 set, which select cells 4 and 5, rows 0 and 1 of the column
    // before.
    EXPECT_EQ (findEffect (112)->inputs[0], findEffect (108));
    EXPECT_EQ (findEffect (112)->inputs[1], findEffect (200));
    EXPECT_EQ (findEffect (106)->params[5], 205);
    EXPECT_EQ (findEffect (141)->params[30], 97);
    EXPECT_EQ (findEffect (140)->inputs[0], findEffect (110));
}

TEST_F (PatchModel, RecallLeavesUnplacedBlocksAtDefaultsAndPresetNumberAlone)
{
    auto* chorus = findEffect (116);
    chorus->params[2] = 99;
    config[configPresetWord] = 17;
    patchEdited = 1;
    // The chorus is not in the grid, so the image has no entry for it and its 99 is lost on
    // recall.
    savePatch (-1);
    EXPECT_EQ (patchEdited, 1) << "a negative slot keeps the edited flag";
    recallPatch (-1);
    EXPECT_EQ (chorus->params[2], FakeBlocks::defaultOf (2));
    EXPECT_EQ (config[configPresetWord], 17);
    EXPECT_EQ (patchEdited, 1);

    recallPatch (300);
    EXPECT_EQ (config[configPresetWord], 300);
    EXPECT_EQ (config[configPresetHighWord], 1);
    EXPECT_EQ (patchEdited, 0);
}

TEST_F (PatchModel, RecallOutsideItsRangeDoesNothing)
{
    patch.name[0] = 'X';
    patchBuff[0] = 0x34;
    // The image is readable and holds an empty name, so a recall that went ahead would wipe the X.
    for (int n : { -2, 384 })
    {
        recallPatch (n);
        EXPECT_EQ (patch.name[0], 'X') << n;
    }
}

TEST_F (PatchModel, UnreadableFormatRecallsAnEmptyPatch)
{
    PatchModel::place (0, 106, 1);
    savePatch (0);
    patchBuff[0] = 0x36;
    patchBuff[2] = 'A';
    recallPatch (-1);
    EXPECT_EQ (patch.name[0], 0);
    EXPECT_EQ (effects_grid[0], &nulleff);
    EXPECT_EQ (patch.grid[0][0], 0);
    EXPECT_EQ (patch.format, 0x34);
    EXPECT_EQ (findEffect (106)->inUse, 0);
}

TEST_F (PatchModel, EntriesThatEndTheWalkOrClaimTooMuchAreBounded)
{
    const std::tuple<const char*, std::vector<int32_t>, int> cases[] = {
        // name, entries from word 130, expected amp parameter 0 afterwards
        { "amp entry read", { 106, 2, 77, 78 }, 77 },
        { "unknown ID ends the walk", { 99, 1, 5, 106, 1, 77 }, FakeBlocks::defaultOf (0) },
        { "modifier after a block is a block ID", { 106, 1, 77, 3, 13 }, 77 },
        { "count past the image end", { 106, 5000, 77 }, 77 },
        { "negative count copies nothing", { 106, -4, 77 }, FakeBlocks::defaultOf (0) },
    };
    for (const auto& [name, entries, expected] : cases)
    {
        SCOPED_TRACE (name);
        // Without this reset the 77 from the first case would still be there in the second, which
        // expects the default 3.
        updateEffect (findEffect (106), 23); // a placed block without an entry keeps what it held
        std::fill (std::begin (patchBuff), std::end (patchBuff), 0);
        patchBuff[0] = 0x34;
        patchBuff[34] = 106; // amp in cell 0
        // The first value sits at word 132, so an image of 1024 words holds at most 892 of the
        // 5000 values claimed in one case.
        std::copy (entries.begin(), entries.end(), patchBuff + patchImageEntriesFirstWord);
        recallPatch (-1);
        EXPECT_EQ (findEffect (106)->params[0], expected);
    }
}

TEST_F (PatchModel, AnEntryAtTheVeryEndOfTheImageIsNotReadPastIt)
{
    std::fill (std::begin (patchBuff), std::end (patchBuff), 0);
    patchBuff[0] = 0x34;
    patchBuff[130] = 1;
    // 130 + 2 + 890 = 1022, so the next entry has its ID and count in the last two words.
    patchBuff[131] = 890; // skips to word 1022
    patchBuff[1022] = 2;
    patchBuff[1023] = 13; // a modifier entry whose settings would lie past the image
    recallPatch (-1);
    for (int k = 0; k < modifierSettings; ++k)
        EXPECT_EQ (patch.modifiers[1][k], 0);
}

TEST_F (PatchModel, AFullPatchNeverOverrunsTheImage)
{
    // two multi-delays, two pitch blocks, two quad choruses, the vocoder ... far more than 1024 words
    const int ids[] = { 114, 115, 130, 153, 156, 157, 146, 158, 159, 112, 113, 106, 107, 154, 155 };
    int cell = 0;
    for (int id : ids)
        PatchModel::place (cell++, id, 1);
    for (int s = 0; s < modifierSlots; ++s)
        patch.modifiers[s][0] = 1;
    EXPECT_FALSE (savePatch (0));
    EXPECT_EQ (patchBuff[patchImageWords - 1], 0) << "the entries always end with a zero word";

    // Follows the counts as a reader would; a cut entry with a wrong count would carry w past the
    // image.
    int w = patchImageEntriesFirstWord;
    while (w < patchImageWords && patchBuff[w] != 0)
        w += 2 + patchBuff[w + 1];
    EXPECT_LT (w, patchImageWords);

    recallPatch (-1);
    EXPECT_EQ (effects_grid[0], findEffect (114)) << "the grid survives whatever entries were left out";
}

TEST_F (PatchModel, FormatUpgradesByCode)
{
    // the cabinet map runs for code 48 only; the rotary step only for 52 and older on firmware above 8
    const std::tuple<int32_t, int, int, bool> cases[] = {
        // code, firmware, expected cabinet type after old 7, rotary step run
        { 48, 8, 12, false }, { 49, 8, 7, false }, { 52, 9, 7, true }, { 53, 9, 7, false }, { 52, 8, 7, false },
    };
    for (const auto& [code, firmware, cabinetType, rotaryStep] : cases)
    {
        SCOPED_TRACE (code);
        gQOR_FX_FIRMWARE_VERSION_MAJOR = firmware;
        std::fill (std::begin (patchBuff), std::end (patchBuff), 0);
        patchBuff[0] = code;
        patchBuff[34 + 0] = 108;
        // Three raw values, 7, 0 and 22. For code 48 the first becomes 12 and the third 7; the
        // later codes keep them.
        const std::vector<int32_t> entry = { 108, 3, 7, 0, 22 };
        std::copy (entry.begin(), entry.end(), patchBuff + patchImageEntriesFirstWord);
        // Drops the calls of the case before, which could otherwise pass for a rotary step.
        FakeBlocks::calls.clear();
        recallPatch (-1);
        EXPECT_EQ (findEffect (108)->params[0], cabinetType);
        EXPECT_EQ (findEffect (108)->params[2], code == 48 ? 7 : 22) << "old 22 becomes 7";
        const bool rotaryTouched =
            std::any_of (FakeBlocks::calls.begin(), FakeBlocks::calls.end(),
                         [] (auto& c) { return c.id == 120 && c.parameter == 10 && c.value == 0.5f; });
        EXPECT_EQ (rotaryTouched, rotaryStep);
        // 0x34 is 52 and 0x35 is 53, so firmware 8 leaves code 52 and firmware 9 leaves 53,
        // whatever code came in.
        EXPECT_EQ (patch.format, firmware > 8 ? 0x35 : 0x34);
    }
}

TEST_F (PatchModel, BlockTypeStepsOfOldLayoutsRunInOrder)
{
    // Static, so the hook can reach it without a capture.
    static std::string steps;
    steps.clear();
    modelHooks.upgradeBlocks = [] (char step) { steps += step; };
    const std::tuple<int32_t, int, const char*> cases[] = {
        { 48, 8, "ABC" }, { 49, 9, "ABCD" }, { 50, 8, "BC" }, { 51, 8, "C" }, { 52, 9, "D" }, { 53, 9, "" },
    };
    // Step A runs up to code 49, B up to 50 and C up to 51; D needs code 52 or older and firmware
    // above 8.
    for (const auto& [code, firmware, expected] : cases)
    {
        steps.clear();
        gQOR_FX_FIRMWARE_VERSION_MAJOR = firmware;
        std::fill (std::begin (patchBuff), std::end (patchBuff), 0);
        patchBuff[0] = code;
        recallPatch (-1);
        EXPECT_EQ (steps, expected) << code;
    }
}

TEST_F (PatchModel, GridCellsWithUnknownDuplicateOrFixedBlocksBecomeEmpty)
{
    std::fill (std::begin (patchBuff), std::end (patchBuff), 0);
    patchBuff[0] = 0x34;
    const int ids[] = { 99, 141, 106, 106, 140 };
    // 99 is unknown, 140 and 141 are fixed blocks, and the second 106 repeats cell 2, so cell 2
    // alone survives.
    for (int cell = 0; cell < 5; ++cell)
        patchBuff[34 + 2 * cell] = ids[cell];
    recallPatch (-1);
    const int expected[] = { 0, 0, 106, 0, 0 };
    for (int cell = 0; cell < 5; ++cell)
        EXPECT_EQ (patch.grid[cell][0], expected[cell]) << cell;
    EXPECT_EQ (effects_grid[2], findEffect (106));
    EXPECT_EQ (findEffect (140)->inUse, 1);
}

TEST_F (PatchModel, SavedFirstWordHookReplacesTheStoredFirstRawWord)
{
    // Gives 9 for block 110 and the block's own first word for the rest.
    modelHooks.savedFirstWord = [] (const BLOCK* block) { return block->id == 110 ? 9 : block->params[0]; };
    PatchModel::place (0, 110, 1);
    findEffect (110)->params[0] = 2;
    savePatch (0);
    int w = patchImageEntriesFirstWord;
    while (patchBuff[w] != 110)
        w += 2 + patchBuff[w + 1];
    EXPECT_EQ (patchBuff[w + 2], 9);
}
