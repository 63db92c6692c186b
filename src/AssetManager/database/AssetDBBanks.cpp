// The bank side of AssetDB: bank files of both generations, slot numbers and change marks, edit marks, the undo
// history, the unit's preset cache, and Limbo, where every asset that leaves a bank without another place goes.

#include "AssetDB.h"

#include "AssetManager/database/AssetFileOps.h"
#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/BankImages.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "core/EngineConstants.h"
#include "core/ProfileManager.h"
#include "core/SettingsKeys.h"
#include "framework/BoundedFileReader.h"
#include "framework/DialogService.h"
#include "framework/PlatformFiles.h"
#include "framework/SafeFileWriter.h"

#include <map>
#include <set>
#include <tuple>

namespace
{
// Modes whose items stand in numbered slots. restoreSnapshot uses this to decide whether presets
// that would vanish go to Limbo and whether the edit mark is carried over.
bool isBankLike (int editMode)
{
    return editMode == AssetDB::BANK_FILE || editMode == AssetDB::UNIT_BANK_CACHE
           || editMode == AssetDB::UNIT_CAB_CACHE;
}

/** The bytes of an asset with its stored number cleared, so that one preset compares equal in any slot. */
std::string contentKey (const QMDBObject& asset)
{
    // The number is cleared in a copy, so the asset itself stays untouched. A std::string holds
    // zero bytes as well and compares by length and content, which lets the result serve as a key
    // in maps and sets.
    std::vector<uint8_t> bytes (asset.getSysexData());
    AssetUtilities::getInstance()->setAssetNumberInSysex (0, bytes, false);
    return std::string (bytes.begin(), bytes.end());
}
} // namespace

//==============================================================================
int AssetDB::firstSlotNumber() const
{
    // Slots of a bank file count from 0 whatever bank the file was read as. In a preset cache the
    // bank decides: with bankNumber 2 the slots run from 256 to 383. Cabinets count from 1 except
    // on model 3.
    if (editMode == BANK_FILE)
        return 0;
    if (editMode == UNIT_CAB_CACHE && gQOR_FX_MODEL_NUM != 3)
        return 1;
    return bankNumber * 128;
}

int AssetDB::expectedBankSysexType() const
{
    // bankProduct is set by setSource from the kind of bank image it accepted: 3 for the second
    // generation, 1 for the first.
    if (bankProduct == 3)
        return editMode == UNIT_CAB_CACHE ? SysexTypes::CAB2 : SysexTypes::PRESET2;
    return editMode == UNIT_CAB_CACHE ? SysexTypes::CAB : SysexTypes::PRESET;
}

int AssetDB::lastBankSlotIndex() const
{
    // The result is the last valid index, not a count: 127 for 128 presets, 9 for ten cabinets.
    if (editMode != UNIT_CAB_CACHE)
        return 127;
    return gQOR_FX_MODEL_NUM == 3 ? gQOR_FX_TAVO_NUM_CABS_USER - 1 : 9;
}

juce::File AssetDB::folderOfDatabase() const
{
    // juce::File expects an absolute path, so anything else becomes an empty File. When dbPath
    // names an existing file, the folder it lies in is the answer.
    const juce::File path (juce::File::isAbsolutePath (dbPath) ? dbPath : juce::String());
    return path.existsAsFile() ? path.getParentDirectory() : path;
}

bool AssetDB::isBlankAsset (const QMDBObject& asset) const
{
    // An item without bytes counts as blank here, while isBlankNamed answers false for it; the
    // length therefore has to be tested first.
    if (asset.getSysexLength() == 0)
        return true;
    return isBlankNamed (asset, { "(EMPTY)", "(unknown)" });
}

bool AssetDB::isUnreadUnitSlot (int n) const
{
    // Slots of folders and bank files do not come from the unit, so they cannot be unread. An item
    // without bytes is not reported as unread either.
    if (editMode != UNIT_BANK_CACHE && editMode != UNIT_CAB_CACHE)
        return false;
    const auto* item = itemAt (n);
    return item != nullptr && item->getSysexLength() > 0 && isBlankNamed (*item, { "(unknown)" });
}

