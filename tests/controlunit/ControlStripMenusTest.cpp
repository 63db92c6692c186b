/*
 * Checks the control strip's menus as plain data, without showing them. A test fills a
 * LibrarianState or a SettingsState, has a juce::PopupMenu built from it and flattens that menu
 * with itemsOf() into Shown records, whose ids, texts, ticks and greying it compares. Other tests
 * go the opposite way: they pass a chosen item id to a mapping function and compare the Call,
 * mode, model or sync selection it returns. The audition items of the save menu also depend on
 * process-wide settings, so their test writes those before it builds the menu.
 */
#include "controlunit/ControlStripMenus.h"

#include "core/SettingsKeys.h"
#include "presets/QorFxSyncAndBackupThread.h"

#include <gtest/gtest.h>

using namespace ControlStripMenus;

namespace
{
// One menu item reduced to what the tests compare. The heading of a sub-menu is recorded with id
// 0, so a 0 in an id list marks where a sub-menu hangs.
struct Shown
{
    int id;
    juce::String text;
    bool enabled, ticked;
    juce::String subMenu; // the sub-menu the item sits in, empty at the top
};

/** Every item of a menu and its sub-menus, in order, without separators. */
std::vector<Shown> itemsOf (const juce::PopupMenu& menu, const juce::String& subMenu = {})
{
    std::vector<Shown> items;
    // The iterator stays on one level by default; the recursion below brings in nested items, so
    // that they can be stored with the text of the menu holding them.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.subMenu != nullptr)
        {
            items.push_back ({ 0, item.text, item.isEnabled, false, subMenu });
            for (const auto& inner : itemsOf (*item.subMenu, item.text))
                items.push_back (inner);
        }
        else if (! item.isSeparator)
            items.push_back ({ item.itemID, item.text, item.isEnabled, item.isTicked, subMenu });
    }
    return items;
}

std::vector<int> idsOf (const juce::PopupMenu& menu)
{
    std::vector<int> ids;
    for (const auto& item : itemsOf (menu))
        ids.push_back (item.id);
    return ids;
}

// Returns the first item with this id, or nullptr if there is none. The pointer leads into the
// vector passed in, so a caller that reads through it must keep that vector alive and unchanged.
const Shown* find (const std::vector<Shown>& items, int id)
{
    for (const auto& item : items)
        if (item.id == id)
            return &item;
    return nullptr;
}

// numberText stays "C005" whatever n and bank are: labels test how texts are joined, while n and
// bank serve the tests of calls and slots. The two preset names differ to show which one a label
// took.
LibrarianState librarian (int mode, bool command, int n = 5, int bank = 0)
{
    LibrarianState state;
    state.mode = mode;
    state.commandKeyDown = command;
    state.presetNumber = n;
    state.bankNumber = bank;
    state.numberText = "C005";
    state.presetName = "Edited";
    state.unitSlotName = "On the unit";
    return state;
}
} // namespace

TEST (ControlStripMenus, SaveMenuShowsTheDeveloperItemsOnlyWithCtrlForABankFileOrTheUnit)
{
    const std::vector<int> plain { 1, 2, 4, 5, 6, 7 };
    // A bank file adds 3 and 10 with or without Ctrl. Ctrl inserts the developer items straight
    // after item 1, and these differ by source: 21, 22, 24 for the unit, but 21, 20, 23, 22 for a
    // bank file.
    const std::tuple<const char*, int, bool, std::vector<int>> cases[] = {
        { "no source", noSourceMode, false, plain },
        { "no source, Ctrl", noSourceMode, true, plain },
        { "preset folder, Ctrl", presetFolderMode, true, plain },
        { "unit", unitMode, false, plain },
        { "unit, Ctrl", unitMode, true, { 1, 21, 22, 24, 2, 4, 5, 6, 7 } },
        { "bank file", bankFileMode, false, { 1, 2, 3, 4, 5, 6, 7, 10 } },
        { "bank file, Ctrl", bankFileMode, true, { 1, 21, 20, 23, 22, 2, 3, 4, 5, 6, 7, 10 } },
    };
    for (const auto& [name, mode, command, expected] : cases)
        EXPECT_EQ (idsOf (buildSaveMenu (librarian (mode, command))), expected) << name;

    const auto items = itemsOf (buildSaveMenu (librarian (bankFileMode, false)));
    EXPECT_EQ (find (items, saveToUnitSlot)->text, "Qor-Fx Preset - C005 : Edited");
}

