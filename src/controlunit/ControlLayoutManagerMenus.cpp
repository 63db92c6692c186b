/*
 * Turns clicks on the strip's buttons into calls on the preset manager, the MIDI protocol and the
 * dialogs. A menu method takes a snapshot of the current state, has ControlStripMenus build the
 * menu from it, shows that menu modally and decodes the answer; the save and recall menus decode
 * with the same snapshot, so a label and its action agree. The managers, the editor and the
 * buttons are fetched as pointers that may be null, and a missing one skips its step. The firmware
 * update is the longest path: it silences other MIDI traffic, checks and confirms the file, sends
 * it, and then restores what it changed.
 */
#include "ControlLayoutManager.h"
#include "FirmwareFileCheck.h"
#include "QorFxUpdateFirmware.h"
#include "TempoDialog.h"

// The strip's menus (source, save as, recall, settings, help), its dialogs (profiler, about, information, sync) and
// its two log windows. What each menu offers and what each item stands for is decided in ControlStripMenus; here the
// menus are shown through the dialog seam and the calls are carried out.

#include "AssetManager/database/AssetUtilities.h"
#include "controlunit/AboutDialog.h"
#include "controlunit/ControlStripMenus.h"
#include "controlunit/DebugDialog.h"
#include "controlunit/GUILogWindow.h"
#include "controlunit/MIDILogWindow.h"
#include "controlunit/PresetDisplayComponent.h"
#include "controlunit/ProfilerProgress.h"
#include "controlunit/PurchaseDialog.h"
#include "core/ConfigManager.h"
#include "core/ParameterProfiler.h"
#include "core/ParameterProfiler2.h"
#include "core/QorFxComponent.h"
#include "core/SettingsKeys.h"
#include "core/StandaloneFilterWindow.h"
#include "core/UnitModelLock.h"
#include "framework/Clock.h"
#include "framework/DialogService.h"
#include "framework/LinkLauncher.h"
#include "midi/MidiManager.h"
#include "midi/MidiMergeThreadHost.h"
#include "preferences/PreferenceWindows.h"
#include "presets/PresetManager.h"
#include "presets/QorFxSyncAndBackupThread.h"
#include "presets/SaveBankAsDialog.h"
#include "skins/SkinManager.h"
#include "widgets/QorFxReadout.h"

