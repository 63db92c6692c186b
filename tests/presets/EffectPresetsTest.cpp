/*
 * Checks both directions between the grid and effect presets: the selected block becomes a SysEx
 * image, and an asset dropped on the selected block fills the model's paste buffer and may change
 * the block's type. The tests place effects in the fixture's 4 x 12 grid and select a cell first,
 * because both operations act on the current selection.
 */
#include "EffectPresetFixture.h"

#include "presets/EffectPresets.h"

using EffectPresetFixtures::EffectPresetFixture;

TEST_F (EffectPresetFixture, TheImageOfTheSelectedBlockFollowsTheLayout)
{
    struct Case
    {
        int effect;
        const char* name;
        const char* storedName; // the 31 name characters, blanks included
        int size;
    };
    // An empty name falls back to "Amp", and a long one is cut to 31 characters. The order
    // matters: a short image follows the 4725-byte one, so bytes left over from it would show in
    // the check of the cleared rest.
    const Case cases[] = {
        { 106, "", "Amp                            ", 2157 },
        { 170, "Curve", "Curve                          ", 4725 },
        { 110, "A name of forty characters, far too long", "A name of forty characters, far", 2157 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.effect);
        graph.clear();
        graph.createEmptyGrid();
        place (1, 2, c.effect);
        select (1, 2);

        const auto* image = manager->getSysexDataFromCurrentlySelectedEffect (c.name);
        ASSERT_NE (image, nullptr);
        ASSERT_EQ (manager->getEffectImageSize(), c.size);
        // Nine bytes lead the data, two checksum bytes and the end byte follow: 2157 - 12 = 2145
        // bytes, or 715 words of three bytes.
        const int dataBytes = c.size - 12;
        EXPECT_EQ (image[0], 0xF0);
        EXPECT_EQ (image[1], 0x7D); // the default maker identifier 7D 00 00
        EXPECT_EQ (image[2], 0x00);
        EXPECT_EQ (image[3], 0x00);
        EXPECT_EQ (image[4], 3);
        EXPECT_EQ (image[5], 0x12);
        // The id is split into 7-bit halves, low part first: 170 gives 42 and 1.
        EXPECT_EQ (image[6], c.effect & 0x7F);
        EXPECT_EQ (image[7], c.effect >> 7);
        EXPECT_EQ (image[8], 2);
        EXPECT_EQ (image[c.size - 1], 0xF7);

        juce::String name;
        for (int i = 0; i < 31; ++i)
            name += juce::String::charToString ((juce::juce_wchar) word (image, i));
        EXPECT_EQ (name, c.storedName);
        EXPECT_EQ (word (image, 31), 0);

        int checksum = 0;
        for (int i = 0; i < dataBytes / 3; ++i)
            checksum ^= word (image, i);
        // The words are combined by XOR and the low eight bits stored as two 4-bit halves, low
        // half first: 0x35 would be stored as 5, then 3.
        EXPECT_EQ (image[9 + dataBytes], checksum & 0x0F);
        EXPECT_EQ (image[10 + dataBytes], (checksum >> 4) & 0x0F);
        EXPECT_TRUE (std::all_of (image + c.size, image + PresetManager::effectImageSize, [] (uint8_t b) { return b == 0; }))
            << "the rest of the image is cleared";
    }
}

TEST_F (EffectPresetFixture, NoSelectedEffectGivesNoImage)
{
    select (0, 0); // an empty cell
    EXPECT_EQ (manager->getSysexDataFromCurrentlySelectedEffect ("x"), nullptr);
}

TEST_F (EffectPresetFixture, ADropCopiesTheAssetsOwnWordsIntoThePasteBuffer)
{
    for (const int effect : { 110, 170 })
    {
        SCOPED_TRACE (effect);
        graph.clear();
        graph.createEmptyGrid();
        place (0, 0, 106);
        select (0, 0);
        auto* buffer = EffectPresets::getPasteBufferOfModel();
        // A nonzero fill, so that the zeros expected behind the asset must have been written by
        // the drop.
        std::fill (buffer, buffer + EffectPresets::pasteBufferWords, 0x5A5A);

        auto db = effectAsset (effect);
        manager->setCurrentlySelectedBlockToEffect (db.get(), 0);

        const int words = AssetUtilities::getEffectDataSize (effect);
        // The fixture gives word i the value i + 1, so the last word holds the word count.
        EXPECT_EQ (buffer[words - 1], words) << "the last word of the asset arrives";
        EXPECT_TRUE (std::all_of (buffer + words, buffer + EffectPresets::pasteBufferWords, [] (int w) { return w == 0; }))
            << "nothing is read past the asset";
        EXPECT_EQ (graph.getFilterBlockByID (cellId (0, 0))->filterId, (juce::uint32) effect);
        EXPECT_TRUE (manager->hasChanged());
        EXPECT_TRUE (manager->wasLoaded());
    }
}

TEST_F (EffectPresetFixture, ADropChangesNothingWithoutAFreeInstanceAndLeavesFixedBlocksWhereTheyAre)
{
    // Both amps are placed, which leaves no free instance for the amp asset dropped on the delay.
    place (0, 0, 106);
    place (0, 1, 107);
    place (0, 2, 110);
    select (0, 2);
    auto amp = effectAsset (106);
    manager->setCurrentlySelectedBlockToEffect (amp.get(), 0);
    EXPECT_EQ (graph.getFilterBlockByID (cellId (0, 2))->filterId, 110u);
    EXPECT_FALSE (manager->hasChanged());

    auto output = effectAsset (140);
    manager->setCurrentlySelectedBlockToEffect (output.get(), 0);
    EXPECT_EQ (graph.getFilterBlockByID (cellId (0, 2))->filterId, 110u) << "the output block pastes in place";
    EXPECT_TRUE (manager->hasChanged());

    graph.setCurrentlySelectedBlockID (0, false);
    // Clears the mark set by the output drop; otherwise the last check could not tell whether the
    // drop without a selection did anything.
    manager->sendChange (false, false);
    manager->setCurrentlySelectedBlockToEffect (output.get(), 0);
    EXPECT_FALSE (manager->hasChanged()) << "no selected block, no drop";
}