TEST (ControlStripMenus, NumberedAuditionIsGreyedWhileAuditionIsOffButKeepsItsTick)
{
    gQOR_FX_AUTO_AUDITION_PRESETS = 0;
    gQOR_FX_AUTO_AUDITION_PRESETS_NUMBERED = 1;
    auto items = itemsOf (buildSaveMenu (librarian (unitMode, false)));
    EXPECT_FALSE (find (items, saveAutoAudition)->ticked);
    EXPECT_FALSE (find (items, saveAutoAuditionNumbered)->enabled);
    EXPECT_TRUE (find (items, saveAutoAuditionNumbered)->ticked);

    gQOR_FX_AUTO_AUDITION_PRESETS = 2; // a value from an edited settings file counts as on
    // Ticks and greying are fixed when a menu is built, so the changed setting shows only in a new
    // one.
    items = itemsOf (buildSaveMenu (librarian (unitMode, false)));
    EXPECT_TRUE (find (items, saveAutoAudition)->ticked);
    EXPECT_TRUE (find (items, saveAutoAuditionNumbered)->enabled);
}

TEST (ControlStripMenus, TogglesTurnOneOffAndAnythingElseOn)
{
    // A setting of 2, which the save menu shows as ticked, becomes 1 first and reaches 0 with a
    // second flip.
    const std::pair<int, int> cases[] = { { 0, 1 }, { 1, 0 }, { 2, 1 }, { -1, 1 } };
    for (auto [before, after] : cases)
    {
        int setting = before;
        flip (setting);
        EXPECT_EQ (setting, after) << before;
    }
}

TEST (ControlStripMenus, EachSaveItemIsOneStoreOrOneSettingFlip)
{
    // Preset 7 instead of the default 5 keeps the number apart from the target codes:
    // saveNewLocation must give 7, then 5.
    const auto state = librarian (bankFileMode, true, 7);
    // A Call holds its kind, the preset number, a code for the target, the bank (-1 for none) and
    // the address of the setting to flip. Toggles and sendBank leave number and code at 0. Id 0,
    // which a dismissed menu returns, must give the default Call.
    const std::tuple<int, Call> rows[] = {
        { saveNewLocation, { Call::store, 7, 5, -1, nullptr } },
        { saveDatabaseOnly, { Call::store, 7, 6, -1, nullptr } },
        { saveEntireBank, { Call::store, 7, -1, -1, nullptr } },
        { saveRefreshToHardware, { Call::store, 7, 1, -1, nullptr } },
        { saveToUnitSlot, { Call::store, 7, 2, -1, nullptr } },
        { saveExportPresetFile, { Call::store, 7, 3, -1, nullptr } },
        { saveExportCsv, { Call::store, 7, 4, -1, nullptr } },
        { saveButtonToDatabaseOnly, { Call::toggle, 0, 0, -1, &gQOR_FX_SAVE_BUTTON_SAVES_TO_DB_ONLY } },
        { saveAutoSaveToDatabase, { Call::toggle, 0, 0, -1, &gQOR_FX_AUTO_SAVE_TO_DB_ON_PRESET_CHANGE } },
        { saveAutoSaveToHardware, { Call::toggle, 0, 0, -1, &gQOR_FX_AUTO_SAVE_TO_QFX_ON_PRESET_CHANGE } },
        { saveAutoAudition, { Call::toggle, 0, 0, -1, &gQOR_FX_AUTO_AUDITION_PRESETS } },
        { saveAutoAuditionNumbered, { Call::toggle, 0, 0, -1, &gQOR_FX_AUTO_AUDITION_PRESETS_NUMBERED } },
        { saveSendBank, { Call::sendBank, 0, 0, -1, nullptr } },
        { 0, {} },
    };
    // The whole Call is compared, so a stray value in a field the item does not use fails as well.
    for (const auto& [id, expected] : rows)
        EXPECT_TRUE (saveCallFor (id, state) == expected) << "item " << id;
}