namespace
{
// The one window of each log in the process; the strip's destructor deletes them (deleteLogWindows).
std::unique_ptr<GUILogWindow> guiLogWindow;
std::unique_ptr<MIDILogWindow> logWindow;

/** Shows the menu at its button (or where the mouse is) and returns the chosen item's id; 0 when the menu was
    dismissed or the answer is no enabled item of it. */
int showMenu (const juce::PopupMenu& menu, juce::Component* button)
{
    // Without a button the options stay at their defaults, and JUCE then opens the menu at the
    // mouse position.
    juce::PopupMenu::Options options;
    if (button != nullptr)
        options = options.withTargetComponent (button);
    const auto chosen = DialogService::get().showPopupMenu (menu, options);
    // The answer is checked against the menu that was shown, so callers can decode the id without
    // asking again whether the item was enabled.
    return ControlStripMenus::offers (menu, chosen) ? chosen : 0;
}

// JUCE maps this to the Command key on macOS and to Ctrl on Windows and Linux. It is read once,
// while the menu is being prepared, so the key has to be down by then for the extra items to
// appear.
bool commandKeyDown()
{
    return juce::ModifierKeys::getCurrentModifiers().isCommandDown();
}

// Collects what the save and recall menus need to know about the current preset. The result is a
// plain snapshot: changes made while the menu is open do not reach it, and the same object must go
// to the build function and to the matching call function.
ControlStripMenus::LibrarianState librarianState (PresetManager& presets, int presetNumber)
{
    ControlStripMenus::LibrarianState state;
    state.mode = presets.getSourceMode();
    state.presetNumber = presetNumber;
    state.commandKeyDown = commandKeyDown();

    auto* database = presets.getCurrentlyLoadedDatabase();
    PresetNumbering numbering;
    // With no database open the bank number keeps its default and the number is formatted without
    // a numbering, which is why a null pointer is passed below.
    if (database != nullptr)
    {
        numbering = { database->editMode, database->bankNumber };
        state.bankNumber = database->bankNumber;
    }
    // The strip counts presets from one and the formatter is given one less, so preset 5 goes in
    // as 4.
    state.numberText = AssetUtilities::getInstance()->formatPresetNumber (presetNumber - 1, true, true,
                                                                          database != nullptr ? &numbering : nullptr);
    state.presetName = presets.getPresetNameFromIndex (presetNumber, false);
    // The slot name is used by one recall item that exists in bank file mode alone. This must stay
    // after mode, bank and preset number are filled in, because unitSlotFor reads all three: bank
    // 1 with preset 5 asks for slot 133.
    if (state.mode == ControlStripMenus::bankFileMode)
        state.unitSlotName = presets.getPresetNameFromCacheIndex (ControlStripMenus::unitSlotFor (state));
    return state;
}

/** The bank dialog over the strip, then the upload of the open bank file into the chosen bank. */
void sendBankToUnit (PresetManager& presets, juce::Component& strip)
{
    // The dialog answers with a bank counted from one, and zero or less means that no bank was
    // chosen. The upload counts from zero, so answer 1 sends to bank 0.
    SaveBankAsDialog dialog (ControlStripMenus::sendBankText);
    const auto bank = DialogService::get().showModalComponent (ControlStripMenus::sendBankTitle, dialog, &strip,
                                                               juce::Colours::lightgrey, true, false);
    if (bank > 0)
        presets.sendBankToHardware (bank - 1);
}

// Creates the window on the first call and brings the same one back on later calls. The unique_ptr
// keeps ownership, so the returned pointer must not be deleted by the caller and is valid until
// deleteLogWindows runs.
template <typename Window>
Window* showOnce (std::unique_ptr<Window>& window, juce::Component* editor)
{
    if (window == nullptr)
    {
        // Size and position are set at creation alone, so calling this again does not move a
        // window the user has placed elsewhere.
        window = std::make_unique<Window>();
        if (editor != nullptr)
            window->centreAroundComponent (editor, LogWindow::defaultWidth, LogWindow::defaultHeight);
        else
            window->centreWithSize (LogWindow::defaultWidth, LogWindow::defaultHeight);
        window->setVisible (true);
    }
    window->showAndFollow();
    return window.get();
}
} // namespace

//======================================================================================================================
void ControlLayoutManager::showSourceMenu()
{
    // A dismissed menu gives 0, which sourceModeFor turns into -1, and the test below then leaves
    // the source alone.
    const auto chosen = showMenu (ControlStripMenus::buildSourceMenu(), sourceButton.get());
    const auto mode = ControlStripMenus::sourceModeFor (chosen);
    // The order of the tests matters: setSourceMode runs only for a real choice, and the button
    // and the preset display follow only when it reports success.
    if (auto* presets = getPresetManager(); presets != nullptr && mode >= 0 && presets->setSourceMode (mode, true))
    {
        if (sourceButton != nullptr)
            sourceButton->setButtonText (ControlStripMenus::sourceButtonText (mode));
        if (presetDisplay != nullptr)
            presetDisplay->setUsingPresetFolder (mode == ControlStripMenus::presetFolderMode);
    }
    updateSourceButton(); // the button shows the mode the librarian holds, whatever happened
}