bool AssetDB::isBlankNamed (const QMDBObject& asset, const std::vector<const char*>& names) const
{
    if (asset.getSysexLength() == 0)
        return false;

    // The blanks of emptied slots and of new cache slots; their numbers do not matter. Made once per kind, name and
    // set of fixed-block words, which follow the unit model and the parameter profile in use.
    const auto type = asset.getAssetInfo()->sysexType;
    std::vector<int> fixedWords ((size_t) AssetUtilities::presetWords2, 0);
    utilities->initIO (type, fixedWords);
    static std::map<std::tuple<int, int, int, std::vector<int>, std::string>, std::string> blanks;
    const auto key = contentKey (asset);
    for (const auto* name : names)
    {
        // The key holds what a blank depends on, so a change of unit model or profile leads to a
        // new entry instead of a comparison with a blank made for the old one.
        auto kind = std::make_tuple (type, gQOR_FX_SYSEX_ID, gQOR_FX_MODEL_NUM, fixedWords, std::string (name));
        auto found = blanks.find (kind);
        if (found == blanks.end())
        {
            // When no blank can be made, the empty key is stored all the same. That kind is then
            // not tried again on later calls, and the test for an empty key below keeps it from
            // matching.
            std::string blankKey;
            if (const auto blank = utilities->createEmptyAsset (type, 0, name); ! blank.empty())
            {
                // The blank goes through a record and contentKey just as the asset did, so both
                // sides of the comparison have had their number cleared in the same way.
                QMDBObject probe;
                probe.setSysexData (blank.data(), (int) blank.size(), false, false);
                blankKey = contentKey (probe);
            }
            found = blanks.emplace (std::move (kind), std::move (blankKey)).first;
        }
        if (! found->second.empty() && found->second == key)
            return true;
    }
    return false;
}

juce::Result AssetDB::saveToLimbo (const QMDBObject& asset)
{
    auto* manager = AssetManager::getInstance();
    auto* helper = QMXMLParserHelper::getInstance();
    // An asset without bytes is a failure, not a silent success. Callers that are about to
    // displace a preset stop on a failure, so they should test for blanks first, as
    // restoreSnapshot does.
    if (helper == nullptr || asset.getSysexLength() == 0)
        return juce::Result::fail ("Nothing to keep in Limbo");

    const juce::File limbo (helper->getWorkspaceFolderPath (WorkspaceFolders::UTILITIES_LIMBO));
    juce::File written;
    auto result = AssetFileOps::writeNewFile (limbo, asset.getAssetInfo()->assetName.trimEnd(), ".syx",
                                              asset.getSysexData().data(), asset.getSysexData().size(), written);
    // The Limbo listing is refreshed after a failed write too; for a folder database this just
    // asks for a new scan.
    if (manager != nullptr)
        if (auto db = manager->getLimboSource())
            db->refresh (false);
    return result;
}

//==============================================================================
juce::Result AssetDB::updateBankStates (bool writeFiles, bool notify)
{
    // Each slot gets its number from its place in the list. The uid is the number the item had
    // before, so the difference between the two shows that it moved.
    const auto first = firstSlotNumber();
    auto written = juce::Result::ok();

    for (int i = 0; i < items.size(); ++i)
    {
        auto* item = itemAt (i);
        if (item == nullptr)
            continue;

        auto& info = *item->getAssetInfo();
        const auto slot = first + i;
        // Worked out before any number is rewritten. A preset with uid 5 now at index 7 of bank 0
        // gets slot 7 and counts as changed; one still at index 5 is changed only if it was
        // modified.
        info.isChanged = info.uid != slot || info.isModified;
        info.presetNumber = slot;

        if (editMode == UNIT_BANK_CACHE)
        {
            if (info.uid != info.presetNumber)
            {
                std::vector<uint8_t> bytes (item->getSysexData());
                // The bytes are renumbered in a copy and handed over only if that worked. The slot
                // number is then set again, so that it holds whatever setSysexData takes from the
                // bytes.
                if (utilities->setAssetNumberInSysex (info.presetNumber, bytes, false))
                {
                    item->setSysexData (std::move (bytes), true, false);
                    item->getAssetInfo()->presetNumber = slot;
                }
            }
            // A changed slot loses its sync mark, but an unchanged one does not gain it: setting
            // the mark is left to setAssetIsSyncd and the loaders.
            if (item->getAssetInfo()->isChanged)
                item->getAssetInfo()->isSyncd = false;
        }
        else if (editMode == UNIT_CAB_CACHE)
        {
            // A failure does not end the loop: the remaining cabinets are still handled, and the
            // first failure is the one returned.
            if (const auto result = writeCabinetCacheItem (i, *item, writeFiles); result.failed() && written.wasOk())
                written = result;
        }
    }

    if (writeFiles)
    {
        if (gQOR_FX_MODEL_NUM == 3 && editMode == UNIT_CAB_CACHE && directoryList != nullptr)
        {
            directoryList->refresh();
            // Remembering the scan's number marks its list as already shown by the items, so its
            // change message does not load the slots again and undo the marks set here.
            scanInItems = directoryList->getScanNumber();
            // The wait ends after at most maxScanWaitMs. If the scan is not done by then, unlisted
            // files stay in the folder this time, because there is no fresh list to judge them by.
            if (directoryList->waitForScan (maxScanWaitMs))
                trashUnlistedCacheFiles();

            bool anyChanged = false;
            for (int i = 0; i < items.size(); ++i)
                if (auto* item = itemAt (i); item != nullptr && item->getAssetInfo()->isChanged)
                    anyChanged = true;

            auto& services = getUnitServices();
            if (anyChanged && services.updateUserCabNamesFromHardware)
            {
                // Set before the request goes out, so the flag already stands if an answer arrives
                // during the call.
                cabNameUpdatePending = true;
                services.updateUserCabNamesFromHardware();
            }
        }
        // Recorded after numbering and writing, so the state holds the final slot numbers. A call
        // with writeFiles false records nothing, which restoreSnapshot relies on: a new state
        // there would cut off the redo states.
        saveCurrentState();
    }

    // Only the cabinet cache is written in this method. Failed writes of preset slots are reported
    // by savePresetToCacheByBankIndex, and saveBankToCache resets the flag for them.
    if (writeFiles && editMode == UNIT_CAB_CACHE)
    {
        reportCacheWrite (written);
        if (written.wasOk())
            cacheWriteFailureShown = false; // every file was written: a later failure is news again
    }

    if (notify)
        sendChangeMessage();
    return written;
}

