/*
 * Builds preset menus from real databases in a scratch workspace and compares the resulting items
 * with what each source should offer. PresetSelectMenu::build fills a menu according to the mode
 * number and returns whether there is something to show; modes 0 and 1 read the database passed
 * in, while mode 2 asks a callback for each unit index. itemsOf flattens the finished menu into
 * plain records, so that tests can check order, ids, texts and colours without walking sub-menus.
 * The last test covers the way back, from a chosen id to an action.
 */
#include "controlunit/PresetSelectMenu.h"
#include "AssetManager/database/AssetDBFixtures.h"

namespace
{
const PresetSelectMenu::Colours colours { juce::Colours::white, juce::Colours::black };

struct Item
{
    int id;
    juce::String text;
    juce::Colour textColour;
    // Empty when the item carries no background of its own, which is not the same as carrying the
    // menu's background colour.
    std::optional<juce::Colour> background;
    bool hasSubMenu;
};

/** The items of a menu (separators left out), sub-menus' items following their parent. */
std::vector<Item> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<Item> items;
    // The true makes the iterator descend into sub-menus; without it the unit's presets would not
    // be seen.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        const auto& item = it.getItem();
        // Separators would shift the positions and counts that the tests work out from the number
        // of presets.
        if (item.isSeparator)
            continue;
        const auto* background = nyo::PopupMenu::getBackgroundColour (item);
        items.push_back ({ item.itemID, item.text, item.colour,
                           background != nullptr ? std::optional<juce::Colour> (*background) : std::nullopt,
                           item.subMenu != nullptr });
    }
    return items;
}

// Finds the first item with this id that does not open a sub-menu, or nullptr. The result points
// into items, so it is valid only while that vector lives unchanged.
const Item* findId (const std::vector<Item>& items, int id)
{
    for (const auto& item : items)
        if (item.id == id && ! item.hasSubMenu)
            return &item;
    return nullptr;
}

struct PresetSelectMenuTest : AssetDBFixtures::Workspace
{
    void writeFile (const juce::File& folder, const juce::String& name, const std::vector<uint8_t>& bytes)
    {
        // A failed ASSERT returns from this helper only; the calling test goes on with the failure
        // recorded.
        ASSERT_TRUE (SafeFileWriter::write (folder.getChildFile (name), bytes.data(), bytes.size()).wasOk());
    }
};
} // namespace

TEST_F (PresetSelectMenuTest, ABankFileListsItsPresetsInTheLookOfTheirAssets)
{
    auto bank = openBank ("Bank.syx", AssetDBFixtures::bankNames ("Tone"));
    // Flags are set by index while the menu's ids are index + 1, so indices 0, 3 and 4 are checked
    // below as ids 1, 4 and 5. Index 4 combines two states, and index 5 is left alone as the plain
    // case.
    bank->getAssetInfo (0, AssetTypes::ANY)->isSyncd = false;
    bank->getAssetInfo (3, AssetTypes::ANY)->isBeingEdited = true;
    bank->getAssetInfo (3, AssetTypes::ANY)->isEdited = true;
    bank->getAssetInfo (4, AssetTypes::ANY)->isBeingEdited = true;
    bank->getAssetInfo (4, AssetTypes::ANY)->isSyncd = false;

    nyo::PopupMenu menu;
    ASSERT_TRUE (PresetSelectMenu::build (menu, 1, bank.get(), colours, {}));
    const auto items = itemsOf (menu);
    ASSERT_EQ (items.size(), 128u);
    EXPECT_EQ (items[0].id, 1);
    EXPECT_EQ (items[0].text, "000 : Tone 0");
    EXPECT_EQ (items[127].id, 128);
    EXPECT_EQ (items[127].text, "127 : Tone 127");

    // Two independent rules meet here: a missing sync halves the alpha of the text, and the
    // editing state picks the background. Id 5 shows both at once, faded text on dark grey.
    const std::tuple<int, juce::Colour, juce::Colour> looks[] = {
        { 1, colours.text.withMultipliedAlpha (0.5f), colours.background },      // not synced: faded
        { 4, colours.text, juce::Colours::darkorange },                          // edited with changes
        { 5, colours.text.withMultipliedAlpha (0.5f), juce::Colours::darkgrey }, // edited without, not synced
        { 6, colours.text, colours.background },                                 // synced
    };
    for (const auto& [id, text, background] : looks)
    {
        SCOPED_TRACE (id);
        const auto* item = findId (items, id);
        ASSERT_NE (item, nullptr);
        EXPECT_EQ (item->textColour, text);
        ASSERT_TRUE (item->background.has_value());
        EXPECT_EQ (*item->background, background);
    }
}

