/*
 * Makes a folder, a bank file, the unit's cache or nothing the place presets are read from, and
 * finds the asset and name behind a preset number there. The routes that choose a new source check
 * the choice before they touch PresetManager, then set both path and mode before loadAllPresets
 * blanks the slot names and images and loads from those fields. A recall of one preset follows,
 * made directly or, where a folder still has to be read, left to a bounded timer. Preset numbers
 * count from 1 and database indexes from 0, so the conversions by one matter wherever the two
 * meet.
 */
#include "PresetSources.h"

#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/AssetUtilities.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "core/EngineConstants.h"
#include "core/SettingsKeys.h"
#include "core/SettingsManager.h"
#include "framework/DialogService.h"
#include "framework/SafeFileWriter.h"
#include "framework/StartTimeline.h"
#include "midi/MidiManager.h"
#include "midi/QorFxMIDIProtocol2.h"
#include "presets/PresetDocuments.h"
#include "presets/PresetManager.h"

namespace
{
// The whole buffer is zeroed first, so nothing of a longer earlier text stays behind the new one.
// JUCE counts the terminator within the size it is given: a 10-byte setting takes at most 8 bytes
// of text, and longer text is cut. The size must be at least 1, since size - 1 would wrap round at
// 0.
void copyToSetting (const juce::String& text, char* setting, size_t size)
{
    std::fill (setting, setting + size, '\0');
    text.copyToUTF8 (setting, size - 1);
}

// Gives a file dialog its starting place: the last entry of a remembered list, or the fallback
// when the list is empty.
juce::String lastOf (const juce::StringArray& list, const juce::String& fallback)
{
    return list.isEmpty() ? fallback : list[list.size() - 1];
}

// May be null; the callers test it and then go without the remembered folders and files.
SettingsManager* settingsManager()
{
    return SettingsManager::getInstance();
}
} // namespace

// Both fields take the new mode, so no earlier mode is left to go back to. Nothing is loaded here;
// the caller does that afterwards.
void PresetSources::switchMode (int mode)
{
    manager.sourceMode = mode;
    manager.previousSourceMode = mode;
}

// The result does not tell success from failure: the unit gives true, as does a completed browse,
// while a plain switch to a folder or bank file gives false just like a cancelled dialog or an
// unknown mode.
bool PresetSources::setSourceMode (int mode, bool browse)
{
    switch (mode)
    {
        case PresetManager::presetFolderSource:
            // The browse function switches the mode itself once a choice is made, so a cancelled
            // dialog leaves the present source in place.
            if (browse)
                return browseForFolder();
            // Without browsing no preset is recalled here; that is left to the caller, which knows
            // the preset it wants.
            switchMode (mode);
            loadAllPresets();
            return false;

        case PresetManager::bankFileSource:
            if (browse)
                return browseForBankFile();
            switchMode (mode);
            loadAllPresets();
            return false;

        case PresetManager::unitSource:
        {
            // The switch comes before the test of browse, so the unit becomes the source either
            // way; browse decides whether a preset is also fetched.
            switchMode (mode);
            loadAllPresets();
            if (! browse)
                return true;
            auto* midi = MidiManager::getInstanceWithoutCreating();
            auto* protocol2 = dynamic_cast<QorFxMIDIProtocol2*> (manager.getProtocol());
            // Asking the unit for its program number needs a connected model 3 and the second
            // protocol (the cast gives null for another one), and is held back while a start-up is
            // pending. In the other cases the editor's own current preset is recalled at once.
            if (! manager.smartStartupPending && gQOR_FX_MODEL_NUM == 3 && midi != nullptr && midi->isConnected()
                && protocol2 != nullptr)
            {
                // Set before the request goes out, so that the flag already stands when the answer
                // comes in.
                manager.unitSourcePending = true;
                protocol2->getProgramNumber();
            }
            else
            {
                manager.recallPreset (manager.getCurrentPresetIndex(), PresetManager::currentSource, -1);
            }
            return true;
        }

        case PresetManager::noSource:
            // loadAllPresets is not run for this mode, so the slot names stay as they were;
            // getPresetNameFromIndex answers with a fixed text here and does not read them.
            switchMode (mode);
            manager.recallPreset (1, PresetManager::currentSource, -1);
            return false;

        default:
            return false;
    }
}