void AssetDB::reportCacheWrite (const juce::Result& result)
{
    if (result.wasOk() || cacheWriteFailureShown)
        return;

    cacheWriteFailureShown = true;
    DialogService::get().showMessage (juce::MessageBoxIconType::WarningIcon, cacheWriteFailedTitle,
                                      "The copy of the unit's presets on this computer could not be saved.\n\n"
                                          + result.getErrorMessage());
}

juce::Result AssetDB::writeCabinetCacheItem (int index, QMDBObject& item, bool writeFiles)
{
    auto& info = *item.getAssetInfo();
    const juce::File cache (dbPath);
    // Puts the list index into the bytes and restores the fields that identify the slot and its
    // file. Where cabinets count from 1, the first one has 0 in its bytes but keeps presetNumber
    // 1.
    auto setNumber = [this, &item, index]
    {
        std::vector<uint8_t> bytes (item.getSysexData());
        if (utilities->setAssetNumberInSysex (index, bytes, false))
        {
            const auto keep = *item.getAssetInfo();
            item.setSysexData (std::move (bytes), true, false);
            item.getAssetInfo()->uid = keep.uid;
            item.getAssetInfo()->presetNumber = keep.presetNumber;
            item.getAssetInfo()->isModified = keep.isModified;
            item.getAssetInfo()->path = keep.path;
            item.getAssetInfo()->fileName = keep.fileName;
        }
    };

    // The number goes in first, so that the bytes compared with and written to the file below
    // already carry it.
    setNumber();

    const juce::File current (juce::File::isAbsolutePath (info.path) ? info.path : juce::String());
    // Only files directly in the cache folder count as inside; a file in a subfolder is treated as
    // coming from elsewhere.
    const auto insideCache = current != juce::File() && current.getParentDirectory() == cache;

    // A cabinet that came from elsewhere (an insert or a rename) gets a file of its own in the cache. The file it
    // came from is never touched when it lies outside the cache.
    auto result = juce::Result::ok();
    if (! insideCache || info.fileName != current.getFileName())
    {
        const auto& bytes = item.getSysexData();
        juce::File written;
        const auto base = juce::File::createFileWithoutCheckingPath (info.fileName).getFileNameWithoutExtension();
        if (! bytes.empty())
            result = AssetFileOps::writeNewFile (cache, base, ".syx", bytes.data(), bytes.size(), written);
        if (! bytes.empty() && result.wasOk())
        {
            // The old file goes only after the new one has been written, and not when both are the
            // same file. A failed write therefore leaves the old one in place.
            if (insideCache && current != written)
                current.deleteFile(); // its bytes now live in the new file
            // The names are taken from the file that was really written, which need not have the
            // name asked for. On model 3 a name stored in the bytes takes precedence as the
            // asset's name.
            info.path = written.getFullPathName();
            info.fileName = written.getFileName();
            info.assetName = written.getFileNameWithoutExtension();
            if (gQOR_FX_MODEL_NUM == 3)
                if (const auto stored = utilities->getAssetNameFromSysex (bytes); stored.isNotEmpty())
                    info.assetName = stored;
            info.isChanged = true;
            info.isModified = true;
        }
    }
    else if (writeFiles)
    {
        // The old content is read before it is overwritten, because a difference is what marks the
        // cabinet as modified. If the file cannot be read, the mark is left as it was.
        juce::MemoryBlock old;
        if (BoundedFileReader::read (current, AssetFolderScanner::maxReadBytes, old).wasOk()
            && ! item.getSysexData().empty())
        {
            const auto& bytes = item.getSysexData();
            if (old.getSize() != bytes.size() || std::memcmp (old.getData(), bytes.data(), bytes.size()) != 0)
                info.isModified = true;
        }
        result = SafeFileWriter::write (current, item.getSysexData().data(), item.getSysexData().size());
    }

    if (result.failed()) // the unit's copy and the file differ until a write succeeds
    {
        info.isSyncd = false;
        info.isModified = true;
    }

    // The uid follows the slot only at the end, after updateBankStates has used the old one for
    // isChanged. On the next pass both agree, and only isModified can still mark the cabinet as
    // changed.
    if (info.uid != info.presetNumber)
    {
        info.uid = info.presetNumber;
        setNumber();
    }
    return result;
}

