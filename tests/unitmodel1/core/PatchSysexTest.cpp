/*
 * Tests sending a patch as a sysex message and taking one in. midiDumpPatch turns the words of
 * patchBuff into nibbles between a header and a checksum; midiRcvPatch checks such a message,
 * stores it in patchBuff and, depending on the type, recalls. Type 1 recalls the new image, type 0
 * stores it without a recall, and type 6 recalls the image held before. Several tests send from
 * one model state and receive into another, so that leftovers cannot pass for received data.
 */
#include "PatchModelFixture.h"

using namespace PROTOCOL1;

namespace
{
// Restores the default ID on leaving the test too, even when an ASSERT returns early.
struct SysexIdScope
{
    SysexIdScope() { gQOR_FX_SYSEX_ID = gQOR_FX_DEFAULT_SYSEX_ID; }
    ~SysexIdScope() { gQOR_FX_SYSEX_ID = gQOR_FX_DEFAULT_SYSEX_ID; }
};

/** Places blocks of the pool from index first on, each with its own values, while their entries fit comfortably
    beside 17 modifier entries; returns the pool index to go on from. */
int buildPresetFrom (int first)
{
    int cell = 0;
    // Starts from the words that do not depend on the blocks placed here: 130 for header, name and
    // grid, 17 * 15 for modifiers with ID, count and 13 settings apiece, and the remaining terms,
    // 465 in total.
    int words = 130 + 17 * 15 + 4 * 2 + 4 + 13 + 55;
    int i = first;
    for (; i < poolSize && cell < 48; ++i)
    {
        auto* block = effects_pool[i];
        if (block->type >= 35 || block->id == 142)
            continue;
        // 1000 leaves a margin below the 1024 words of the image. The block that does not fit is
        // the one returned, so the next preset begins with it.
        if (words + 2 + block->numParams > 1000)
            break;
        words += 2 + block->numParams;
        // Row 0 cells ask for all four rows of the column before, the others for their own row:
        // cell 5 gets 1 << 1 = 2.
        PatchModel::place (cell, block->id, cell % 4 == 0 ? 15 : 1 << (cell % 4));
        for (int p = 0; p < block->numParams; ++p)
            block->params[p] = (block->id + 7 * p) & 0xFF;
        ++cell;
    }
    refreshRoutes();
    return i;
}
} // namespace

TEST_F (PatchModel, DumpFramesTheImageAsNibbles)
{
    SysexIdScope scope;
    gQOR_FX_SYSEX_ID = 0x123456;
    std::fill (std::begin (patchBuff), std::end (patchBuff), 0);
    auto zero = midiDumpPatch (1, 300);
    // 9 header bytes, 1024 words as two nibbles, 2 checksum nibbles and the end byte: 9 + 2048 + 2
    // + 1 = 2060.
    ASSERT_EQ (zero.size(), 2060u);
    // 300 is 0x12C; its low byte 0x2C goes out low nibble first, as 0x0C, 0x02.
    const std::vector<uint8_t> head (zero.begin(), zero.begin() + 9);
    EXPECT_EQ (head, (std::vector<uint8_t> { 0xF0, 0x12, 0x34, 0x56, static_cast<uint8_t> (gQOR_FX_MODEL_NUM), 4, 1,
                                             0x0C, 0x02 }));
    EXPECT_EQ (zero[2057], 0);
    EXPECT_EQ (zero[2058], 0);
    EXPECT_EQ (zero[2059], 0xF7);

    patchBuff[0] = 0x3A;
    const auto one = midiDumpPatch (0, 0);
    EXPECT_EQ (one[9], 0x0A);
    EXPECT_EQ (one[10], 0x03);
    EXPECT_EQ (one[2057], 0x0A);
    EXPECT_EQ (one[2058], 0x03);
}

TEST_F (PatchModel, DumpRefusesBankSizedAndUnknownTypes)
{
    for (int type : { -1, 2, 3, 4, 5, 6 })
        EXPECT_TRUE (midiDumpPatch (type, 0).empty()) << type;
}

TEST_F (PatchModel, PresetsWithEveryBlockRoundTripByteForByte)
{
    int next = 0;
    while (next < poolSize)
    {
        PatchModel::TearDown();
        PatchModel::SetUp();
        const int from = next;
        next = buildPresetFrom (from);
        // No block fitted, so going on would repeat this pass forever; the last check then reports
        // the gap.
        if (next == from)
            break;
        SCOPED_TRACE (from);
        setName ("0123456789abcdef0123456789ABCDEF");
        patch.name[3] = static_cast<char> (0x80);
        for (int s = 0; s < modifierSlots; ++s)
            for (int k = 0; k < modifierSettings; ++k)
                patch.modifiers[s][k] = k == 0 ? 1 + s : (3 * s + k) & 0xFF;
        ASSERT_TRUE (savePatch (5)) << "the preset fits the image";
        const auto sent = midiDumpPatch (1, 5);
        ASSERT_EQ (sent.size(), 2060u);

        PatchModel::TearDown();
        PatchModel::SetUp();
        ASSERT_EQ (midiRcvPatch (1, 5, sent.data(), sent.size()), PatchReceive::ok);
        EXPECT_EQ (patchEdited, 1);
        EXPECT_EQ (gui_page, 0);
        std::string name ("0123456789abcdef0123456789ABCDEF");
        name[3] = static_cast<char> (0x80);
        EXPECT_EQ (std::string (patch.name, 32), name);
        // Saved again from the recalled model, so a value lost on the way in or out shows as a
        // different byte.
        EXPECT_EQ (dumpCurrent (5), sent);
    }
    EXPECT_EQ (next, poolSize);
}