bool PresetSources::browseForFolder()
{
    auto* settings = settingsManager();
    DialogService::FileRequest request;
    request.title = TRANS ("Select Preset Folder To Open...");
    request.initialLocation =
        juce::File (lastOf (settings != nullptr ? settings->mruPresetFolders : juce::StringArray(),
                            manager.presetFolderPath));
    request.patterns = "*.syx";
    request.browserFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories;
    if (settings != nullptr)
        request.extraRoots = settings->mruPresetFolders;
    request.workspaceFolder = juce::String::fromUTF8 (gQOR_FX_DEFAULT_WORKSPACE_FOLDER);
    const auto chosen = DialogService::get().chooseFile (request);
    if (! chosen.wasChosen() || ! chosen.file.isDirectory())
        return false;

    switchMode (PresetManager::presetFolderSource);
    // The folder path is kept with a separator at its end. setSourceFromPath compares paths as
    // plain strings, so the same folder without the separator would count as a different source.
    manager.presetFolderPath = chosen.file.getFullPathName() + juce::File::getSeparatorString();
    copyToSetting (manager.presetFolderPath, gQOR_FX_DEFAULT_PRESET_FOLDER, sizeof (gQOR_FX_DEFAULT_PRESET_FOLDER));
    if (settings != nullptr)
        settings->addMRUPresetFolder (manager.presetFolderPath);
    loadAllPresets();

    // A reference, so the corrections below go straight into the manager. With 12 presets, 40
    // becomes 12; with none listed yet, 40 becomes 0 and then 1, so the number to recall is at
    // least 1.
    int& current = manager.currentPresetNumber;
    if (current < 0 || current > getNumPresets())
        current = getNumPresets();
    if (current <= 0)
        current = 1;

    // The folder may still be being read at this point, so the recall is left to the timer, whose
    // bound ends the wait if the folder does not become ready.
    manager.startBoundedTimer (PresetManager::sourceLoadTimer, 5, PresetManager::databaseWaitBoundMs);
    return true;
}

bool PresetSources::browseForBankFile()
{
    auto* settings = settingsManager();
    DialogService::FileRequest request;
    request.title = TRANS ("Select Bank File To Open...");
    request.initialLocation =
        juce::File (lastOf (settings != nullptr ? settings->mruBankFiles : juce::StringArray(), manager.bankFilePath));
    request.patterns = "*.syx";
    request.browserFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    if (settings != nullptr)
        request.extraRoots = settings->mruBankFiles;
    request.workspaceFolder = juce::String::fromUTF8 (gQOR_FX_DEFAULT_WORKSPACE_FOLDER);
    const auto chosen = DialogService::get().chooseFile (request);
    if (! chosen.wasChosen())
        return false;

    const auto file = chosen.file;
    // The size a bank must have for the model in use; it serves both the check of a filled file
    // and the writing of a new one.
    const auto expected = gQOR_FX_MODEL_NUM == 3 ? PresetManager::bankImageSize2 : PresetManager::bankImageSize;
    // JUCE reports size 0 for a file that does not exist as well, so a new name typed in the
    // dialog takes the branch that writes an empty bank.
    if (file.getSize() > 0)
    {
        juce::MemoryBlock bytes;
        if (! file.loadFileAsData (bytes))
            return false;
        // A file that cannot be turned into a bank for this model ends the function before the
        // mode or path is changed, so the old source stays.
        if (! AssetUtilities::getInstance()->translateAsset (
                std::span<const uint8_t> (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize()), expected,
                gQOR_FX_MODEL_NUM, true))
            return false;
    }
    else
    {
        // An empty file becomes an empty bank of the model in use.
        manager.clearEmptyBanks();
        const auto* bank = gQOR_FX_MODEL_NUM == 3 ? manager.getEmptyBank2() : manager.getEmptyBank();
        const auto written = SafeFileWriter::write (file, bank, (size_t) expected);
        if (written.failed())
        {
            PresetDocuments::reportWriteFailure (file.getFullPathName() + "\n" + written.getErrorMessage());
            return false;
        }
    }

    switchMode (PresetManager::bankFileSource);
    manager.bankFilePath = file.getFullPathName();
    copyToSetting (manager.bankFilePath, gQOR_FX_DEFAULT_BANK_FILE, sizeof (gQOR_FX_DEFAULT_BANK_FILE));
    if (settings != nullptr)
        settings->addMRUBankFile (manager.bankFilePath);
    loadAllPresets();
    // The number may come from a source with more presets than one bank holds, such as the unit,
    // and is brought down to the bank's last preset.
    if (manager.currentPresetNumber > PresetManager::presetsPerBank)
        manager.currentPresetNumber = PresetManager::presetsPerBank;
    manager.recallPreset (manager.currentPresetNumber, PresetManager::currentSource, -1);
    return true;
}