void AssetDB::setPresetIsBeingEdited (int index, bool beingEdited, bool edited, bool clearOthers)
{
    // Both marks are cleared everywhere first, so at most one item of this database carries them.
    // An index without an item leaves all of them cleared.
    for (int i = 0; i < items.size(); ++i)
        if (auto* item = itemAt (i))
        {
            item->getAssetInfo()->isEdited = false;
            item->getAssetInfo()->isBeingEdited = false;
        }

    if (auto* item = itemAt (index))
    {
        item->getAssetInfo()->isBeingEdited = beingEdited;
        item->getAssetInfo()->isEdited = edited;
    }

    if (clearOthers)
        clearEditedInAllDBsExcept (this);

    sendChangeMessage();
}

void AssetDB::clearEditedInAllDBsExcept (AssetDB* db)
{
    // Without an existing manager there are no other databases to clear, so none is created for
    // this. The other databases' listeners are not told of the cleared marks.
    if (auto* manager = AssetManager::getInstanceWithoutCreating())
        for (auto* other : manager->getAllDatabases())
            if (other != db)
                for (int i = 0; i < other->getNumItems(); ++i)
                    if (auto* item = other->itemAt (i))
                    {
                        item->getAssetInfo()->isBeingEdited = false;
                        item->getAssetInfo()->isEdited = false;
                    }
}

void AssetDB::deletePreset (int index, bool)
{
    auto* item = itemAt (index);
    if (item == nullptr)
        return;

    // The blank is made before the item is touched, so a kind without a blank leaves the slot as
    // it was. Keeping the old preset in Limbo, renumbering and telling listeners are not done here
    // and fall to the caller.
    const auto blank = utilities->createEmptyAsset (item->getAssetInfo()->sysexType, index, "(EMPTY)");
    if (blank.empty())
        return;

    item->setSysexData (blank.data(), (int) blank.size(), true, false);

    if (editMode == BANK_FILE)
    {
        // The fields of a bank slot describe the bank file as a whole, as they do when
        // loadDBFromBankFile fills them.
        const juce::File bank (bankFilePath);
        auto& info = *item->getAssetInfo();
        info.assetType = AssetTypes::PRESET;
        info.dateCreated = bank.getCreationTime();
        info.dateModified = bank.getLastModificationTime();
        info.fileName = bank.getFileName();
        info.fileSize = bankProduct == 3 ? 6487 : 2060;
        info.fileType = bank.getFileExtension() + " File";
        info.path = bank.getFullPathName();
        info.isFolder = false;
        info.isBank = false;
        info.isSyncd = true;
    }
}