TEST_F (PatchModel, ReceiveOfTypeOneKeepsTheCurrentPresetNumber)
{
    config[configPresetWord] = 42;
    const auto message = dumpCurrent (7);
    ASSERT_EQ (midiRcvPatch (1, 7, message.data(), message.size()), PatchReceive::ok);
    EXPECT_EQ (config[configPresetWord], 42);
}

TEST_F (PatchModel, CorruptMessagesAreRefusedWithTheModelUnchanged)
{
    PatchModel::place (0, 106, 1);
    setName ("Kept");
    const auto good = dumpCurrent (0);
    auto withByte = [&good] (size_t index, uint8_t value)
    {
        auto copy = good;
        copy[index] = value;
        return copy;
    };
    // Flipping the lowest bit leaves a valid nibble, so the checksum has to catch it; 0x40 is
    // refused as a nibble instead.
    const std::tuple<const char*, std::vector<uint8_t>, int, int, PatchReceive> cases[] = {
        { "nibble changed", withByte (20, static_cast<uint8_t> (good[20] ^ 1)), 1, 0, PatchReceive::badChecksum },
        { "checksum changed", withByte (2057, static_cast<uint8_t> (good[2057] ^ 1)), 1, 0, PatchReceive::badChecksum },
        { "end byte wrong", withByte (2059, 0x7F), 1, 0, PatchReceive::badEndByte },
        { "data byte above a nibble", withByte (30, 0x40), 1, 0, PatchReceive::badNibble },
        { "function byte", withByte (5, 3), 1, 0, PatchReceive::refused },
        { "truncated", std::vector<uint8_t> (good.begin(), good.end() - 1), 1, 0, PatchReceive::truncated },
        { "bank type over a one-preset buffer", good, 2, 0, PatchReceive::refused },
        { "system settings type", good, 5, 0, PatchReceive::refused },
        { "type 7", good, 7, 0, PatchReceive::refused },
        { "number 385", good, 1, 385, PatchReceive::refused },
    };

    // a different model state, so that a wrongly accepted message shows
    PatchModel::TearDown();
    PatchModel::SetUp();
    PatchModel::place (8, 112, 1);
    setName ("Other");
    savePatch (0);
    refreshRoutes();
    const PATCH before = patch;
    const std::vector<int32_t> imageBefore (std::begin (patchBuff), std::end (patchBuff));

    for (const auto& [name, bytes, type, number, expected] : cases)
    {
        SCOPED_TRACE (name);
        patchEdited = 0;
        EXPECT_EQ (midiRcvPatch (type, number, bytes.data(), bytes.size()), expected);
        EXPECT_EQ (std::memcmp (&patch, &before, sizeof (PATCH)), 0);
        EXPECT_TRUE (std::equal (imageBefore.begin(), imageBefore.end(), patchBuff));
        EXPECT_EQ (patchEdited, 0);
        EXPECT_EQ (effects_grid[8], findEffect (112));
    }
}

TEST_F (PatchModel, TypeZeroStoresWithoutRecallAndTypeSixRecallsTheOldImageFirst)
{
    PatchModel::place (0, 106, 1);
    const auto incoming = dumpCurrent (0);
    PatchModel::TearDown();
    PatchModel::SetUp();
    PatchModel::place (0, 107, 1);
    savePatch (0);

    ASSERT_EQ (midiRcvPatch (0, 0, incoming.data(), incoming.size()), PatchReceive::ok);
    EXPECT_EQ (patchBuff[34], 106);
    EXPECT_EQ (patch.grid[0][0], 107) << "type 0 only stores";

    savePatch (0);
    patch.grid[0][0] = 0; // edited away; type 6 brings back the image held before
    ASSERT_EQ (midiRcvPatch (6, 12, incoming.data(), incoming.size()), PatchReceive::ok);
    EXPECT_EQ (patch.grid[0][0], 107);
    EXPECT_EQ (config[configPresetWord], 12);
    EXPECT_EQ (patchEdited, 1);
    // The buffer holds the incoming image although the model shows the old one, so the recall ran
    // before the store.
    EXPECT_EQ (patchBuff[34], 106);
}

TEST_F (PatchModel, BadChecksumIsShownOnTheUnitDisplay)
{
    auto message = dumpCurrent (0);
    // Format 0x34 is sent with 4 as its first nibble; it becomes 5 here, still a valid nibble.
    message[9] ^= 1;
    midiRdyFlag = 1;
    EXPECT_EQ (midiRcvPatch (1, 0, message.data(), message.size()), PatchReceive::badChecksum);
    EXPECT_EQ (midiRdyFlag, 0);
}
