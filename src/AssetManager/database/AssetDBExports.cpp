// AssetDB: export and import of single assets, and a bank saved as one bank file or as preset files.

#include "AssetDB.h"

#include "AssetFileOps.h"
#include "AssetUtilities.h"
#include "QMXMLParserHelper.h"
#include "core/SettingsKeys.h"
#include "core/SettingsManager.h"
#include "framework/BoundedFileReader.h"
#include "framework/DialogService.h"
#include "framework/SafeFileWriter.h"
#include "presets/CSVManager.h"
#include "presets/SaveBankAsDialog.h"
#include "unitmodel2/ProtocolProxy.h"

#include <memory>

namespace
{
// Shared by the failure dialog and by the Result that saveBankAsPresets returns, so both open with
// the same words.
constexpr const char* writeFailedText = "Couldn't write to the specified file!";

/** A start path that names no folder stands for its parent folder. */
juce::File startFolder (const juce::String& path)
{
    // createFileWithoutCheckingPath takes the string as it is, without JUCE's check for an
    // absolute path, so an empty or odd entry from a recent list can pass through here.
    const auto file = juce::File::createFileWithoutCheckingPath (path);
    return file.isDirectory() ? file : file.getParentDirectory();
}

/** The last entry of a recent list, or empty. */
juce::String lastOf (juce::StringArray SettingsManager::*list)
{
    // With no settings object alive the answer is empty, and none is created just to be read. An
    // empty list gives index -1, for which StringArray's operator[] returns an empty string, so
    // callers need only test isEmpty().
    if (auto* settings = SettingsManager::getInstanceWithoutCreating())
        return (settings->*list)[(settings->*list).size() - 1];
    return {};
}

juce::StringArray recentList (juce::StringArray SettingsManager::*list)
{
    if (auto* settings = SettingsManager::getInstanceWithoutCreating())
        return settings->*list;
    return {};
}

juce::String workspacePlace (int place)
{
    return QMXMLParserHelper::getInstance()->getWorkspaceFolderPath (place);
}

// Names the full path as well as the reason, since the target may have been worked out from a
// default and not typed by the user.
void showWriteFailure (const juce::File& file, const juce::Result& result)
{
    DialogService::get().showMessage (
        juce::MessageBoxIconType::WarningIcon, "Error whilst saving",
        juce::String (writeFailedText) + "\n" + file.getFullPathName() + "\n" + result.getErrorMessage(), "OK");
}

/** Writes bytes over file through the safe writer; a failure is shown and the old file stays. */
bool writeExport (const juce::File& file, const std::vector<uint8_t>& bytes)
{
    // Only the result is passed on, so callers must record a path as exported only after a true
    // return.
    const auto result = SafeFileWriter::write (file, bytes.data(), bytes.size());
    if (result.failed())
        showWriteFailure (file, result);
    return result.wasOk();
}

// Gathers the settings for one file or folder dialog. strip and unlink decide whether those two
// options are offered; their answers come back in the FileResult beside the chosen file.
DialogService::FileResult askForFile (const juce::String& title, const juce::File& initial, const juce::String& pattern,
                                      int flags, const juce::StringArray& recent, bool strip, bool unlink)
{
    DialogService::FileRequest request;
    request.title = title;
    request.initialLocation = initial;
    request.patterns = pattern;
    request.browserFlags = flags;
    request.extraRoots = recent;
    request.workspaceFolder = juce::String::fromUTF8 (gQOR_FX_DEFAULT_WORKSPACE_FOLDER);
    request.showStripPresetNumbers = strip;
    request.showUnlinkGlobalBlocks = unlink;
    return DialogService::get().chooseFile (request);
}

/** What an export writes: data when given, else the bytes of item index; and the asset's name. */
struct ExportSource
{
    std::vector<uint8_t> bytes;
    juce::String name;
    // Tells a missing item from an asset that has no bytes, which an empty vector alone could not
    // do.
    bool found = false;
};

// The raw data wins over index: when data is given, index is not looked at. The bytes are held by
// the returned struct, so callers can go on using them whatever later happens to the item.
ExportSource exportSource (AssetDB& db, int index, const uint8_t* data, int length)
{
    ExportSource source;
    if (data != nullptr)
    {
        // A negative length counts as 0 and gives an empty vector, while found still becomes true.
        source.bytes.assign (data, data + juce::jmax (0, length));
        source.name = AssetUtilities::getInstance()->getAssetNameFromSysex (source.bytes);
        source.found = true;
    }
    else if (auto* item = db.getAsset (index, AssetTypes::ANY))
    {
        source.bytes = item->getSysexData();
        source.name = item->getAssetInfo()->assetName.trimEnd();
        source.found = true;
    }
    return source;
}

/** Where an export starts: the given folder, else the newest recent entry, else the workspace place for a unit cache,
    else the database's own folder. */
juce::String exportStart (const juce::String& folder, juce::StringArray SettingsManager::*recent, bool unitCache,
                          int place, const juce::String& dbPath)
{
    // The result may be a file path, for example the newest preset file, so callers pass it
    // through startFolder to get the folder that holds it.
    auto start = folder;
    if (start.isEmpty())
        start = lastOf (recent);
    if (start.isEmpty() && unitCache)
        start = workspacePlace (place);
    return start.isEmpty() ? dbPath : start;
}

/** A file chosen in a dialog joins its recent list. */
void rememberExport (const juce::String& folder, const juce::String& written,
                     void (SettingsManager::*add) (const juce::String&))
{
    // A given folder means no dialog was shown, so nothing is recorded. An empty written path
    // means the write failed or was cancelled, which keeps unusable paths out of the list.
    if (folder.isEmpty() && written.isNotEmpty())
        if (auto* settings = SettingsManager::getInstanceWithoutCreating())
            (settings->*add) (written);
}

// warnAboutOverwriting makes the browser ask before it accepts a file that already exists.
constexpr int saveFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                          | juce::FileBrowserComponent::warnAboutOverwriting;
constexpr int openFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
constexpr int folderFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories;
} // namespace