//==============================================================================
void AssetDB::setSource (const juce::String& path)
{
    // Has to be set before loading, because loadDBFromBankFile takes each slot's file name, dates
    // and path from it.
    bankFilePath = path;
    juce::MemoryBlock block;
    const juce::File file (juce::File::isAbsolutePath (path) ? path : juce::String());
    BoundedFileReader::read (file, AssetFolderScanner::maxReadBytes, block);
    setSource (static_cast<const uint8_t*> (block.getData()), (int) block.getSize());
}

void AssetDB::setSource (const uint8_t* data, int length)
{
    editMode = BANK_FILE;
    if (data == nullptr || length <= 0)
        return;

    const std::span<const uint8_t> bytes (data, (size_t) length);
    // Kind and exact length must both fit. Otherwise the method returns with the earlier image,
    // product and items still in place, although editMode is already BANK_FILE.
    const auto kind = utilities->getSysexType (bytes);
    if ((kind == SysexTypes::BANK2 || kind == SysexTypes::SYSTEM2) && length == BankImages::bankSize2)
    {
        bankProduct = 3;
        // The image is kept beside the items, so that revertBank (0) can cut the presets out of it
        // again without reading the file.
        bankData2.assign (bytes.begin(), bytes.end());
        bankNumber = utilities->getAssetPresetNumberFromSysex (bankData2);
        loadDBFromBankFile (bankData2.data(), BankImages::bankSize2);
    }
    else if (kind == SysexTypes::BANK && length == BankImages::bankSize1)
    {
        bankProduct = 1;
        bankData1.assign (bytes.begin(), bytes.end());
        bankNumber = utilities->getAssetPresetNumberFromSysex (bankData1);
        loadDBFromBankFile (bankData1.data(), BankImages::bankSize1);
    }
}

void AssetDB::loadDBFromBankFile (const uint8_t* data, int length)
{
    if (data == nullptr || (length != BankImages::bankSize1 && length != BankImages::bankSize2))
        return;

    const std::span<const uint8_t> bank (data, (size_t) length);
    const auto kind = utilities->getSysexType (bank);
    const auto second = (kind == SysexTypes::BANK2 || kind == SysexTypes::SYSTEM2) && length == BankImages::bankSize2;
    if (! second && length != BankImages::bankSize1)
        return;

    const juce::File file (juce::File::isAbsolutePath (bankFilePath) ? bankFilePath : juce::String());

    // The new list is built completely before it replaces the old one, so a slot that cannot be
    // cut out leaves the present items alone.
    ItemArray fresh;
    for (int slot = 0; slot < BankImages::slotsPerBank; ++slot)
    {
        // Each preset is cut out of the bank straight into the buffer its record keeps.
        std::vector<uint8_t> preset ((size_t) (second ? BankImages::presetSize2 : BankImages::presetSize1));
        const auto ok = second ? BankImages::presetFromBank2 (bank, slot, preset)
                               : BankImages::presetFromBank1 (bank, slot, preset);
        if (! ok)
            return;

        auto item = std::make_unique<QMDBObject>();
        auto& info = *item->getAssetInfo();
        info.assetType = AssetTypes::PRESET;
        info.dateCreated = file.getCreationTime();
        info.dateModified = file.getLastModificationTime();
        info.fileName = file.getFileName();
        info.fileType = file.getFileExtension() + " File";
        info.path = file.getFullPathName();
        // Matches the number updateBankStates gives this slot in a bank file, so a freshly read
        // preset does not look moved.
        info.uid = slot;
        info.isSyncd = true;
        item->setSysexData (std::move (preset), true, false);
        fresh.add (item.release());
    }

    replaceItems (fresh);
    // For a bank file, writeFiles writes no file; it makes updateBankStates record the loaded list
    // as an undo state.
    updateBankStates (true, true);
}

juce::Result AssetDB::saveDBToBankFile (const juce::String& path, int bank, void*)
{
    updateBankStates (true, false);
    return writeBankImage (path, bank);
}