TEST_F (PresetSelectMenuTest, AShortBankListsWhatItHas)
{
    const auto folder = workspace.place (4).getChildFile ("Short");
    folder.createDirectory();
    for (const auto* name : { "a.syx", "b.syx", "c.syx" })
        writeFile (folder, name,
                   AssetDBFixtures::preset1 (0, juce::String (name).upToFirstOccurrenceOf (".", false, false)));
    auto db = openFolder (folder);
    // The mode is forced on a folder database to get a bank with fewer than 128 entries, so the
    // listing has to stop at the real count.
    db->editMode = AssetDB::BANK_FILE; // a bank database that holds three presets only

    nyo::PopupMenu menu;
    ASSERT_TRUE (PresetSelectMenu::build (menu, 1, db.get(), colours, {}));
    const auto items = itemsOf (menu);
    ASSERT_EQ (items.size(), 3u);
    EXPECT_EQ (items[2].id, 3);
    // The third item reads 000 although its id is 3: the number in the text is not the position in
    // the list. All three files were made with 0 as their preset number argument.
    EXPECT_EQ (items[2].text, "000 : c");
}

TEST_F (PresetSelectMenuTest, AFolderListsThePresetsOfTheModelInUseByTheirFolderNumbers)
{
    const auto folder = workspace.place (4).getChildFile ("Mixed");
    folder.createDirectory();
    auto* utilities = AssetUtilities::getInstance();
    writeFile (folder, "1 first.syx", utilities->createEmptyAsset (SysexTypes::PRESET, 0, "First"));
    writeFile (folder, "2 bank.syx", AssetDBFixtures::bank1Image (AssetDBFixtures::bankNames ("B")));
    // The model in use decides which preset type a folder lists. With 3, the PRESET2 file stays,
    // while the PRESET file and the bank file are left out.
    gQOR_FX_MODEL_NUM = 3;
    writeFile (folder, "3 second.syx", utilities->createEmptyAsset (SysexTypes::PRESET2, 0, "Second"));
    auto db = openFolder (folder);
    ASSERT_EQ (db->getNumItems(), 3);

    nyo::PopupMenu menu;
    ASSERT_TRUE (PresetSelectMenu::build (menu, 0, db.get(), colours, {}));
    const auto items = itemsOf (menu);
    ASSERT_EQ (items.size(), 1u);
    // The only item keeps id 2 instead of being renumbered from the start, so an id still
    // identifies the entry in the unfiltered folder.
    EXPECT_EQ (items[0].id, 2);
    EXPECT_EQ (items[0].text.trimEnd(), "Second");
}