// Either setting at 0 skips the question and counts as consent.
bool PresetSources::confirmSourceChange()
{
    if (gQOR_FX_EDIT_WARN_ON_SOURCE_CHANGE == 0 || gQOR_FX_WARNING_FLAG_SET == 0)
        return true;

    bool dontShowAgain = false;
    const bool ok = DialogService::get().showOkCancelWithToggle (juce::MessageBoxIconType::WarningIcon, confirmTitle,
                                                                 confirmText, dontShowAgain, "OK", "Cancel");
    // Stored whichever button was pressed, so the tick also holds after Cancel.
    gQOR_FX_EDIT_WARN_ON_SOURCE_CHANGE = dontShowAgain ? 0 : 1;
    return ok;
}

// The index counts from 0, so index 4 asks for preset 5. A path that does not exist ends the call
// with the source unchanged.
void PresetSources::setSourceFromPath (const juce::String& path, int mode, int index)
{
    auto* db = manager.getCurrentlyLoadedDatabase();
    // The loaded database, the manager's source path and the requested path must all agree; then
    // the source is already open, and the preset is recalled without a question or a reload.
    if (db != nullptr && path == manager.getSourcePath() && path == db->dbPath)
    {
        manager.recallPreset (index + 1, PresetManager::currentSource, -1);
        return;
    }

    const bool answer = confirmSourceChange();

    const juce::File target (path);
    if (path.isEmpty() || ! target.exists())
        return;

    // For a bank file the asset at index is tested for conversion to this model's preset size, and
    // a failure stops the switch. A database or asset that is not found does not stop it, and a
    // folder skips the test.
    if (target.existsAsFile())
    {
        if (auto bank = AssetManager::getInstance()->getDatabaseForPath (path))
            if (auto* asset = bank->getAsset (index, AssetTypes::ANY))
                if (! AssetUtilities::getInstance()->translateAsset (
                        asset->getSysexData(),
                        gQOR_FX_MODEL_NUM == 3 ? PresetManager::presetImageSize2 : PresetManager::presetImageSize,
                        gQOR_FX_MODEL_NUM, false))
                    return;
    }

    // None of the manager's path or mode fields has been written up to here, so a refusal leaves
    // the old source as it was.
    if (! answer)
        return;

    // The path must be in place before setSourceMode, which loads the new source straight away.
    if (mode == PresetManager::bankFileSource)
        manager.bankFilePath = path;
    else if (mode == PresetManager::unitSource)
        manager.cacheFolderPath = path;
    else if (mode == PresetManager::presetFolderSource)
        manager.presetFolderPath = path;
    setSourceMode (mode, false);

    // The preset asked for, not always the first: a switch made at start-up brings back the preset edited last.
    if (mode == PresetManager::presetFolderSource)
    {
        // A folder is read on its database's thread: recalled now, its preset would be found missing, so the recall
        // waits for the folder as it does when one is chosen.
        manager.setCurrentPresetIndex (juce::jmax (1, index + 1));
        manager.startBoundedTimer (PresetManager::sourceLoadTimer, 5, PresetManager::databaseWaitBoundMs);
        return;
    }
    manager.recallPreset (juce::jmax (1, index + 1), PresetManager::currentSource, -1);
}

// Blanks the slots, then fills them as the mode in sourceMode requires. The mode and its path must
// therefore be set beforehand.
void PresetSources::loadAllPresets()
{
    manager.setPresetStates (-1, 0);
    // The unit's slots hold presets whose names are not known yet, whereas a slot without a preset
    // in another source is simply empty.
    const juce::String name = manager.sourceMode == PresetManager::unitSource ? "(unknown)" : "(empty)";
    for (int slot = 0; slot < PresetManager::numSlots; ++slot)
        manager.presetNames.set (slot, name);
    manager.clearPresetImages(); // hands the written pages back rather than writing zeros over every one

    switch (manager.sourceMode)
    {
        case PresetManager::unitSource:
            // No database is loaded for the unit here; its slot count is fixed.
            manager.numPresets = PresetManager::numSlots;
            break;
        case PresetManager::presetFolderSource:
            // Called for its side effect: it creates the asset manager if there is none yet. The
            // lookups below use getInstanceWithoutCreating and would find nothing without it.
            AssetManager::getInstance();
            manager.loadPresetsFromDB ({});
            break;
        case PresetManager::bankFileSource:
            AssetManager::getInstance();
            manager.loadPresetsFromDB ({});
            // A bank's count is fixed and set after the load, so it holds whatever the load did to
            // the field. A folder's count is not set here because getNumPresets asks its database.
            manager.numPresets = PresetManager::presetsPerBank;
            break;
        default:
            break;
    }
}