juce::Result AssetDB::writeBankImage (const juce::String& path, int bank)
{
    const juce::File target (juce::File::isAbsolutePath (path) ? path : juce::String());
    if (target == juce::File())
        return juce::Result::fail ("No bank file to write");
    // The image has a fixed place for each of the 128 slots, so a shorter or longer list is
    // refused instead of being padded or cut.
    if (items.size() != BankImages::slotsPerBank)
        return juce::Result::fail ("A bank needs 128 presets; this one holds " + juce::String (items.size()));

    std::vector<uint8_t> image;
    if (gQOR_FX_MODEL_NUM == 3)
    {
        image.assign ((size_t) BankImages::bankSize2, 0);
        for (int i = 0; i < BankImages::slotsPerBank; ++i)
        {
            auto* item = itemAt (i);
            std::vector<uint8_t> bytes (item->getSysexData());
            if (bytes.size() != (size_t) BankImages::presetSize2)
                return juce::Result::fail ("Slot " + juce::String (i) + " holds no preset of this unit");
            // The bytes carry the number across all banks: slot 5 of bank 1 becomes 128 * 1 + 5 =
            // 133. The presets lie one after another in the image.
            const auto renumbered = utilities->setAssetNumberInSysex (128 * bank + i, bytes, false);
            std::copy (bytes.begin(), bytes.end(), image.begin() + (ptrdiff_t) BankImages::presetSize2 * i);
            if (renumbered)
            {
                // The item takes the renumbered bytes but keeps its uid and presetNumber. In a
                // bank file these count from 0, so taking 133 for slot 5 would make it look moved.
                const auto keep = *item->getAssetInfo();
                item->setSysexData (std::move (bytes), true, false);
                item->getAssetInfo()->uid = keep.uid;
                item->getAssetInfo()->presetNumber = keep.presetNumber;
            }
        }
    }
    else
    {
        image.assign ((size_t) BankImages::bankSize1, 0);
        // In this format the bank number goes in once, at the start. finishBank1 has to come last,
        // when every slot is in place.
        BankImages::startBank1 (image, gQOR_FX_SYSEX_ID, gQOR_FX_MODEL_NUM, bank);
        for (int i = 0; i < BankImages::slotsPerBank; ++i)
            if (! BankImages::putPresetInBank1 (image, i, itemAt (i)->getSysexData()))
                return juce::Result::fail ("Slot " + juce::String (i) + " holds no preset of this unit");
        BankImages::finishBank1 (image);
    }

    // Reached only when all slots fit, so a refused preset leaves the existing file untouched.
    return SafeFileWriter::write (target, image.data(), image.size());
}

int AssetDB::bankNumberOfFile() const
{
    // The number comes from the image that was read, chosen by the unit model. The limit keeps it
    // a valid bank: a stored 5 gives 2.
    const auto bank = gQOR_FX_MODEL_NUM == 3 ? utilities->getAssetPresetNumberFromSysex (bankData2)
                                             : utilities->getAssetPresetNumberFromSysex (bankData1);
    return juce::jlimit (0, 2, bank);
}

juce::Result AssetDB::saveDBToBankFile (bool reopen)
{
    auto result = saveDBToBankFile (bankFilePath, bankNumberOfFile(), nullptr);
    // Reading the file back makes the saved content the new image, so a later revertBank (0)
    // returns to this save and not to the bank as first opened.
    if (result.wasOk() && reopen)
        setSource (bankFilePath);
    return result;
}

void AssetDB::refresh (bool writeFiles)
{
    switch (editMode)
    {
        case DIRECTORY:
            // The items stay until the new scan is loaded. The message goes out at once, so
            // listeners may still see the old list, with isLoaded false telling them so.
            isLoaded = false;
            if (directoryList != nullptr)
                directoryList->refresh();
            sendChangeMessage();
            break;
        case NO_SOURCE:
            break;
        default:
            updateBankStates (writeFiles, true);
            break;
    }
}

//==============================================================================
void AssetDB::dropHistory()
{
    undoStates.clear();
    // With -1 the next saved state becomes index 0, a base that undo cannot step behind.
    undoIndex = -1;
    numUndos = 0;
}

int AssetDB::saveCurrentState()
{
    // Each record is copied, so later changes to the items do not reach the stored state.
    auto snapshot = std::make_unique<ItemArray>();
    for (int i = 0; i < items.size(); ++i)
        if (auto* item = itemAt (i))
            snapshot->add (new QMDBObject (*item));

    // The redo states give way to the new state; a full history drops its oldest state, so recording never stops.
    while (undoStates.size() > undoIndex + 1)
        undoStates.removeLast();
    undoStates.add (snapshot.release());
    // One state more than the steps allowed is kept, since the oldest is only a base: maxUndos 1
    // keeps two states and gives one undo. Zero or less is treated as 1.
    while (undoStates.size() - 1 > juce::jmax (1, maxUndos)) // never maxUndos + 1: that overflows
        undoStates.remove (0);

    undoIndex = undoStates.size() - 1;
    numUndos = undoStates.size() - 1;
    return numUndos;
}