void ControlLayoutManager::showSaveAsMenu()
{
    auto* presets = getPresetManager();
    if (presets == nullptr)
        return;
    // Taken before the menu opens and used for both building and decoding, so the preset stored is
    // the one the menu named.
    const auto state = librarianState (*presets, presetNumber);
    const auto chosen = showMenu (ControlStripMenus::buildSaveMenu (state), saveAsButton.get());
    const auto call = ControlStripMenus::saveCallFor (chosen, state);
    switch (call.kind)
    {
        case ControlStripMenus::Call::store:
            presets->storePresetAskedByUser (call.number, call.type, call.third);
            break;
        case ControlStripMenus::Call::toggle:
            // A toggle call carries the address of its setting, so the pointer is set whenever the
            // kind is toggle.
            ControlStripMenus::flip (*call.setting);
            break;
        case ControlStripMenus::Call::sendBank:
            sendBankToUnit (*presets, *this);
            break;
        // saveCallFor makes no recall call; the case is listed so that the switch names the other
        // kinds as well.
        case ControlStripMenus::Call::nothing:
        case ControlStripMenus::Call::recall:
            break;
    }
}

void ControlLayoutManager::showRecallMenu()
{
    auto* presets = getPresetManager();
    if (presets == nullptr)
        return;
    const auto state = librarianState (*presets, presetNumber);
    const auto chosen = showMenu (ControlStripMenus::buildRecallMenu (state), recallButton.get());
    // Decoding needs the mode as well as the id, since the same item recalls from a different
    // place in unit mode than in the other modes.
    const auto call = ControlStripMenus::recallCallFor (chosen, state);
    if (call.kind == ControlStripMenus::Call::toggle)
        ControlStripMenus::flip (*call.setting);
    else if (call.kind == ControlStripMenus::Call::recall)
    {
        setTunerCollapsed (true); // a showing tuner closes before the preset loads
        presets->recallPreset (call.number, call.type, call.third);
    }
}

// Brings the source button, the preset display and the source field in line with the mode the
// preset manager holds. It can be called at any time, also after a refused change of source, since
// it reads the state afresh and skips widgets that do not exist.
void ControlLayoutManager::updateSourceButton()
{
    auto* presets = getPresetManager();
    if (presets == nullptr)
        return;
    // A mode without a text of its own yields an empty string, and the button then keeps the label
    // it has.
    if (const auto text = ControlStripMenus::sourceButtonText (presets->getSourceMode());
        sourceButton != nullptr && text.isNotEmpty())
        sourceButton->setButtonText (text);
    // A source opened without the menu (the last one, reopened at start-up) shows as the menu's choice would.
    if (const bool folder = presets->getSourceMode() == PresetManager::presetFolderSource;
        presetDisplay != nullptr && presetDisplay->isUsingPresetFolder() != folder)
        presetDisplay->setUsingPresetFolder (folder);
    if (sourceField != nullptr)
        sourceField->setValue (presets->getSourceDescription());
}