// A folder's count is read afresh from its database at each call, as it can change while the
// folder is being read; the other modes use the stored number.
int PresetSources::getNumPresets()
{
    if (manager.sourceMode == PresetManager::presetFolderSource)
        return manager.currentDatabase != nullptr ? manager.currentDatabase->getNumItems() : 0;
    return manager.numPresets;
}

// Takes a preset number from 1 and returns null when there is no such preset or no database, so
// callers must test the result.
QMDBObject* PresetSources::getAssetFromSourceMode (int n)
{
    if (n <= 0)
        return nullptr;

    switch (manager.sourceMode)
    {
        case PresetManager::presetFolderSource:
            // The index counts presets alone, so other kinds of file in the folder do not shift
            // the numbering.
            if (auto* db = manager.getCurrentlyLoadedDatabase())
                return db->getAsset (n - 1, AssetTypes::PRESET);
            return nullptr;
        case PresetManager::bankFileSource:
            if (auto* db = manager.getCurrentlyLoadedDatabase())
                return db->getAsset ((n - 1) % PresetManager::presetsPerBank, AssetTypes::ANY);
            return nullptr;
        case PresetManager::unitSource:
            // The upper bound is tested here because the lookup goes to the unit's caches by slot
            // and not through the loaded database.
            if (n > PresetManager::numSlots)
                return nullptr;
            if (auto* assets = AssetManager::getInstanceWithoutCreating())
                return assets->getQorFxPreset (n - 1);
            return nullptr;
        case PresetManager::noSource:
            if (auto* db = manager.getCurrentlyLoadedDatabase())
                return db->getAsset (n - 1, AssetTypes::ANY);
            return nullptr;
        default:
            return nullptr;
    }
}

// The current preset answers with the name held in the editor, which may differ from the stored
// one; fromSource asks for the stored name instead.
juce::String PresetSources::getPresetNameFromIndex (int n, bool fromSource)
{
    if (manager.sourceMode == PresetManager::noSource)
        return "(Select Source)";
    if (n <= 0)
        return "(EMPTY)";
    if (n == manager.currentPresetNumber && ! fromSource)
        return manager.presetName;
    if (manager.getCurrentlyLoadedDatabase() != nullptr)
        if (auto* asset = getAssetFromSourceMode (n))
            return asset->getAssetInfo()->assetName;
    // The slot name list steps in while no asset is found, for instance with a database still
    // loading. A number past its end gives an empty text.
    return n <= manager.presetNames.size() ? manager.presetNames[n - 1] : juce::String();
}

// Reads the unit's caches even when a folder or bank file is the source, and has no fallback to
// the slot names: a slot without an asset reads "(EMPTY)".
juce::String PresetSources::getPresetNameFromCacheIndex (int n)
{
    if (manager.sourceMode == PresetManager::noSource)
        return "(Select Source)";
    if (n <= 0)
        return "(EMPTY)";
    auto* assets = AssetManager::getInstanceWithoutCreating();
    auto* asset = assets != nullptr && n <= PresetManager::numSlots ? assets->getQorFxPreset (n - 1) : nullptr;
    return asset != nullptr ? asset->getAssetInfo()->assetName : juce::String ("(EMPTY)");
}