void AssetDB::restoreSnapshot (int index)
{
    auto* snapshot = undoStates[index];
    if (snapshot == nullptr)
        return;

    // Remembers which slot to mark as being edited after the restore. A slot already being edited
    // takes precedence over the first selected one.
    int markedSlot = -1;
    if (const auto* selection = getCurrentlySelectedIndexes(); ! selection->isEmpty())
        markedSlot = selection->getFirst();
    if (isBankLike (editMode))
        for (int i = 0; i < items.size(); ++i)
            if (auto* item = itemAt (i); item != nullptr && item->getAssetInfo()->isBeingEdited)
            {
                markedSlot = i;
                break;
            }

    // The state is copied, not handed over, so that it remains in the history for a later undo or
    // redo.
    ItemArray fresh;
    for (auto* item : *snapshot)
        fresh.add (new QMDBObject (*item));

    // A preset that only the present list holds would vanish with the restore: it goes to Limbo first, and when
    // Limbo cannot take it the bank stays as it is.
    if (isBankLike (editMode))
    {
        // Contents are compared without their numbers, so a preset that merely changes its slot in
        // the restore is not sent to Limbo.
        std::multiset<std::string> restored;
        for (auto* item : fresh)
            restored.insert (contentKey (*item));
        for (int i = 0; i < items.size(); ++i)
            if (auto* item = itemAt (i); item != nullptr && ! isBlankAsset (*item))
                if (restored.find (contentKey (*item)) == restored.end())
                    if (const auto kept = saveToLimbo (*item); kept.failed())
                    {
                        DialogService::get().showMessage (
                            juce::MessageBoxIconType::WarningIcon, limboRefusedTitle,
                            "\"" + item->getAssetInfo()->assetName.trimEnd()
                                + "\" would leave the bank and could not be kept in Limbo, so the bank was left as "
                                  "it is.\n\n"
                                + kept.getErrorMessage());
                        return;
                    }
    }

    // The position moves only now that nothing can refuse the restore. Writing and recording are
    // off in updateBankStates, so the redo states survive.
    undoIndex = index;
    replaceItems (fresh);
    updateBankStates (false, false);

    if (isBankLike (editMode))
        if (auto* item = itemAt (markedSlot))
            item->getAssetInfo()->isBeingEdited = true;

    sendChangeMessage();
}

void AssetDB::undo()
{
    // A file step shared with another folder comes before the snapshots. Only a database without
    // one uses its own states.
    if (stepFileHistory (true))
        return;
    if (undoIndex <= 0)
        return;
    restoreSnapshot (undoIndex - 1);
}

void AssetDB::redo()
{
    if (stepFileHistory (false))
        return;
    // The newest state has nothing after it: with two states and undoIndex 1, redo does nothing.
    if (undoIndex < 0 || undoIndex >= undoStates.size() - 1)
        return;
    restoreSnapshot (undoIndex + 1);
}

void AssetDB::revertBank (int mode)
{
    if (mode == 0)
    {
        if (editMode != BANK_FILE)
            return;
        // The present list is recorded before the image is loaded, and the load records its own
        // state. Undo therefore leads back to the list as it was before the revert.
        saveCurrentState();
        if (bankProduct == 3)
            loadDBFromBankFile (bankData2.data(), BankImages::bankSize2);
        else if (bankProduct == 1)
            loadDBFromBankFile (bankData1.data(), BankImages::bankSize1);
        return;
    }

    if (undoStates.isEmpty())
        return;
    restoreSnapshot (0);
    if (mode == 2)
        dropHistory();
}