// Works on its own copy, so the caller's bytes stay as they were. Both steps are optional, and the
// result has the same length as the input unless the number step changes it.
std::vector<uint8_t> AssetDB::preparedPresetCopy (const uint8_t* data, int length, bool unlinkGlobals, bool stripNumber)
{
    std::vector<uint8_t> copy (data, data + juce::jmax (0, length));
    auto& tools = *AssetUtilities::getInstance();
    // Unlinking is done only for product 3; for any other product the flag has no effect.
    if (unlinkGlobals && AssetUtilities::getAssetProductFromSysex (copy) == 3)
    {
        auto words = tools.getPresetDataFromSysex2 (copy);
        if (! words.empty())
        {
            auto scratch = std::make_unique<PROTOCOL2::PATCH>();
            tools.unlinkGlobalsFromAssetData (words, *scratch);
            // The message is rebuilt with the preset number read from the copy, so unlinking alone
            // does not renumber the preset.
            const auto relinked =
                tools.createSysex2FromPresetData (words, tools.getAssetPresetNumberFromSysex (copy), false);
            // Only the first copy.size() bytes of the rebuilt message are taken, which keeps the
            // length fixed. If the rebuild is shorter, it is dropped whole and not mixed with the
            // old tail.
            if (relinked.size() >= copy.size())
                std::copy (relinked.begin(), relinked.begin() + (ptrdiff_t) copy.size(), copy.begin());
        }
    }
    if (stripNumber)
        tools.setAssetNumberInSysex (0, copy, true);
    return copy;
}