void PresetSources::takeUpTemporaryDatabase()
{
    auto* assets = AssetManager::getInstanceWithoutCreating();
    auto temp = assets != nullptr ? assets->getTempDB (true) : nullptr;
    // If the temporary database is already in use, it is left alone, with its files and the
    // current preset name untouched.
    if (temp == nullptr || temp == manager.currentDatabase)
        return;

    StartTimeline::mark ("temporary preset folder");
    // The databases in use are let go before the temporary one takes their place; the other way
    // round, the new one would be cleared as well.
    manager.ClearDBs();
    manager.currentDatabase = temp; // not listened to
    temp->clearDirectory();
    juce::File (temp->dbPath).createDirectory();
    // This name goes both into the empty preset and into its file name below, so it has to be set
    // before either is made.
    manager.presetName = "freeform";

    const int kind = gQOR_FX_MODEL_NUM == 3 ? SysexTypes::PRESET2 : SysexTypes::PRESET;
    const auto empty = AssetUtilities::getInstance()->createEmptyAsset (kind, 0, manager.presetName);
    // A scratch file: the folder is emptied and the file made again at every start and whenever no source is chosen,
    // so it is not flushed to the disk (which the start would wait for); it still appears only whole.
    const auto written = SafeFileWriter::write (juce::File (temp->dbPath).getChildFile (manager.presetName + ".syx"),
                                                empty.data(), empty.size(), SafeFileWriter::Flush::skip);
    // A failed write is reported but does not end the function: the database stays in use and is
    // listed with whatever the folder holds.
    if (written.failed())
        PresetDocuments::reportWriteFailure (written.getErrorMessage());

    // The folder holds this one file: it is listed here rather than on the databases' thread, which other folders
    // may keep busy meanwhile (a folder that cannot be read leaves an empty source).
    if (auto* scanner = temp->getScanner())
        scanner->scanNow();
    temp->loadDBFromDirectory();
    StartTimeline::mark ("temporary preset folder loaded");
}

// Turns an index in the given database into the preset number to recall, kept within the range of
// the source.
int PresetSources::clampedRecallNumber (AssetDB& db, int index) const
{
    int number = index + 1;
    // A cache covers one bank of the unit, so the banks before it are added: with P presets per
    // bank, index 4 in bank 2 gives 2P + 5, limited to the unit's slots.
    if (db.editMode == AssetDB::UNIT_BANK_CACHE)
        return juce::jlimit (1, PresetManager::numSlots, index + PresetManager::presetsPerBank * db.bankNumber + 1);
    // The index counts all files of a folder while preset numbers count presets alone. If the
    // first of three files is not a preset, index 2 is the second preset and gives number 2.
    if (db.editMode == AssetDB::DIRECTORY)
        number = db.getFileTypeIndexFromAssetIndex (index, AssetTypes::PRESET) + 1;
    // The lower limit is applied last, so an empty database with 0 items gives 1 and not 0.
    return juce::jmax (1, juce::jmin (number, db.getNumItems()));
}

// A database that is already loaded skips the question, the check and the switch, and goes
// straight to the recall.
void PresetSources::setSourceUsingDatabase (AssetDB* db, int index)
{
    if (db == nullptr)
        return;

    if (db != manager.getCurrentlyLoadedDatabase())
    {
        const bool answer = confirmSourceChange();

        auto* asset = db->getAsset (index, AssetTypes::ANY);
        const bool isPreset = asset != nullptr && asset->getAssetInfo()->assetType == AssetTypes::PRESET;
        const bool folder = juce::File (db->dbPath).isDirectory();
        // In a folder, an asset that is not a preset is not tested, since it need not convert to a
        // preset image; in a bank file, whatever sits at the index is tested.
        if (asset != nullptr && (! folder || isPreset))
        {
            const auto bytes = asset->getSysexData();
            if (! AssetUtilities::getInstance()->translateAsset (
                    bytes, gQOR_FX_MODEL_NUM == 3 ? PresetManager::presetImageSize2 : PresetManager::presetImageSize,
                    gQOR_FX_MODEL_NUM, false))
                return;
        }

        if (! answer)
            return;

        switch (db->editMode)
        {
            case AssetDB::DIRECTORY:
                manager.presetFolderPath = db->dbPath;
                setSourceMode (PresetManager::presetFolderSource, false);
                break;
            case AssetDB::BANK_FILE:
                manager.bankFilePath = db->dbPath;
                setSourceMode (PresetManager::bankFileSource, false);
                break;
            case AssetDB::UNIT_BANK_CACHE:
                // The unit becomes the source only when the chosen asset is a preset.
                if (isPreset)
                {
                    manager.cacheFolderPath = db->dbPath;
                    setSourceMode (PresetManager::unitSource, false);
                }
                break;
            default:
                break;
        }
    }

    manager.recallPreset (clampedRecallNumber (*db, index), PresetManager::currentSource, -1);
}