TEST (ControlStripMenus, EachRecallItemIsOneRecallFromTheSourceItNames)
{
    // The code after the preset number names the source. For the last saved version it follows the
    // mode: 2 for the unit, -1 for a preset folder. recallUnitSlot also uses 2 but adds the bank,
    // and bank A has its own row because its 0 must not be confused with -1, no bank.
    const std::tuple<const char*, LibrarianState, int, Call> rows[] = {
        { "last saved, unit", librarian (unitMode, false), recallLastSaved, { Call::recall, 5, 2, -1, nullptr } },
        { "last saved, folder",
          librarian (presetFolderMode, false),
          recallLastSaved,
          { Call::recall, 5, -1, -1, nullptr } },
        { "refresh", librarian (unitMode, false), recallRefreshFromHardware, { Call::recall, 5, 1, -1, nullptr } },
        { "unit slot, bank C",
          librarian (bankFileMode, false, 5, 2),
          recallUnitSlot,
          { Call::recall, 5, 2, 2, nullptr } },
        { "unit slot, bank A",
          librarian (bankFileMode, false, 5, 0),
          recallUnitSlot,
          { Call::recall, 5, 2, 0, nullptr } },
        { "preset file", librarian (unitMode, false), recallImportPresetFile, { Call::recall, 5, 3, -1, nullptr } },
        { "CSV", librarian (unitMode, false), recallImportCsv, { Call::recall, 5, 4, -1, nullptr } },
        { "auto-recall",
          librarian (unitMode, false),
          recallAutoRecall,
          { Call::toggle, 0, 0, -1, &gQOR_FX_AUTO_RECALL_PRESET } },
        { "dismissed", librarian (unitMode, false), 0, {} },
    };
    for (const auto& [name, state, id, expected] : rows)
        EXPECT_TRUE (recallCallFor (id, state) == expected) << name;
}

TEST (ControlStripMenus, RecallMenuNamesTheUnitSlotOfTheOpenBank)
{
    // In a bank file the slot is bank times 128 plus preset number: 2 * 128 + 5 = 261, while bank
    // 0 leaves 5. In unit mode the bank is ignored.
    EXPECT_EQ (unitSlotFor (librarian (bankFileMode, false, 5, 2)), 261);
    EXPECT_EQ (unitSlotFor (librarian (bankFileMode, false, 5, 0)), 5);
    EXPECT_EQ (unitSlotFor (librarian (unitMode, false, 5, 2)), 5);

    const auto bankFile = itemsOf (buildRecallMenu (librarian (bankFileMode, false)));
    EXPECT_EQ (find (bankFile, recallLastSaved)->text, "Last Saved Version - C005 : Edited");
    EXPECT_EQ (find (bankFile, recallUnitSlot)->text, "Qor-Fx Preset - C005 : On the unit");
    EXPECT_EQ (find (bankFile, recallAutoRecall), nullptr);
    EXPECT_EQ (idsOf (buildRecallMenu (librarian (unitMode, false))), (std::vector<int> { 1, 2, 4, 5, 6 }));
    EXPECT_EQ (idsOf (buildRecallMenu (librarian (noSourceMode, true))), (std::vector<int> { 1, 2, 4, 5 }));
}