// An empty folder asks the user for a file, and the dialog's answer then replaces stripNumber. A
// given folder writes straight to the default file with the caller's flag. Returns the written
// path, or an empty string if there was no source, the dialog was cancelled or the write failed.
juce::String AssetDB::exportCab (int index, const juce::String& folder, bool csvPattern, bool stripNumber,
                                 const uint8_t* data, int length)
{
    // Cleared before anything can return early, so a failed export never leaves the path of an
    // earlier one behind.
    lastExportedFile = {};
    const auto source = exportSource (*this, index, data, length);
    if (! source.found)
        return {};
    const auto& bytes = source.bytes;
    // The asset name loses characters a file name can't hold and then its own extension, so
    // "V30.wav" becomes "V30" and the file does not end in ".wav.syx".
    const auto baseName =
        juce::File::createFileWithoutCheckingPath (juce::File::createLegalFileName (source.name.trim()))
            .getFileNameWithoutExtension();
    const auto start = exportStart (folder, &SettingsManager::mruCabFolders, editMode == UNIT_CAB_CACHE,
                                    WorkspaceFolders::QOREDIT_CABS, dbPath);
    const auto defaultFile = AssetFileOps::freeChildFile (startFolder (start), baseName, ".syx");

    auto strip = stripNumber;
    auto target = defaultFile;
    if (folder.isEmpty())
    {
        const auto chosen = askForFile ("Select File To Export Cab...", defaultFile, csvPattern ? "*.csv" : "*.syx",
                                        saveFlags, recentList (&SettingsManager::mruCabFolders), true, false);
        target = chosen.file;
        strip = chosen.stripPresetNumbers;
    }

    // An empty File is what remains when the dialog gave no file; then nothing is written or
    // remembered.
    if (target != juce::File())
    {
        auto copy = bytes;
        if (strip)
            utilities->setAssetNumberInSysex (0, copy, true);
        if (writeExport (target, copy))
            lastExportedFile = target.getFullPathName();
        rememberExport (folder, lastExportedFile, &SettingsManager::addMRUCabFolder);
    }
    // Runs after a cancel or a failed write too, but not when no source was found.
    refresh (true);
    return lastExportedFile;
}

juce::String AssetDB::exportPreset (const uint8_t* data, int length)
{
    // Index -1 is only a placeholder, as the data is used in its place. The empty folder means the
    // user is asked for the file and for both options.
    return exportPreset (-1, {}, false, false, false, data, length);
}

// Follows the same path as exportCab, with a second option for global blocks. An empty folder
// opens the dialog, whose answers override stripNumber and unlinkGlobals; a given folder uses the
// arguments and shows no dialog.
juce::String AssetDB::exportPreset (int index, const juce::String& folder, bool asCsv, bool stripNumber,
                                    bool unlinkGlobals, const uint8_t* data, int length)
{
    lastExportedFile = {};
    const auto source = exportSource (*this, index, data, length);
    if (! source.found)
        return {};
    const auto& bytes = source.bytes;
    const auto& name = source.name;
    const auto extension = asCsv ? ".csv" : ".syx";
    const auto start = exportStart (folder, &SettingsManager::mruPresetFiles, editMode == UNIT_BANK_CACHE,
                                    WorkspaceFolders::QOREDIT_PRESETS, dbPath);
    const auto defaultFile = AssetFileOps::freeChildFile (startFolder (start), name.trim(), extension);

    auto strip = stripNumber, unlink = unlinkGlobals;
    auto target = defaultFile;
    if (folder.isEmpty())
    {
        const auto chosen = askForFile ("Select File To Export Preset...", defaultFile, asCsv ? "*.csv" : "*.syx",
                                        saveFlags, recentList (&SettingsManager::mruPresetFiles), true, true);
        target = chosen.file;
        strip = chosen.stripPresetNumbers;
        unlink = chosen.unlinkGlobalBlocks;
    }

    if (target != juce::File())
    {
        const auto model = AssetUtilities::getAssetProductFromSysex (bytes);
        // The CSV branch gets the source bytes untouched. Stripping and unlinking happen in
        // preparedPresetCopy, so they shape only the .syx file.
        const auto written =
            asCsv ? CSVManager::getInstance()->exportPresetToCSV (bytes, target.getFullPathName(), model, false).wasOk()
                  : writeExport (target, preparedPresetCopy (bytes.data(), (int) bytes.size(), unlink, strip));
        if (written)
            lastExportedFile = target.getFullPathName();
        rememberExport (folder, lastExportedFile, &SettingsManager::addMRUPresetFile);
    }
    refresh (true);
    return lastExportedFile;
}

// Asks once for a folder and the two options, then applies them to every selected preset.
void AssetDB::exportSelectedPresets (bool asCsv)
{
    auto start = lastOf (&SettingsManager::mruPresetFiles);
    if (start.isEmpty())
        start = dbPath;
    const auto chosen =
        askForFile ("Select Folder To Export Presets...", startFolder (start), asCsv ? "*.csv" : "*.syx", folderFlags,
                    recentList (&SettingsManager::mruPresetFolders), true, true);
    if (! chosen.wasChosen())
        return;
    if (auto* settings = SettingsManager::getInstanceWithoutCreating())
        settings->addMRUPresetFile (chosen.file.getFullPathName());

    // The folder passed on is not empty, so exportPreset opens no dialog of its own and adds
    // nothing to the recent list. A preset that fails does not stop those after it.
    for (int i = 0; i < getNumItems(); ++i)
        if (auto* info = getAssetInfo (i, AssetTypes::ANY); info != nullptr && info->isSelected)
            exportPreset (i, chosen.file.getFullPathName(), asCsv, chosen.stripPresetNumbers,
                          chosen.unlinkGlobalBlocks);
}