//==============================================================================
juce::Result AssetDB::savePresetToCacheByBankIndex (int sourceIndex, int targetIndex, bool refreshNow)
{
    // A target of -1 means the slot itself: nothing is copied, and the item's own bytes are
    // written to its cache file.
    if (targetIndex == -1)
        targetIndex = sourceIndex;
    auto* source = itemAt (sourceIndex);
    auto* target = itemAt (targetIndex);
    if (sourceIndex == -1 || source == nullptr || target == nullptr)
        return juce::Result::ok();

    // What the target held, so that a copy whose file cannot be written can be taken back.
    const auto previousBytes = target->getSharedSysexData();
    const auto previousInfo = *target->getAssetInfo();

    if (source != target)
    {
        // The copy takes over the source's bytes but not its uid, so the target slot can still be
        // found under its own number.
        const auto uid = target->getAssetInfo()->uid;
        target->setSysexData (source->getSharedSysexData(), true, false);
        target->getAssetInfo()->uid = uid;
    }

    const auto file = nameCacheFileByBankIndex (targetIndex);
    auto written = juce::Result::ok();
    if (file != juce::File())
        written = SafeFileWriter::write (file, source->getSysexData().data(), source->getSysexData().size());

    if (written.failed())
    {
        if (source != target)
        {
            target->setSysexData (previousBytes, true, false);
            *target->getAssetInfo() = previousInfo;
        }
        // Comes after the old info has been put back; the other way round, the restore would
        // overwrite the marks set here.
        cacheWriteFailedByBankIndex (targetIndex, written);
    }

    if (refreshNow)
        refresh (true);
    return written;
}

juce::File AssetDB::nameCacheFileByBankIndex (int index)
{
    auto* target = itemAt (index);
    if (target == nullptr)
        return {};
    // The file is named after the number across all banks, so index 3 of bank 1 uses number 131.
    // Only the item's fields change here; no file is created.
    const auto name = utilities->formatPresetNumber (128 * bankNumber + index, false, false, nullptr) + ".syx";
    const auto file = AssetFileOps::safeChild (juce::File (dbPath), name);
    target->getAssetInfo()->fileName = name;
    target->getAssetInfo()->path = file.getFullPathName();
    return file;
}

void AssetDB::cacheWriteFailedByBankIndex (int index, const juce::Result& result)
{
    if (auto* target = itemAt (index))
    {
        target->getAssetInfo()->isSyncd = false;
        target->getAssetInfo()->isModified = true;
    }
    reportCacheWrite (result);
}

juce::Result AssetDB::saveBankToCache()
{
    if (items.size() != BankImages::slotsPerBank)
        return juce::Result::fail ("A bank needs 128 presets; this one holds " + juce::String (items.size()));
    auto written = juce::Result::ok();
    // A failed slot does not stop the others, and the first failure is returned. Refreshing is off
    // for each slot, so the bank is renumbered and recorded once at the end instead of 128 times.
    for (int i = 0; i < juce::jmin (items.size(), 128); ++i)
        if (const auto result = savePresetToCacheByBankIndex (i, i, false); result.failed() && written.wasOk())
            written = result;
    if (written.wasOk())
        cacheWriteFailureShown = false; // every file was written: a later failure is news again
    refresh (true);
    return written;
}

void AssetDB::savePresetToCahceByPresetNumber (int sourceUid, int targetUid)
{
    savePresetToCacheByBankIndex (getAssetIndexFromUID (sourceUid), getAssetIndexFromUID (targetUid), true);
}

void AssetDB::restorePresetFromCache (int uid)
{
    auto* item = itemAt (getAssetIndexFromUID (uid));
    if (item == nullptr || item->getAssetInfo()->path.isEmpty())
        return;

    // An unreadable or empty file leaves the item with the bytes it has.
    std::vector<uint8_t> bytes;
    const juce::File file (item->getAssetInfo()->path);
    if (BoundedFileReader::read (file, AssetFolderScanner::maxReadBytes, bytes).wasOk() && ! bytes.empty())
        item->setSysexData (std::move (bytes), true, false);

    // Runs even when the file could not be read. It gives a restored preset the number of its slot
    // and tells the listeners.
    refresh (true);
}

void AssetDB::setAssetIsSyncd (int index, bool synced, bool refreshNow)
{
    if (auto* item = itemAt (index))
    {
        // The three change marks are cleared whatever synced is, so a slot set to not synced
        // starts again without them.
        auto& info = *item->getAssetInfo();
        info.isSyncd = synced;
        info.isEdited = false;
        info.isChanged = false;
        info.isModified = false;
    }

    // Once the unit holds a slot's content, the older states no longer match the unit, so they
    // cannot be undone to.
    if (synced && (editMode == UNIT_BANK_CACHE || editMode == UNIT_CAB_CACHE))
        dropHistory();

    if (refreshNow)
    {
        // With writeFiles false, updateBankStates skips the folder scan, the request for the
        // unit's cabinet names and the undo state, which refresh (true) would bring.
        if (synced && editMode == UNIT_CAB_CACHE && gQOR_FX_MODEL_NUM == 3)
            updateBankStates (false, true);
        else
            refresh (true);
    }
}