// Not a plain read: in unit mode it refreshes the manager's version information from the MIDI side
// and can mark the unit as identified.
juce::String PresetSources::getSourceDescription()
{
    switch (manager.sourceMode)
    {
        case PresetManager::bankFileSource:
            return manager.bankFilePath;
        case PresetManager::presetFolderSource:
            return manager.loadedAssetPath;
        case PresetManager::unitSource:
        {
            if (auto* midi = MidiManager::getInstanceWithoutCreating())
                midi->getVersionInfo (manager.versionInfo);
            const auto& info = manager.versionInfo;
            // A model number of -1 means that no unit has been identified, so the status text
            // stands in for the description.
            if (info.modelNum == -1)
                return juce::String::fromUTF8 (gStatusText);
            manager.unitIdentified = true;
            // The mask keeps the lowest byte after the shift, so an ID of 0x00012A reads "00 01
            // 2A". The minor version is padded in the same way: major 1 and minor 5 read "1.05".
            const auto hex = [] (int byte) { return juce::String::toHexString (byte & 0xFF).paddedLeft ('0', 2); };
            return "Qor-Fx : " + AssetUtilities::getNameFromModelNum (info.modelNum) + " : "
                   + juce::String (info.versionMajor) + "." + juce::String (info.versionMinor).paddedLeft ('0', 2)
                   + " : ID = " + hex (info.sysexID >> 16) + " " + hex (info.sysexID >> 8) + " " + hex (info.sysexID);
        }
        default:
            return noSourceText;
    }
}

// Settles the four default paths first, because the source opened afterwards may depend on them;
// then it loads the present mode or reopens the last session's source.
void PresetSources::initialize()
{
    auto* helper = QMXMLParserHelper::getInstance();
    struct DefaultPath
    {
        char* setting;
        // The size travels with the pointer because sizeof on a char* would give the size of the
        // pointer and not that of the setting's buffer.
        size_t size;
        juce::String PresetManager::*field;
        int place;
    };
    const DefaultPath paths[] = {
        { gQOR_FX_DEFAULT_PRESET_FOLDER, sizeof (gQOR_FX_DEFAULT_PRESET_FOLDER), &PresetManager::presetFolderPath,
          WorkspaceFolders::QOREDIT_PRESETS },
        { gQOR_FX_DEFAULT_PRESET_FILE, sizeof (gQOR_FX_DEFAULT_PRESET_FILE), &PresetManager::presetFilePath,
          WorkspaceFolders::QOREDIT_PRESETS },
        { gQOR_FX_DEFAULT_BANK_FILE, sizeof (gQOR_FX_DEFAULT_BANK_FILE), &PresetManager::bankFilePath,
          WorkspaceFolders::QOREDIT_BANKS },
        { gQOR_FX_DEFAULT_CACHE_FOLDER, sizeof (gQOR_FX_DEFAULT_CACHE_FOLDER), &PresetManager::cacheFolderPath,
          WorkspaceFolders::UTILITIES_CACHE },
    };
    for (const auto& path : paths)
    {
        const auto value = juce::String::fromUTF8 (path.setting);
        const auto place = helper != nullptr ? helper->getWorkspaceFolderPath (path.place) : juce::String();
        if (value.isNotEmpty() && value != "Select Source:" && juce::File (value).exists() && value == place)
        {
            manager.*path.field = value;
            continue;
        }
        // Field and setting are written together so that they agree. Without the helper, place is
        // empty and both end up empty.
        manager.*path.field = place;
        copyToSetting (place, path.setting, path.size);
    }

    manager.smartStartupPending = false;
    const auto startupPath = juce::String::fromUTF8 (gQOR_FX_SMART_STARTUP_PATH);
    // Without a stored session to reopen, the presets are loaded for the mode the manager already
    // has.
    if (gQOR_FX_SMART_STARTUP == 0 || startupPath.isEmpty())
    {
        loadAllPresets();
        return;
    }

    // The number stored at shutdown is the 1-based preset; the switch recalls index + 1.
    const int index = gQOR_FX_SMART_STARTUP_INDEX - 1;
    switch (gQOR_FX_SMART_STARTUP_MODE)
    {
        case PresetManager::unitSource:
        case PresetManager::noSource:
            // Nothing is opened yet. While this flag stands, setSourceMode does not ask the unit
            // for its program number.
            manager.smartStartupPending = true;
            break;
        case PresetManager::presetFolderSource:
            // A folder needs no unit: it opens at once, as the folder it was.
            setSourceFromPath (startupPath, PresetManager::presetFolderSource, index);
            break;
        default:
            // The remaining modes, such as a bank file, are reopened from the stored path; if
            // nothing exists there any more, the source stays unchanged.
            setSourceFromPath (startupPath, gQOR_FX_SMART_STARTUP_MODE, index);
            break;
    }
}