TEST (ControlStripMenus, SourceMenuOffersThreeSourcesAndQorChangeGreyed)
{
    const auto items = itemsOf (buildSourceMenu());
    ASSERT_EQ (items.size(), 4u);
    EXPECT_FALSE (find (items, sourceQorChange)->enabled);
    // -1 means that no source is to be chosen; the greyed item and a dismissed menu both give it.
    const std::pair<int, int> choices[] = { { sourceUnit, unitMode },
                                            { sourceBankFile, bankFileMode },
                                            { sourcePresetFolder, presetFolderMode },
                                            { sourceQorChange, -1 },
                                            { 0, -1 } };
    for (auto [id, mode] : choices)
        EXPECT_EQ (sourceModeFor (id), mode) << id;

    const std::pair<int, const char*> texts[] = { { 0, "Preset Folder" }, { 1, "Bank File" }, { 2, "Qor-Fx" },
                                                  { 4, "QorChange" },     { 6, "SOURCE" },    { 3, "" } };
    for (auto [mode, text] : texts)
        EXPECT_EQ (sourceButtonText (mode), text) << mode;
}

TEST (ControlStripMenus, ConfigsFollowTheConnectionAndTheModel)
{
    // The arrays run Orla, Brio, Tavo, whose model numbers are 0, 1 and 3, so model 3 sits at
    // index 2. A connected unit leaves just its own model enabled; without one all three are. The
    // tick follows the model either way.
    const std::tuple<const char*, bool, int, std::array<bool, 3>, std::array<bool, 3>> cases[] = {
        { "Tavo connected", true, 3, { false, false, true }, { false, false, true } },
        { "Tavo, no unit", false, 3, { true, true, true }, { false, false, true } },
        { "Brio connected", true, 1, { false, true, false }, { false, true, false } },
    };
    for (const auto& [name, connected, model, enabled, ticked] : cases)
    {
        SettingsState state;
        state.unitConnected = connected;
        state.model = model;
        const auto items = itemsOf (buildSettingsMenu (state));
        const int ids[] = { settingsModel0, settingsModel1, settingsModel3 };
        const char* names[] = { "Orla", "Brio", "Tavo" };
        for (size_t i = 0; i < 3; ++i)
        {
            const auto* item = find (items, ids[i]);
            ASSERT_NE (item, nullptr) << name;
            EXPECT_EQ (item->subMenu, "Configs") << name;
            EXPECT_EQ (item->text, names[i]) << name;
            EXPECT_EQ (item->enabled, enabled[i]) << name << " " << names[i];
            EXPECT_EQ (item->ticked, ticked[i]) << name << " " << names[i];
        }
    }
}

TEST (ControlStripMenus, SettingsMenuGreysDeveloperItemsAndEndsAtSkinsWithoutEditorMode)
{
    SettingsState state;
    state.skinNames = { "QE", "Night" };
    auto items = itemsOf (buildSettingsMenu (state));
    // Skin items count up from 10000 by their place in skinNames, so "Night" at index 1 is 10001.
    EXPECT_EQ (idsOf (buildSettingsMenu (state)),
               (std::vector<int> { 5, 2, 3, 4, 1001, 0, 10000, 10001, 17, 0, 12, 13, 14, 123, 10, 11, 16 }));
    EXPECT_FALSE (find (items, settingsGuiLog)->enabled);
    EXPECT_FALSE (find (items, settingsRunProfiler)->enabled);
    EXPECT_FALSE (find (items, settingsMidiLog)->enabled);
    EXPECT_EQ (find (items, 10001)->text, "Night");
    EXPECT_FALSE (find (items, 10000)->ticked);

    // Ctrl and midiLogEnabled are raised together, so this part does not tell which of them
    // enables the MIDI log item.
    state.commandKeyDown = true;
    state.midiLogEnabled = true;
    items = itemsOf (buildSettingsMenu (state));
    EXPECT_TRUE (find (items, settingsGuiLog)->enabled);
    EXPECT_TRUE (find (items, settingsRunProfiler)->enabled);
    EXPECT_TRUE (find (items, settingsMidiLog)->enabled);
    ASSERT_NE (find (items, settingsDebug), nullptr) << "the interpolator test, with Ctrl held only";
    EXPECT_EQ (find (items, settingsDebug)->text, "Debug...");

    state.editorMode = false;
    // The sub-menu heading, the 0 before 17, remains even when there are no skins to list.
    state.skinNames.clear();
    EXPECT_EQ (idsOf (buildSettingsMenu (state)), (std::vector<int> { 5, 2, 3, 4, 1001, 0, 17 }));
}