// Replaces the content of one existing item from a file. Returns true only if the item got new
// data; a missing item or an asset type above 31 is refused before any dialog opens.
bool AssetDB::importAsset (int index, bool fromCsv)
{
    auto* item = getAsset (index, AssetTypes::ANY);
    if (item == nullptr || item->getAssetInfo()->assetType > 31)
        return false;

    if (fromCsv)
    {
        // The buffer is zero-filled at the patch size of the current model before the CSV is read
        // into it. If the read fails, the buffer is thrown away and the item keeps its old data.
        std::vector<uint8_t> buffer ((size_t) ProtocolProxy::getInstance()->getPatchBufferSizeFromModel(), 0);
        const auto read = CSVManager::getInstance()->importPresetFromCSV (buffer, {}, gQOR_FX_MODEL_NUM, true);
        if (read.wasOk())
            item->setSysexData (buffer.data(), (int) buffer.size(), true, false);
        refresh (true);
        return read.wasOk();
    }

    // The two unit caches start at the newest recent file, then at their workspace folder; other
    // modes start at the database's own folder.
    juce::String start = dbPath;
    if (editMode == UNIT_BANK_CACHE)
    {
        start = lastOf (&SettingsManager::mruPresetFiles);
        if (start.isEmpty())
            start = workspacePlace (WorkspaceFolders::QOREDIT_PRESETS);
    }
    else if (editMode == UNIT_CAB_CACHE)
    {
        start = lastOf (&SettingsManager::mruCabFolders);
        if (start.isEmpty())
            start = workspacePlace (WorkspaceFolders::QOREDIT_CABS);
    }

    const auto type = item->getAssetInfo()->assetType;
    const auto isPreset = type == AssetTypes::PRESET;
    const auto chosen = askForFile (TRANS ("Import ") + utilities->getFileTypeNameFromType (type) + "...",
                                    startFolder (start), "*.syx", openFlags, {}, false, isPreset);
    // Each exit after the dialog goes through here, so the refresh happens on cancel and failure
    // as well as on success.
    const auto done = [this] (bool replaced)
    {
        refresh (true);
        return replaced;
    };
    if (! chosen.wasChosen())
        return done (false);

    // Whatever the user picked is read within the folder scan's limit, and only when it is a regular file: a named
    // pipe would block the message thread, a device or a huge file would fill the memory.
    juce::MemoryBlock block;
    if (BoundedFileReader::read (chosen.file, AssetFolderScanner::maxReadBytes, block).failed())
    {
        DialogService::get().showMessage (juce::MessageBoxIconType::WarningIcon, "Error whilst loading",
                                          "Couldn't read from the specified file!", "OK");
        return done (false);
    }
    const auto* raw = static_cast<const uint8_t*> (block.getData());
    std::vector<uint8_t> bytes (raw, raw + block.getSize());

    // The item's own length and product are passed in as what the file has to fit. If translation
    // fails, the item is left unchanged.
    if (! utilities->translateAsset (bytes, item->getSysexLength(), item->getAssetInfo()->product, false))
        return done (false);

    // Runs on the translated bytes, not on the raw file, and keeps the preset number, as the last
    // argument is false.
    if (isPreset && chosen.unlinkGlobalBlocks && item->getAssetInfo()->product == 3)
        bytes = preparedPresetCopy (bytes.data(), (int) bytes.size(), true, false);
    item->setSysexData (std::move (bytes), true, false);
    return done (true);
}