//======================================================================================================================
void ControlLayoutManager::showSettingsMenu()
{
    auto* editor = findParentComponentOfClass<QorFxComponent>();
    // Looked up without creating, so that opening the menu does not bring a MIDI or skin manager
    // into being. A missing MIDI manager counts as a unit that is not connected.
    auto* midi = MidiManager::getInstanceWithoutCreating();
    // The strip's own skin manager comes first, and the shared one is the fallback. With neither,
    // the list of skins is empty.
    auto* skins = skinManager != nullptr ? skinManager : SkinManager::getInstanceWithoutCreating();

    ControlStripMenus::SettingsState state;
    state.editorMode = protocol != nullptr && protocol->editorMode();
    state.unitConnected = midi != nullptr && midi->isConnected();
    state.model = gQOR_FX_MODEL_NUM;
    if (skins != nullptr)
        state.skinNames = skins->skinNames;
    state.commandKeyDown = commandKeyDown();
    state.midiLogEnabled = gQOR_FX_MIDI_LOG_ENABLED != 0;
    auto* mainWindow = editor != nullptr ? editor->getMainWindow() : nullptr;
    state.inMainWindow = mainWindow != nullptr;

    const auto chosen = showMenu (ControlStripMenus::buildSettingsMenu (state), settingsButton.get());
    // The 10000 ids from settingsFirstSkin upwards belong to the skins, and the offset is the
    // index in skinNames: id settingsFirstSkin + 2 loads the third skin. Other settings ids must
    // stay out of this range or they would be taken for skins.
    if (chosen >= ControlStripMenus::settingsFirstSkin && chosen < ControlStripMenus::settingsFirstSkin + 10000)
    {
        // A new skin rebuilds every widget of the strip, the settings button among them, whose click is still being
        // handled: the switch waits for the next message.
        juce::MessageManager::callAsync (
            [index = chosen - ControlStripMenus::settingsFirstSkin]
            {
                // Looked up again when the message arrives, because the manager may be gone by
                // then. The lambda captures the index and not the strip, so it does not depend on
                // the strip's lifetime.
                if (auto* manager = SkinManager::getInstanceWithoutCreating())
                    manager->loadSkinAtIndex (index);
            });
        return;
    }

    // The current model is also offered, and choosing it runs the steps below without a question,
    // so the item doubles as a reload of the configuration.
    if (const auto model = ControlStripMenus::modelFor (chosen); model >= 0)
    {
        // A move between model 3 and models 0 or 1 has to be confirmed, and declining returns
        // before anything has changed. Going from 0 to 1 passes without a question.
        if (ControlStripMenus::modelChangeAsks (gQOR_FX_MODEL_NUM, model)
            && ! DialogService::get().showOkCancel (juce::MessageBoxIconType::WarningIcon,
                                                    ControlStripMenus::modelChangeTitle,
                                                    ControlStripMenus::modelChangeText, {}, {}, editor))
            return;
        // Keep this order: the model number is stored first, then the configuration is loaded, the
        // filter is handed to the preset manager again, the MIDI callback is renewed and last the
        // unit is asked for its version.
        UnitModelLock::setModelNumber (model);
        if (auto* configs = ConfigManager::getInstance())
            configs->loadConfig (true);
        if (auto* presets = getPresetManager(); presets != nullptr && filter != nullptr)
            presets->setFilter (filter);
        changeMidiCallback();
        if (protocol != nullptr)
            protocol->getVersion (-1, -1);
        return;
    }

    // An id of 0 from a dismissed menu matches no case and ends in the default.
    switch (chosen)
    {
        case ControlStripMenus::settingsMidi:
            if (mainWindow != nullptr)
                mainWindow->showAudioSettingsDialog();
            break;
        case ControlStripMenus::settingsApplicationSettings:
            PreferenceWindows::showApplicationSettings (this, editor);
            // The application and GUI settings windows are followed by this call so that the
            // editor picks up the tooltip setting; the editor and workspace windows are not.
            if (editor != nullptr)
                editor->takeTooltipSetting();
            break;
        case ControlStripMenus::settingsEditorSettings:
            PreferenceWindows::showEditorSettings (editor);
            break;
        case ControlStripMenus::settingsGuiSettings:
            PreferenceWindows::showGUISettings (editor);
            if (editor != nullptr)
                editor->takeTooltipSetting();
            break;
        case ControlStripMenus::settingsWorkspaceSettings:
            PreferenceWindows::showWorkspaceSettings (editor);
            break;
        case ControlStripMenus::settingsResetWindowSize:
            if (editor != nullptr)
                editor->resetWindowSize (false);
            break;
        case ControlStripMenus::settingsGuiLog:
            showGUIWindow();
            break;
        case ControlStripMenus::settingsRunProfiler:
            showProfilerDialog();
            break;
        case ControlStripMenus::settingsDebug:
            showDebugDialog();
            break;
        case ControlStripMenus::settingsSyncAndBackup:
            // No bank is named here, and syncSelectionFor turns the -1 into a selection of -1.
            showSyncDialog (-1);
            break;
        case ControlStripMenus::settingsUpdateFirmware:
            showUpdateFirmwareDialog();
            // The callback is renewed and the version asked for again however the dialog ended,
            // since a cancelled update and a finished one both come back here.
            changeMidiCallback();
            if (protocol != nullptr)
                protocol->getVersion (-1, -1);
            break;
        case ControlStripMenus::settingsMidiLog:
            showLogWindow();
            break;
        default:
            break;
    }
}

