#pragma once

// What the control strip's menus offer and what each choice does, decided without a window: the source, save,
// recall, settings and help menus are built here from a snapshot of what they depend on, and a chosen item id is
// turned into the one librarian call or setting flip it stands for. The strip shows the menus through the dialog
// seam and carries the calls out (ControlLayoutManagerMenus.cpp). Message thread (the builders read settings).

#include <juce_gui_basics/juce_gui_basics.h>

namespace ControlStripMenus
{
/** The item ids of the five menus. */
enum SourceItems
{
    sourceUnit = 1,
    sourceBankFile = 2,
    sourcePresetFolder = 3,
    sourceQorChange = 4
};

enum SaveItems
{
    saveNewLocation = 1,
    saveRefreshToHardware = 2,
    saveToUnitSlot = 3,
    saveExportPresetFile = 4,
    saveExportCsv = 5,
    saveAutoAudition = 6,
    saveAutoAuditionNumbered = 7,
    saveSendBank = 10,
    saveEntireBank = 20,
    saveDatabaseOnly = 21,
    saveAutoSaveToDatabase = 22,
    saveButtonToDatabaseOnly = 23,
    saveAutoSaveToHardware = 24
};

enum RecallItems
{
    recallLastSaved = 1,
    recallRefreshFromHardware = 2,
    recallUnitSlot = 3,
    recallImportPresetFile = 4,
    recallImportCsv = 5,
    recallAutoRecall = 6
};

enum SettingsItems
{
    settingsMidi = 1,
    settingsEditorSettings = 2,
    settingsGuiSettings = 3,
    settingsWorkspaceSettings = 4,
    settingsApplicationSettings = 5,
    settingsSyncAndBackup = 10,
    settingsUpdateFirmware = 11,
    settingsModel0 = 12,
    settingsModel1 = 13,
    settingsModel3 = 14,
    settingsMidiLog = 16,
    settingsGuiLog = 17,
    settingsRunProfiler = 123,
    settingsDebug = 998,
    settingsResetWindowSize = 1001,
    settingsFirstSkin = 10000
};

enum HelpItems
{
    helpManual = 20,
    helpOnline = 24,
    helpAbout = 100
};

/** The librarian's source modes as the menus know them. */
enum Modes
{
    presetFolderMode = 0,
    bankFileMode = 1,
    unitMode = 2,
    qorChangeMode = 4,
    noSourceMode = 6
};

/** What the source, save and recall menus depend on. */
struct LibrarianState
{
    int mode = noSourceMode;
    int presetNumber = 1;        // n: the strip's preset, 1-based
    int bankNumber = 0;          // of the current database (a bank file's bank: 0 A, 1 B, 2 C)
    juce::String numberText;     // n formatted with bank letter and display offset
    juce::String presetName;     // the edited name of preset n
    juce::String unitSlotName;   // the unit cache's name of the slot matching n (bank files)
    bool commandKeyDown = false; // the developer items show while it is held
};

/** One librarian call or setting flip that a menu item stands for. */
struct Call
{
    enum Kind
    {
        nothing,
        store,   // storePreset (number, type, third)
        recall,  // recallPreset (number, type, third)
        toggle,  // *setting = (*setting == 1 ? 0 : 1)
        sendBank // the bank dialog, then sendBankToHardware
    };
    Kind kind = nothing;
    int number = 0, type = 0, third = -1;
    int* setting = nullptr;

    bool operator== (const Call& other) const noexcept
    {
        return kind == other.kind && number == other.number && type == other.type && third == other.third
               && setting == other.setting;
    }
};

/** Whether the menu or one of its sub-menus holds an enabled item of that id. */
bool offers (const juce::PopupMenu& menu, int itemId);

/** The source button's text for a mode; empty for a mode it does not name (the text then stays). */
juce::String sourceButtonText (int mode);

juce::PopupMenu buildSourceMenu();
/** The mode the chosen item asks for, or -1 (dismissed, disabled or unknown item). */
int sourceModeFor (int itemId);

/** The slot of the unit's preset list that matches preset n of the state (n, or bank x 128 + n for a bank file). */
int unitSlotFor (const LibrarianState& state);

juce::PopupMenu buildSaveMenu (const LibrarianState& state);
Call saveCallFor (int itemId, const LibrarianState& state);

juce::PopupMenu buildRecallMenu (const LibrarianState& state);
Call recallCallFor (int itemId, const LibrarianState& state);

/** Flips an integer setting as the toggle items do: 1 becomes 0, anything else 1. */
void flip (int& setting) noexcept;

/** What the settings menu depends on. */
struct SettingsState
{
    bool editorMode = true; // the protocol in use answers for the editor
    bool unitConnected = false;
    int model = 3;
    juce::StringArray skinNames;
    bool commandKeyDown = false;
    bool midiLogEnabled = false;
    bool inMainWindow = false; // the editor sits in its main window, which owns the MIDI ports
};

juce::PopupMenu buildSettingsMenu (const SettingsState& state);

/** The model the item chooses (0, 1, 3), or -1. */
int modelFor (int itemId);

/** A change from one model to another asks first when it crosses the generations (0 or 1 and 3). */
bool modelChangeAsks (int from, int to);

juce::PopupMenu buildHelpMenu();

/** The sync thread's selection for a bank of the preset menu: -1 lets the user choose; 0, 1, 2 sync and save that
    bank, with the system bank backed up too on the second generation. */
int syncSelectionFor (int bank, int model);

constexpr const char* modelChangeTitle = "Changing Model Config...";
constexpr const char* modelChangeText = "This will rebuild the cache and discard unsaved edits...\nAre you sure?";
constexpr const char* sendBankTitle = "Select Bank For Bank File...";
constexpr const char* sendBankText = "Warning!!!  This will overwrite the selected bank in the hardware with the "
                                     "currently edited bank!\nSelect target bank.";
} // namespace ControlStripMenus