// Returns the path of the saved bank file, or an empty string if the file dialog was cancelled or
// the save failed. The file is chosen first and the bank number after it.
juce::String AssetDB::saveBankAsBankFile (juce::Component* parent, const juce::String& path)
{
    // The given path comes first, then the bank's current file, then a generated name in the
    // workspace folder for banks.
    auto proposal = path.isNotEmpty() ? path : bankFilePath;
    if (proposal.isEmpty())
        proposal = juce::File::addTrailingSeparator (workspacePlace (WorkspaceFolders::QOREDIT_BANKS)) + "QOR_FX_BANK_"
                   + utilities->formatPresetNumber (-1, true, true, nullptr) + ".syx";
    const auto proposed = juce::File::createFileWithoutCheckingPath (proposal);
    // Only the folder and the bare name of the proposal are kept, and .syx is passed as the
    // extension whatever it had before.
    const auto defaultFile =
        AssetFileOps::freeChildFile (proposed.getParentDirectory(), proposed.getFileNameWithoutExtension(), ".syx");

    const auto chosen = askForFile ("Save Bank As Bank File...", defaultFile, "*.syx", saveFlags,
                                    recentList (&SettingsManager::mruBankFiles), false, false);
    if (! chosen.wasChosen())
        return {};

    updateBankStates (true, false);
    SaveBankAsDialog dialog (SaveBankAsDialog::bankFilePrompt);
    const auto choice = DialogService::get().showModalComponent (SaveBankAsDialog::bankFileTitle, dialog, parent,
                                                                 juce::Colours::lightgrey, true, false);
    // The dialog's result counts from 1 and banks from 0, so 3 means bank 2. Zero or less falls
    // back to bankNumber.
    const auto bank = choice > 0 ? choice - 1 : bankNumber;

    const auto result = saveDBToBankFile (chosen.file.getFullPathName(), bank, parent);
    if (result.failed())
    {
        showWriteFailure (chosen.file, result);
        return {};
    }
    return chosen.file.getFullPathName();
}

void AssetDB::saveBankAsPresets (juce::Component*)
{
    auto start = lastOf (&SettingsManager::mruPresetFolders);
    if (start.isEmpty())
        start = dbPath;
    const auto chosen = askForFile ("Browse For Folder To Save Presets...", startFolder (start), "*.syx", folderFlags,
                                    recentList (&SettingsManager::mruPresetFolders), false, false);
    // The returned Result can be ignored here, because the overload has already shown any failure
    // itself.
    if (chosen.wasChosen())
        saveBankAsPresets (chosen.file.getFullPathName(), bankNumber);
}

// Writes one file per filled slot and carries on after a failed write. The Result lists every file
// that failed, so a caller can report or test the whole run.
juce::Result AssetDB::saveBankAsPresets (const juce::String& folder, int bank)
{
    const auto target = juce::File::createFileWithoutCheckingPath (folder);
    juce::StringArray failures;
    juce::File firstFailed;
    juce::Result firstFailure = juce::Result::ok();

    // Bounded by both the item count and the bank size, so a short list is not overrun and items
    // past the bank are left out.
    for (int slot = 0; slot < juce::jmin (getNumItems(), AssetUtilities::presetsPerBank); ++slot)
    {
        auto* item = getAsset (slot, AssetTypes::ANY);
        if (item == nullptr || isBlankAsset (*item))
            continue; // an empty slot makes no file

        // Each preset with its own bytes and length, numbered for its slot.
        auto copy = item->getSysexData();
        utilities->setAssetNumberInSysex (slot, copy, false);
        // The file name carries the number across all banks, while the bytes above hold only the
        // slot: slot 5 of bank 1 is formatted from 128 * 1 + 5 = 133 but numbered 5 inside. The
        // whole name is then made legal, since an asset name may hold characters such as a slash.
        const auto fileName =
            juce::File::createLegalFileName (utilities->formatPresetNumber (128 * bank + slot, false, true, nullptr)
                                             + " - " + item->getAssetInfo()->assetName.trimEnd() + ".syx");
        const auto file = target.getChildFile (fileName);
        const auto result = SafeFileWriter::write (file, copy.data(), copy.size());
        if (result.failed())
        {
            // Only the first failure keeps its file and reason, for the single dialog after the
            // loop; later ones add just their names.
            if (failures.isEmpty())
            {
                firstFailed = file;
                firstFailure = result;
            }
            failures.add (file.getFileName());
        }
    }

    if (failures.isEmpty())
        return juce::Result::ok();
    // One message for the whole run: if slots 3 and 7 fail, the dialog shows slot 3 with its
    // reason and the Result names both files.
    showWriteFailure (firstFailed, firstFailure);
    return juce::Result::fail (juce::String (writeFailedText) + " " + failures.joinIntoString (", "));
}