TEST_F (PresetSelectMenuTest, TheUnitListsThreeBanksWithTheSyncCommands)
{
    auto cache = openBank ("Cache.syx", AssetDBFixtures::bankNames ("Unit"));
    cache->getAssetInfo (2, AssetTypes::ANY)->isSyncd = true;
    // One bank of 128 stands in for all three: unit index 130 gives 130 % 128 = 2, the preset
    // marked as synced above. Index 200 returns nullptr to act as a preset that is not in the
    // cache.
    auto unitPreset = [&cache] (int index) -> QMDBObject*
    { return index == 200 ? nullptr : cache->getAsset (index % 128, AssetTypes::ANY); };

    nyo::PopupMenu menu;
    ASSERT_TRUE (PresetSelectMenu::build (menu, 2, nullptr, colours, unitPreset));
    const auto items = itemsOf (menu);
    // Each bank takes 130 entries, and one command for all banks follows: 3 * 130 + 1 = 391. The
    // sub-menu heads are therefore at 0, 130 and 260.
    ASSERT_EQ (items.size(), 3u * (1 + 1 + 128) + 1);

    // Each bank: its sub-menu, the bank's sync command, then its 128 presets.
    for (int bank = 0; bank < 3; ++bank)
    {
        const auto& head = items[(size_t) bank * 130];
        EXPECT_TRUE (head.hasSubMenu);
        EXPECT_EQ (head.text, juce::String ("BANK ") + (char) ('A' + bank));
        // Command ids start at 10000, well above the highest preset id of 384, so one number is
        // enough to tell a preset from a command.
        EXPECT_EQ (items[(size_t) bank * 130 + 1].id, 10001 + bank);
        EXPECT_EQ (items[(size_t) bank * 130 + 1].text, "Sync This Bank From Hardware...");
    }
    EXPECT_EQ (items.back().id, 10000);
    EXPECT_EQ (items.back().text, "Sync Banks From Hardware...");

    const auto* third = findId (items, 131);
    ASSERT_NE (third, nullptr);
    EXPECT_EQ (third->text, "B130 : Unit 2");
    EXPECT_EQ (third->textColour, colours.text);

    // A null preset still gets its item, with bank letter and number worked out from the index
    // (200 lies in 128 to 255, so B) and a faded placeholder as its name.
    const auto* missing = findId (items, 201);
    ASSERT_NE (missing, nullptr);
    EXPECT_EQ (missing->text, "B200 : (unsyncd)");
    EXPECT_EQ (missing->textColour, colours.text.withMultipliedAlpha (0.5f));

    ASSERT_NE (findId (items, 261), nullptr);
    // Id 261 is index 260, which is 256 + 4: the fourth index of bank C, shown with its number
    // across the whole unit rather than within the bank.
    EXPECT_EQ (findId (items, 261)->text, "C260 : Unit 4");
}

TEST_F (PresetSelectMenuTest, TheDisplayOffsetMovesEveryNumberShown)
{
    gQOR_FX_DISPLAY_OFFSET = 1;
    auto cache = openBank ("Cache.syx", AssetDBFixtures::bankNames ("Unit"));
    nyo::PopupMenu menu;
    ASSERT_TRUE (PresetSelectMenu::build (
        menu, 2, nullptr, colours, [&cache] (int index) { return cache->getAsset (index % 128, AssetTypes::ANY); }));
    // The id stays index + 1 whatever the offset, so 131 still finds index 130; only the text
    // moves, from B130 to B131. The temporary list lives until the comparison is done, which keeps
    // the pointer from findId valid.
    EXPECT_EQ (findId (itemsOf (menu), 131)->text, "B131 : Unit 2");
}

TEST_F (PresetSelectMenuTest, NothingIsShownWithoutPresets)
{
    const auto folder = workspace.place (4).getChildFile ("Empty");
    folder.createDirectory();
    auto empty = openFolder (folder);

    // Both a null database and one without items must give false and leave the menu empty. The raw
    // pointers are borrowed from empty, which outlives the loop.
    const std::tuple<const char*, int, AssetDB*> cases[] = {
        { "empty folder", 0, empty.get() },      { "folder without database", 0, nullptr },
        { "bank without database", 1, nullptr }, { "no source", 6, empty.get() },
        { "exchange listing", 4, empty.get() },
    };
    for (const auto& [name, mode, db] : cases)
    {
        nyo::PopupMenu menu;
        EXPECT_FALSE (PresetSelectMenu::build (menu, mode, db, colours, {})) << name;
        EXPECT_EQ (menu.getNumItems(), 0) << name;
    }
}

TEST (PresetSelectMenu, ChosenIdsAskForARecallOrASync)
{
    using Choice = PresetSelectMenu::Choice;
    // Ids of 0 and below mean nothing was chosen; 0 is what JUCE reports for a dismissed menu.
    // From 1 to 9999 the id is passed on unchanged as the value to recall. From 10000 the value is
    // id - 10001, so 10003 asks for bank 2 and 10000 gives -1, which stands for all banks.
    const std::tuple<int, Choice::Kind, int> cases[] = {
        { 0, Choice::nothing, 0 },      { 1, Choice::recall, 1 },    { 261, Choice::recall, 261 },
        { 9999, Choice::recall, 9999 }, { 10000, Choice::sync, -1 }, { 10001, Choice::sync, 0 },
        { 10003, Choice::sync, 2 },     { -4, Choice::nothing, 0 },
    };
    for (const auto& [id, kind, value] : cases)
    {
        const auto choice = PresetSelectMenu::interpret (id);
        EXPECT_EQ (choice.kind, kind) << id;
        EXPECT_EQ (choice.value, value) << id;
    }
}