void ControlLayoutManager::showHelpMenu()
{
    const auto chosen = showMenu (ControlStripMenus::buildHelpMenu(), helpButton.get());
    switch (chosen)
    {
        case ControlStripMenus::helpManual:
        {
            const auto manual = LinkLauncher::getManualFile (juce::File (getDocumentPath()));
            // The file is tested first, so a launch is not attempted for a manual that is not
            // there. A missing file and a failed launch end in the same message, which shows the
            // path that was tried.
            if (! manual.existsAsFile() || ! LinkLauncher::launch (juce::URL (manual)))
                DialogService::get().showMessage (juce::MessageBoxIconType::WarningIcon, "Manual",
                                                  "The manual could not be opened:\n" + manual.getFullPathName(), {},
                                                  findParentComponentOfClass<QorFxComponent>());
            break;
        }
        case ControlStripMenus::helpOnline:
            LinkLauncher::launch (LinkLauncher::getSupportLink());
            break;
        case ControlStripMenus::helpAbout:
            showAboutDialog();
            break;
        default:
            break;
    }
}

void ControlLayoutManager::showDebugDialog()
{
    if (filter == nullptr)
        return;
    // The dialog lives on the stack, so the modal call must return before this method does; the
    // same holds for the other dialogs shown this way.
    DebugDialog dialog (filter);
    DialogService::get().showModalComponent (DebugDialog::title, dialog, this, juce::Colours::lightgrey, true, false);
}

void ControlLayoutManager::showProfilerDialog()
{
    ParameterProfilerBase* profiler = nullptr;
    // Model 3 has a profiler class of its own and the other model numbers share the first one.
    // Both run through the same base class below.
    if (gQOR_FX_MODEL_NUM == 3)
        profiler = ParameterProfiler2::getInstance();
    else
        profiler = ParameterProfiler::getInstance();
    // Declining leaves without a recall, as no profiling took place. Any other outcome goes on to
    // the recall, including a run that did not finish normally.
    if (profiler == nullptr
        || ProfilerProgress::run (*profiler, findParentComponentOfClass<QorFxComponent>())
               == ProfilerProgress::Outcome::declined)
        return;
    if (auto* presets = getPresetManager())
        presets->recallPreset (-1, -1, -1); // the run used the unit's edit buffer: the current preset comes back
}

juce::String ControlLayoutManager::getDocumentPath()
{
    return SkinManager::getDocumentPath();
}

//======================================================================================================================
void ControlLayoutManager::showAboutDialog()
{
    AboutDialog dialog (ABOUT::collect());
    // May be null when the mouse is over none of the application's components; the dialog is then
    // shown without a component to centre on.
    auto* underMouse = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    DialogService::get().showModalComponent (AboutDialog::title, dialog, underMouse, juce::Colours::lightgrey, true,
                                             false);
}

void ControlLayoutManager::showPurchaseDialog()
{
    PurchaseDialog dialog;
    DialogService::get().showModalComponent (PurchaseDialog::title, dialog, this, juce::Colours::lightgrey, true,
                                             false);
}

GUILogWindow* ControlLayoutManager::showGUIWindow()
{
    // The editor is passed for the first placement; without one the window is centred with its
    // default size.
    return showOnce (guiLogWindow, findParentComponentOfClass<QorFxComponent>());
}

MIDILogWindow* ControlLayoutManager::showLogWindow()
{
    return showOnce (logWindow, findParentComponentOfClass<QorFxComponent>());
}

