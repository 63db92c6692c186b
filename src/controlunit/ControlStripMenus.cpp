/*
 * Decides what the strip's menus contain and what their items mean, without showing a menu or
 * touching a preset. A build function makes a menu from a state snapshot and from the global
 * settings as they are at that moment, and a companion function translates the chosen id into a
 * mode, a model number or a Call. The caller shows the menu, filters the answer through offers and
 * carries the Call out. The save and recall pairs depend on getting the same LibrarianState twice,
 * and an item added to a build function needs its case in the companion.
 */
#include "ControlStripMenus.h"

#include "AssetManager/database/AssetUtilities.h"
#include "core/SettingsKeys.h"
#include "presets/QorFxSyncAndBackupThread.h"

namespace ControlStripMenus
{
namespace
{
// The tick shows the value of the setting when the menu is built: 0 is unticked and any other
// value ticked. Building the menu does not change the setting.
void addToggle (juce::PopupMenu& menu, int id, const juce::String& text, int setting, bool enabled = true)
{
    menu.addItem (id, text, enabled, setting != 0);
}

bool isBankFileOrUnit (int mode)
{
    return mode == bankFileMode || mode == unitMode;
}
} // namespace

bool offers (const juce::PopupMenu& menu, int itemId)
{
    if (itemId == 0)
        return false; // dismissed
    // The second argument makes the iterator go into submenus, which is needed for the skins and
    // configs. An item that is greyed out or merely opens a submenu does not count as offered.
    for (juce::PopupMenu::MenuItemIterator items (menu, true); items.next();)
        if (const auto& item = items.getItem(); item.itemID == itemId && item.isEnabled && item.subMenu == nullptr)
            return true;
    return false;
}

juce::String sourceButtonText (int mode)
{
    switch (mode)
    {
        case presetFolderMode:
            return "Preset Folder";
        case bankFileMode:
            return "Bank File";
        case unitMode:
            return "Qor-Fx";
        case qorChangeMode:
            return "QorChange";
        case noSourceMode:
            return "SOURCE";
        default:
            // The empty text tells updateSourceButton to leave the label alone, while having no
            // source is a mode with a label of its own.
            return {};
    }
}

juce::PopupMenu buildSourceMenu()
{
    juce::PopupMenu menu;
    menu.addItem (sourceUnit, "Qor-Fx");
    menu.addItem (sourceBankFile, "Bank File");
    menu.addItem (sourcePresetFolder, "Preset Folder");
    // Added disabled, so offers turns its id down and sourceModeFor needs no case for it.
    menu.addItem (sourceQorChange, "Qor-Change", false);
    return menu;
}

int sourceModeFor (int itemId)
{
    switch (itemId)
    {
        case sourceUnit:
            return unitMode;
        case sourceBankFile:
            return bankFileMode;
        case sourcePresetFolder:
            return presetFolderMode;
        default:
            return -1; // "Qor-Change" is offered disabled
    }
}

// In bank file mode the bank and the preset fold into one running number with 128 presets to a
// bank: bank 2, preset 5 gives 2 * 128 + 5 = 261. In the other modes the preset number is already
// the slot.
int unitSlotFor (const LibrarianState& state)
{
    return state.mode == bankFileMode ? state.bankNumber * 128 + state.presetNumber : state.presetNumber;
}

void flip (int& setting) noexcept
{
    // Turns 1 into 0 and anything else into 1, so the result is always one of the two.
    setting = setting == 1 ? 0 : 1;
}

//======================================================================================================================
juce::PopupMenu buildSaveMenu (const LibrarianState& state)
{
    const bool bankFile = state.mode == bankFileMode, unit = state.mode == unitMode;
    // The database items need the command key and an open bank file or the unit as source; in
    // preset folder mode the key has no effect on this menu.
    const bool developer = state.commandKeyDown && isBankFileOrUnit (state.mode);

    juce::PopupMenu menu;
    menu.addItem (saveNewLocation, "Save To New Location...");
    menu.addSeparator();
    if (developer)
    {
        menu.addItem (saveDatabaseOnly, "Save Preset to Database Only");
        if (bankFile)
            menu.addItem (saveEntireBank, "Save Entire Bank");
        menu.addSeparator();
        if (bankFile)
            addToggle (menu, saveButtonToDatabaseOnly, "Save Button Saves to Database Only",
                       gQOR_FX_SAVE_BUTTON_SAVES_TO_DB_ONLY);
        addToggle (menu, saveAutoSaveToDatabase, "Auto-Save to Database on Preset Change",
                   gQOR_FX_AUTO_SAVE_TO_DB_ON_PRESET_CHANGE);
        if (unit)
            addToggle (menu, saveAutoSaveToHardware, "Auto-Save to Hardware on Preset Change",
                       gQOR_FX_AUTO_SAVE_TO_QFX_ON_PRESET_CHANGE);
    }
    // Without the block above, the previous item is already a separator, and JUCE drops a second
    // one in a row.
    menu.addSeparator(); // a separator never follows another
    menu.addItem (saveRefreshToHardware, "Refresh To Hardware");
    if (bankFile)
        menu.addItem (saveToUnitSlot, "Qor-Fx Preset - " + state.numberText + " : " + state.presetName);
    menu.addSeparator();
    menu.addItem (saveExportPresetFile, "Export To Preset File");
    menu.addItem (saveExportCsv, "Export To CSV File");
    menu.addSeparator();
    addToggle (menu, saveAutoAudition, "Auto-Audition on Preset Change / Import", gQOR_FX_AUTO_AUDITION_PRESETS);
    // Greyed out while auto-audition is off, because it refines that setting. Its own tick still
    // shows the stored value.
    addToggle (menu, saveAutoAuditionNumbered, "Auto-Audition at Numbered Location",
               gQOR_FX_AUTO_AUDITION_PRESETS_NUMBERED, gQOR_FX_AUTO_AUDITION_PRESETS != 0);
    if (bankFile)
    {
        menu.addSeparator();
        menu.addItem (saveSendBank, "Send Bank To Hardware...");
    }
    return menu;
}

// Translates a save item into the arguments of storePresetAskedByUser. The type numbers are that
// method's own codes and must match what it expects; they are not menu ids.
Call saveCallFor (int itemId, const LibrarianState& state)
{
    const auto n = state.presetNumber;
    const auto storeAs = [n] (int type) { return Call { Call::store, n, type, -1, nullptr }; };
    // Carries the address of the global setting and leaves its value alone; the caller flips it
    // afterwards.
    const auto toggle = [] (int& setting) { return Call { Call::toggle, 0, 0, -1, &setting }; };
    switch (itemId)
    {
        case saveNewLocation:
            return storeAs (5);
        case saveDatabaseOnly:
            return storeAs (6);
        case saveEntireBank:
            return storeAs (-1);
        case saveRefreshToHardware:
            return storeAs (1);
        case saveToUnitSlot:
            return storeAs (2);
        case saveExportPresetFile:
            return storeAs (3);
        case saveExportCsv:
            return storeAs (4);
        case saveButtonToDatabaseOnly:
            return toggle (gQOR_FX_SAVE_BUTTON_SAVES_TO_DB_ONLY);
        case saveAutoSaveToDatabase:
            return toggle (gQOR_FX_AUTO_SAVE_TO_DB_ON_PRESET_CHANGE);
        case saveAutoSaveToHardware:
            return toggle (gQOR_FX_AUTO_SAVE_TO_QFX_ON_PRESET_CHANGE);
        case saveAutoAudition:
            return toggle (gQOR_FX_AUTO_AUDITION_PRESETS);
        case saveAutoAuditionNumbered:
            return toggle (gQOR_FX_AUTO_AUDITION_PRESETS_NUMBERED);
        case saveSendBank:
            // No bank is given here, because the user picks it in a dialog once the call is
            // carried out.
            return { Call::sendBank, 0, 0, -1, nullptr };
        default:
            return {};
    }
}

//======================================================================================================================
juce::PopupMenu buildRecallMenu (const LibrarianState& state)
{
    juce::PopupMenu menu;
    menu.addItem (recallLastSaved, "Last Saved Version - " + state.numberText + " : " + state.presetName);
    menu.addSeparator();
    menu.addItem (recallRefreshFromHardware, "Refresh From Hardware");
    // This item and its name exist in bank file mode alone, which is the one mode where the
    // snapshot looks the slot name up.
    if (state.mode == bankFileMode)
        menu.addItem (recallUnitSlot, "Qor-Fx Preset - " + state.numberText + " : " + state.unitSlotName);
    menu.addSeparator();
    menu.addItem (recallImportPresetFile, "Import From Preset File");
    menu.addItem (recallImportCsv, "Import From CSV File");
    if (state.mode == unitMode)
    {
        menu.addSeparator();
        addToggle (menu, recallAutoRecall, "Auto-Recall From Qor-Fx on Preset Change", gQOR_FX_AUTO_RECALL_PRESET);
    }
    return menu;
}

Call recallCallFor (int itemId, const LibrarianState& state)
{
    const auto n = state.presetNumber;
    const auto recallAs = [n] (int type, int bank) { return Call { Call::recall, n, type, bank, nullptr }; };
    switch (itemId)
    {
        case recallLastSaved:
            // In unit mode the last saved version is recalled with type 2, the same type the unit
            // slot uses; in the other modes it goes out as -1.
            return recallAs (state.mode == unitMode ? 2 : -1, -1);
        case recallRefreshFromHardware:
            return recallAs (1, -1);
        case recallUnitSlot:
            // The one recall that passes a bank. Number and bank stay separate here: bank 1,
            // preset 5 gives number 5, type 2 and third value 1, not the folded slot 133.
            return recallAs (2, state.bankNumber);
        case recallImportPresetFile:
            return recallAs (3, -1);
        case recallImportCsv:
            return recallAs (4, -1);
        case recallAutoRecall:
            return { Call::toggle, 0, 0, -1, &gQOR_FX_AUTO_RECALL_PRESET };
        default:
            return {};
    }
}

//======================================================================================================================
juce::PopupMenu buildSettingsMenu (const SettingsState& state)
{
    juce::PopupMenu menu;
    if (state.inMainWindow)
        menu.addItem (settingsMidi, "MIDI Settings...");
    menu.addItem (settingsApplicationSettings, "Application Settings...");
    menu.addItem (settingsEditorSettings, "Editor Settings...");
    menu.addItem (settingsGuiSettings, "GUI Settings...");
    menu.addItem (settingsWorkspaceSettings, "Workspace Settings...");
    menu.addSeparator();
    menu.addItem (settingsResetWindowSize, "Reset Window Size...");
    menu.addSeparator();

    juce::PopupMenu skins;
    // The id is the first skin id plus the position in the list, and the caller subtracts it again
    // to get the index.
    for (int i = 0; i < state.skinNames.size(); ++i)
        skins.addItem (settingsFirstSkin + i, state.skinNames[i]);
    skins.addSeparator();
    skins.addItem (settingsGuiLog, "GUI Log...", state.commandKeyDown);
    menu.addSubMenu ("Skins", skins);

    // Outside editor mode the menu ends here, so the configs, sync, firmware and MIDI log items
    // are missing rather than greyed out.
    if (! state.editorMode)
        return menu;

    juce::PopupMenu configs;
    // A connected unit fixes the model, so the others are greyed out: with model 3 connected, 0
    // and 1 are disabled and 3 is enabled and ticked. Without a unit all three can be chosen.
    for (const auto& [id, model] : { std::pair { settingsModel0, 0 }, { settingsModel1, 1 }, { settingsModel3, 3 } })
        configs.addItem (id, AssetUtilities::getNameFromModelNum (model), ! state.unitConnected || state.model == model,
                         state.model == model);
    configs.addSeparator();
    // The profiler is always listed and greyed out without the command key, whereas the debug item
    // appears only with it.
    configs.addItem (settingsRunProfiler, "Run Profiler...", state.commandKeyDown);
    if (state.commandKeyDown)
        configs.addItem (settingsDebug, "Debug...");
    menu.addSubMenu ("Configs", configs);

    menu.addSeparator();
    menu.addItem (settingsSyncAndBackup, "Sync and Backup");
    menu.addItem (settingsUpdateFirmware, "Update Firmware");
    menu.addSeparator();
    menu.addItem (settingsMidiLog, "MIDI Log...", state.midiLogEnabled);
    return menu;
}

int modelFor (int itemId)
{
    switch (itemId)
    {
        case settingsModel0:
            return 0;
        case settingsModel1:
            return 1;
        case settingsModel3:
            return 3;
        default:
            // Model 0 is a valid answer, so callers must test for zero or above and not for
            // non-zero.
            return -1;
    }
}

// True when the change crosses between models 0 or 1 and model 3, in either direction: 0 to 3 and
// 3 to 1 ask, 0 to 1 and 3 to 3 do not. Any other model number on either side gives false.
bool modelChangeAsks (int from, int to)
{
    const auto firstGeneration = [] (int model) { return model == 0 || model == 1; };
    return (firstGeneration (from) && to == 3) || (from == 3 && firstGeneration (to));
}

juce::PopupMenu buildHelpMenu()
{
    juce::PopupMenu menu;
    menu.addItem (helpManual, "Manual");
    menu.addItem (helpOnline, "Online...");
    menu.addSeparator();
    menu.addItem (helpAbout, "About");
    return menu;
}

int syncSelectionFor (int bank, int model)
{
    // A bank outside 0 to 2 means no preselection, and -1 stands for that.
    if (bank < 0 || bank > 2)
        return -1;
    // Each bank has its own bit, joined with the flag for saving banks: bank 1 sets 1 << 1 = 2.
    // Model 3 adds the system backup flag on top.
    auto selection = (1 << bank) | QorFxSyncAndBackupThread::saveBanks;
    if (model == 3)
        selection |= QorFxSyncAndBackupThread::systemBackup;
    return selection;
}
} // namespace ControlStripMenus