TEST (ControlStripMenus, MidiSettingsComeFirstOnlyInTheMainWindow)
{
    SettingsState state;
    state.inMainWindow = true;
    const auto items = itemsOf (buildSettingsMenu (state));
    ASSERT_FALSE (items.empty());
    EXPECT_EQ (items.front().id, settingsMidi);
    EXPECT_EQ (items.front().text, "MIDI Settings...");
    EXPECT_TRUE (items.front().enabled);

    state.inMainWindow = false;
    EXPECT_EQ (find (itemsOf (buildSettingsMenu (state)), settingsMidi), nullptr);
}

TEST (ControlStripMenus, OnlyAChangeAcrossTheGenerationsAsks)
{
    // Models 0 and 1 belong together and 3 stands apart. Crossing between them asks in both
    // directions; moving between 0 and 1, or staying put, does not.
    const std::tuple<int, int, bool> cases[] = { { 1, 3, true },  { 0, 3, true },  { 3, 0, true },  { 3, 1, true },
                                                 { 0, 1, false }, { 1, 0, false }, { 3, 3, false }, { 1, 1, false } };
    for (auto [from, to, asks] : cases)
        EXPECT_EQ (modelChangeAsks (from, to), asks) << from << " -> " << to;
    EXPECT_EQ (modelFor (settingsModel3), 3);
    EXPECT_EQ (modelFor (settingsModel0), 0);
    EXPECT_EQ (modelFor (settingsSyncAndBackup), -1);
}

TEST (ControlStripMenus, SyncOfOneBankSavesItAndOnTheTavoBacksUpTheSystemBank)
{
    using Sync = QorFxSyncAndBackupThread;
    // Banks 0 to 2 give the flags of A, B and C, and the values on either side, -1 and 3, give -1.
    // The bank's flag is combined with saveBanks, and model 3 adds systemBackup, as the two rows
    // for bank 1 show.
    const std::tuple<int, int, int> cases[] = {
        { -1, 3, -1 },
        { 0, 0, Sync::syncBankA | Sync::saveBanks },
        { 1, 1, Sync::syncBankB | Sync::saveBanks },
        { 1, 3, Sync::syncBankB | Sync::saveBanks | Sync::systemBackup },
        { 2, 3, Sync::syncBankC | Sync::saveBanks | Sync::systemBackup },
        { 3, 3, -1 },
    };
    for (auto [bank, model, selection] : cases)
        EXPECT_EQ (syncSelectionFor (bank, model), selection) << bank << " on model " << model;
}

TEST (ControlStripMenus, OnlyEnabledItemsOfTheMenuCanBeActedOn)
{
    SettingsState state;
    EXPECT_FALSE (offers (buildSettingsMenu (state), settingsRunProfiler)) << "greyed without Ctrl";
    EXPECT_TRUE (offers (buildSettingsMenu (state), settingsModel3)) << "inside the Configs sub-menu";
    // 0 stands for a dismissed menu and must not pass as an item, although itemsOf() lists
    // sub-menu headings under it.
    EXPECT_FALSE (offers (buildSettingsMenu (state), 0));
    EXPECT_FALSE (offers (buildSourceMenu(), sourceQorChange));
    state.commandKeyDown = true;
    EXPECT_TRUE (offers (buildSettingsMenu (state), settingsRunProfiler));
    state.editorMode = false;
    EXPECT_FALSE (offers (buildSettingsMenu (state), settingsSyncAndBackup));
}