// Resetting a pointer that holds no window does nothing, so this can run whether or not a log was
// opened. Pointers returned earlier by showGUIWindow and showLogWindow are invalid afterwards, and
// the next show call builds a new window.
void ControlLayoutManager::deleteLogWindows()
{
    logWindow.reset();
    guiLogWindow.reset();
}

// Banks 0 to 2 go in preselected, and a bank outside that range, such as -1, preselects nothing.
// The return value is what the sync thread writes into result, or 0 when there is no thread.
int ControlLayoutManager::showSyncDialog (int bank)
{
    if (syncThread == nullptr)
        return 0;
    int result = 0;
    syncThread->runThread (&result, ControlStripMenus::syncSelectionFor (bank, gQOR_FX_MODEL_NUM),
                           findParentComponentOfClass<QorFxComponent>(), 8, true, -1);
    return result;
}

void ControlLayoutManager::showTempoDialog()
{
    TempoDialog dialog (this);
    auto* underMouse = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    DialogService::get().showModalComponent (TempoDialog::title, dialog, underMouse, juce::Colours::lightgrey, true,
                                             false);
}

//======================================================================================================================
namespace
{
constexpr const char* firmwareTitle = "Updating Firmware...";

/** Asks the unit for its version and waits, on the clock and at most limitMs, for the answer; the record holds -1
    where the unit did not answer. The window keeps handling its messages meanwhile. */
/** The protocol object the connection manager hands out for the unit now. */
iQorFxMidiProtocol* currentUnit()
{
    // Null when there is no MIDI manager or when it has no protocol for the device. Callers
    // compare the result with a pointer they kept to find out whether the connection was replaced.
    auto* midi = MidiManager::getInstanceWithoutCreating();
    return midi != nullptr ? midi->getQorFxMidiProtocolForDevice (gQOR_FX_QOR_FX_DEVICE_UID) : nullptr;
}

iQorFxMidiProtocol::QFXVERSIONINFO askForVersion (iQorFxMidiProtocol* unit, int limitMs)
{
    // A model number of -1 is the mark for no answer, tested in the loop here and by the caller.
    iQorFxMidiProtocol::QFXVERSIONINFO info { -1, -1, -1, -1 };
    if (unit == nullptr)
        return info;
    unit->getVersion (-1, -1);
    auto& clock = Clock::get();
    const auto deadline = clock.getMillisecondsHiRes() + limitMs;
    for (;;)
    {
        // This comes before the pointer is used in each round, because the messages handled at the
        // end of the previous round can replace the protocol object.
        if (currentUnit() != unit)
            return { -1, -1, -1, -1 }; // replaced meanwhile: the old object may be gone
        unit->getVersionInfo (info);
        // The record is read before the deadline is tested, so the unit's data is looked at once
        // even with a limit of 0. On a timeout the record is returned as it stands.
        if (info.modelNum != -1 || clock.getMillisecondsHiRes() >= deadline)
            return info;
        // Must run on the message thread. The short dispatch lets pending messages through and the
        // sleep keeps the loop from spinning; a round takes about 12 ms, so the wait can overrun
        // the limit by about that much.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
        clock.sleepMs (10);
    }
}

juce::String firmwareSummary (const juce::String& output, const iQorFxMidiProtocol::QFXVERSIONINFO& unit,
                              const juce::String& fileName, const uint8_t* file, size_t size)
{
    // The model is read from byte 4 and the file type from byte 5, so a file needs six bytes
    // before either may be touched. A shorter one is described with -1 for both.
    const bool known = size >= 6;
    const int fileFunction = known ? file[5] : -1;
    // A minor version of one digit is padded: 1 and 5 read as 1.05, 1 and 12 as 1.12. The -1 of a
    // unit that did not answer is printed without padding.
    return "MIDI Output : " + output + "\n" + "Model : " + AssetUtilities::getNameFromModelNum (unit.modelNum)
           + " : Version = " + juce::String (unit.versionMajor) + "."
           + (unit.versionMinor >= 0 && unit.versionMinor <= 9 ? "0" : "") + juce::String (unit.versionMinor) + "\n"
           + "Firmware : " + fileName + " : Model = " + AssetUtilities::getNameFromModelNum (known ? file[4] : -1)
           + " : File Type = "
           + (fileFunction == FirmwareFileCheck::updateEnd || fileFunction == FirmwareFileCheck::updateStart
                  ? "firmware"
                  : "unknown")
           + "\n\n";
}
} // namespace

// Wraps the update so that what it switches off comes back. runFirmwareUpdate has many early
// returns, and keeping the restore steps out here makes them run after each of them.
void ControlLayoutManager::showUpdateFirmwareDialog()
{
    changeMidiCallback();

    // Nothing but the firmware on the wire: the foot-controller merge and the unit polling rest until the end.
    auto* merge = MidiMergeThreadHost::getInstance();
    auto* midi = MidiManager::getInstance();
    if (merge != nullptr)
        merge->setMergeEnabled (false);
    if (midi != nullptr)
    {
        // The old value is saved before it is overwritten, so polling that was already off stays
        // off after the update.
        midi->pollingEnabledSaved = midi->pollingEnabled;
        midi->pollingEnabled = false;
    }

    runFirmwareUpdate();

    if (merge != nullptr)
        merge->restorePreviousState();
    if (midi != nullptr)
        midi->pollingEnabled = midi->pollingEnabledSaved;
    // The image stays allocated until the whole update has returned, because the transfer was
    // given a pointer into it. The size is cleared together with it.
    firmwareImage.free();
    firmwareImageSize = 0;
}

// Runs in a fixed order: choose and read the file, ask the unit for its version, check the file,
// confirm, look at the connection once more, send, and report. Any refusal up to the last
// connection check returns before a byte of firmware goes out.
void ControlLayoutManager::runFirmwareUpdate()
{
    auto* editor = findParentComponentOfClass<QorFxComponent>();
    auto& dialogs = DialogService::get();
    auto* unit = currentUnit();
    iQorFxMidiProtocol::QFXVERSIONINFO versionBefore { -1, -1, -1, -1 };
    // Holds the version known so far, in case the unit does not answer the fresh request below.
    if (unit != nullptr)
        unit->getVersionInfo (versionBefore);

    DialogService::FileRequest request;
    request.title = TRANS ("Select a Firmware File...");
    request.initialLocation = juce::File (getDocumentPath()).getChildFile ("Firmware");
    request.patterns = "*.syx";
    request.browserFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    request.workspaceFolder = gQOR_FX_DEFAULT_WORKSPACE_FOLDER;
    const auto chosen = dialogs.chooseFile (request);
    if (! chosen.wasChosen())
        return;

    juce::MemoryBlock file;
    if (const auto read = FirmwareFileCheck::read (chosen.file, file); read.failed())
    {
        dialogs.showMessage (juce::MessageBoxIconType::WarningIcon, firmwareTitle, read.getErrorMessage(), "OK",
                             editor);
        return;
    }
    firmwareImageSize = (int) file.getSize();
    // At least one byte is allocated, so an empty file still gets a valid buffer while the copy
    // below moves nothing.
    firmwareImage.malloc ((size_t) juce::jmax (1, firmwareImageSize));
    std::memcpy (firmwareImage.get(), file.getData(), file.getSize());

    // The file is checked against the model the unit names now; without an answer, against the configured one.
    const auto version = askForVersion (unit, firmwareVersionWaitMs);
    // A fresh answer replaces the earlier record; without one the earlier record stays and is
    // handed to the update window for its comparison.
    if (version.versionMajor != -1)
        versionBefore = version;
    const int unitModel = version.modelNum != -1 ? version.modelNum : gQOR_FX_MODEL_NUM;
    if (const auto checked = FirmwareFileCheck::check (firmwareImage.get(), file.getSize(), unitModel);
        checked.failed())
    {
        dialogs.showMessage (juce::MessageBoxIconType::WarningIcon, firmwareTitle,
                             "The firmware file was not sent.\n\n" + checked.getErrorMessage(), "OK", editor);
        return;
    }

    // Kept for the comparison after the questions, so that a change of port can be noticed even
    // when the protocol object is the same.
    const auto output = unit != nullptr ? unit->getOutputDeviceName() : juce::String();
    const auto summary = firmwareSummary (output, version, chosen.file.getFileName(), firmwareImage.get(),
                                          file.getSize());
    // A silent unit does not rule the update out, but it takes an extra confirmation, and the
    // ready question below still follows.
    if (version.modelNum == -1
        && ! dialogs.showOkCancel (
            juce::MessageBoxIconType::WarningIcon, "No hardware detected!",
            "This can be caused if your unit is already in 'AWAITING  FILE' mode, if your unit model is not "
            "recognized, if you have a midi connection problem, or if you are upgrading from a firmware that is too "
            "old to detect.\n\nAttempt to send the firmware anyway?",
            "Yes", "No", editor))
        return;
    if (! dialogs.showOkCancel (juce::MessageBoxIconType::WarningIcon, "Ready to send firmware...",
                                summary
                                    + "Go to the firmware tab in the utility menu on the Qor-Fx, and press the Enter "
                                      "key so that it is 'AWAITING  FILE'.  Then click the send button below to send "
                                      "the firmware.",
                                "Send", "Cancel", editor))
        return;

    // The summary named a protocol and a port: when either changed while the user read it, nothing goes out.
    auto* now = currentUnit();
    // Past this test the unit pointer is not null and is the current one. It also stops the case
    // where there was no protocol from the start, even if the user agreed to try without an
    // answer.
    if (now == nullptr || now != unit || now->getOutputDeviceName() != output)
    {
        dialogs.showMessage (juce::MessageBoxIconType::WarningIcon, firmwareTitle,
                             "The connection to the unit changed before the firmware was sent. Nothing was sent.",
                             "OK", editor);
        return;
    }

    // The transfer is started before the window that follows it is run. The last argument passes
    // on the configured MIDI buffer size.
    unit->sendMultiPartSysEx (firmwareImage.get(), firmwareImageSize, gQOR_FX_MIDI_BUFFER_SIZE);
    QorFxUpdateFirmware update (unit, versionBefore);
    const bool ended = update.run (editor);
    // Must come before the pointer is used again: once it is null, the stop of the transfers and
    // the last version request are both skipped.
    if (currentUnit() != unit)
        unit = nullptr; // replaced while the window showed
    if (! ended)
    {
        if (unit != nullptr)
            unit->stopAllTransfers();
        dialogs.showMessage (juce::MessageBoxIconType::WarningIcon, firmwareTitle, "Firmware Update Canceled!", "OK",
                             editor);
        return;
    }
    // Success is claimed only when the update reports a changed version. A finished transfer with
    // any other outcome gets the neutral message, since the unit may still need a restart.
    if (update.getOutcome() == QorFxUpdateFirmware::changed)
    {
        const auto& after = update.getVersionAfter();
        dialogs.showMessage (juce::MessageBoxIconType::NoIcon, firmwareTitle,
                             "Firmware Update Success!\n\nVersion = "
                                 + QorFxUpdateFirmware::versionText (after.versionMajor, after.versionMinor),
                             "OK", editor);
    }
    else
    {
        dialogs.showMessage (juce::MessageBoxIconType::WarningIcon, firmwareTitle,
                             "Firmware transmission complete.\nPlease watch your Qor-Fx display for further possible "
                             "instructions.\nThe unit may restart or prompt you to restart it.",
                             "OK", editor);
    }
    if (filter != nullptr && unit != nullptr)
        unit->getVersion (-1, -1);
}
