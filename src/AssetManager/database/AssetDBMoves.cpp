// Moving, copying and swapping assets between databases, on banks (slots) and on folders (files), and importing a
// bank file. Whatever leaves a bank without another place goes to Limbo; whatever leaves a folder goes to the trash,
// and only once its copy is complete (into a bank file: once the bank file is written). A step that fails leaves a
// whole copy of every file and is shown, saying where the copies are.

#include "AssetDB.h"

#include "AssetManager/database/AssetFileOps.h"
#include "AssetManager/database/AssetManager.h"
#include "core/SettingsKeys.h"
#include "framework/DialogService.h"
#include "framework/PlatformFiles.h"

#include <set>

namespace
{
bool isBankKind (int editMode)
{
    return editMode == AssetDB::BANK_FILE || editMode == AssetDB::UNIT_BANK_CACHE
           || editMode == AssetDB::UNIT_CAB_CACHE;
}

/** Removes an asset whose content already went elsewhere: a bank slot is emptied, a folder item's file trashed. */
juce::Result removeMovedAsset (AssetDB& db, int index)
{
    if (db.editMode == AssetDB::UNIT_CAB_CACHE)
        db.deleteCab (index);
    else if (db.editMode == AssetDB::BANK_FILE || db.editMode == AssetDB::UNIT_BANK_CACHE)
        db.deletePreset (index);
    else if (db.editMode == AssetDB::DIRECTORY)
        if (auto* info = db.getAssetInfo (index, AssetTypes::ANY))
            return PlatformFiles::moveToTrash (juce::File (info->path));
    return juce::Result::ok();
}

/** Shows, once for the whole operation, each file that could not be taken from its place and where its copies are. */
void reportIncompleteMove (const juce::StringArray& problems)
{
    if (problems.isEmpty())
        return;
    DialogService::get().showMessage (juce::MessageBoxIconType::WarningIcon, AssetDB::moveIncompleteTitle,
                                      "Nothing was lost, but not every file could be moved to the trash after it "
                                      "was copied:\n\n"
                                          + problems.joinIntoString ("\n\n"));
}

void giveBytes (QMDBObject& target, const QMDBObject& source)
{
    target.setSysexData (source.getSharedSysexData(), true, false);
}

/** Keeps a preset that is about to be displaced in Limbo. When Limbo cannot take it, the reason goes into refusal and
    the answer is false: the caller leaves the preset where it is and stops. */
bool keptInLimbo (const QMDBObject& asset, juce::String& refusal)
{
    if (const auto kept = AssetDB::saveToLimbo (asset); kept.failed())
    {
        refusal = "\"" + asset.getAssetInfo()->assetName.trimEnd()
                  + "\" could not be kept in Limbo, so it was left where it was and the rest was not done.\n\n"
                  + kept.getErrorMessage();
        return false;
    }
    return true;
}

void reportRefusal (const juce::String& refusal)
{
    if (refusal.isNotEmpty())
        DialogService::get().showMessage (juce::MessageBoxIconType::WarningIcon, AssetDB::limboRefusedTitle, refusal);
}

/** Shows, once for the whole operation, each item that did not arrive where it was to go; it is still in its place. */
void reportNotArrived (const juce::StringArray& notArrived)
{
    if (notArrived.isEmpty())
        return;
    DialogService::get().showMessage (juce::MessageBoxIconType::WarningIcon, AssetDB::notArrivedTitle,
                                      "These did not arrive and are still where they were:\n\n"
                                          + notArrived.joinIntoString ("\n\n"));
}
} // namespace

//==============================================================================
void AssetDB::moveAssets (iDBHost* from, iDBHost* to, int key, bool insert, PasteMethod method)
{
    transfer (from, to, key, insert, false, false, method);
}

void AssetDB::copyAssets (iDBHost* from, iDBHost* to, int key, bool insert, PasteMethod method)
{
    transfer (from, to, key, insert, true, false, method);
}

void AssetDB::swapAssets (iDBHost* from, iDBHost* to, int key, bool insert, PasteMethod method)
{
    transfer (from, to, key, insert, false, true, method);
}

void AssetDB::transfer (iDBHost* from, iDBHost* to, int key, bool insert, bool copy, bool swap, PasteMethod method)
{
    auto* target = to != nullptr ? to->getDataBase() : nullptr;
    bool complete = true;
    if (target != nullptr)
    {
        if (target->editMode == DIRECTORY)
            complete = target->moveFileSystemAssets (from, to, key, insert, copy, swap, method);
        else if (isBankKind (target->editMode))
            complete = target->moveBankAssets (from, to, key, insert, copy, swap, method);
    }

    // A move, copy or swap that placed everything ends a pending cut and empties the clipboard; after a failure the
    // cut stays pending, so that what did not arrive can be pasted again.
    if (auto* manager = AssetManager::getInstance(); complete && manager != nullptr && manager->getCutDB() != nullptr)
    {
        manager->setCutDB (nullptr);
        if (auto clipboard = manager->getCopyAndPasteDB (true))
            clipboard->clearDirectory();
    }
}

//==============================================================================
std::vector<int> AssetDB::buildSelection (iDBHost* from, AssetDB*& source, PasteMethod method)
{
    std::vector<int> uids;
    auto* manager = AssetManager::getInstance();
    AssetDB::Ptr clipboard = manager != nullptr ? manager->getCopyAndPasteDB (from == nullptr) : nullptr;

    source = from != nullptr ? from->getDataBase() : clipboard.get();
    if (source == nullptr)
        return uids;

    if (from != nullptr)
    {
        if (const auto* selection = from->getCurrentlySelectedIndexes())
            for (auto index : *selection)
                if (auto* info = source->getAssetInfo (index, AssetTypes::ANY))
                    uids.push_back (info->uid);
    }
    else
    {
        for (int i = 0; i < source->getNumItems(); ++i)
            uids.push_back (source->getAssetInfo (i, AssetTypes::ANY)->uid);
    }

    auto* src = source;
    const auto byNumber = [src] (int a, int b)
    { return src->getAssetInfoByUID (a)->presetNumber < src->getAssetInfoByUID (b)->presetNumber; };
    const auto byTime = [src] (int a, int b)
    { return src->getAssetInfoByUID (a)->dateModified < src->getAssetInfoByUID (b)->dateModified; };

    if (method == BY_PRESET_NUMBER || method == INTO_OWN_SLOTS)
        std::stable_sort (uids.begin(), uids.end(), byNumber);
    else if (method == BY_MODIFICATION_TIME && source == clipboard.get())
        std::stable_sort (uids.begin(), uids.end(), byTime);

    return uids;
}

void AssetDB::finishMove (AssetDB* source)
{
    for (auto* db : { this, source != this ? source : nullptr })
    {
        if (db == nullptr)
            continue;
        if (db->editMode == DIRECTORY)
            db->refresh (true);
        else if (db->editMode != NO_SOURCE)
            db->updateBankStates (true, true);
    }
}

//==============================================================================
bool AssetDB::moveBankAssets (iDBHost* from, iDBHost* to, int key, bool insert, bool copy, bool swap,
                              PasteMethod method)
{
    if (to == nullptr || to->getDataBase() == nullptr)
        return true;

    AssetDB* source = nullptr;
    const auto selection = buildSelection (from, source, method);
    if (source == nullptr)
        return true;

    const auto same = source == this;
    const auto expected = expectedBankSysexType();
    std::vector<int> movedOut; // the source items whose content arrived here, removed at the end
    juce::String refusal;      // why the operation stopped: a preset it would displace cannot be kept in Limbo
    juce::StringArray notArrived;
    std::set<int> keptUids; // items already kept in Limbo, removed without another copy

    if (insert && ! copy && ! swap && same)
    {
        // Reorder within the bank: the moved items end up in list order in front of the key asset.
        for (auto uid : selection)
        {
            const auto index = getAssetIndexFromUID (uid);
            const auto keyIndex = getAssetIndexFromUID (key);
            if (index < 0)
                continue;
            if (keyIndex < 0)
                moveAsset (index, items.size() - 1);
            else
                moveAsset (index, index < keyIndex ? keyIndex - 1 : keyIndex);
        }
    }
    else if (insert && ! swap)
    {
        for (auto uid : selection)
        {
            const auto keyIndex = getAssetIndexFromUID (key);
            auto* asset = source->getAssetByUID (uid);
            if (asset == nullptr || asset->getAssetInfo()->sysexType != expected)
                continue;

            // The bank keeps its number of slots: whatever would fall off its end (the copy itself when it goes after
            // the last slot) is kept in Limbo before anything moves.
            const auto insertAt = keyIndex < 0 ? items.size() : keyIndex;
            bool kept = true;
            if (insertAt > lastBankSlotIndex())
                kept = keptInLimbo (*asset, refusal);
            else
                for (int i = lastBankSlotIndex(); kept && i < items.size(); ++i)
                    if (auto* falling = itemAt (i); falling != nullptr && ! isBlankAsset (*falling))
                        kept = keptInLimbo (*falling, refusal);
            if (! kept)
                break;

            auto copied = std::make_unique<QMDBObject> (*asset);
            if (auto* last = itemAt (lastBankSlotIndex()))
                copied->getAssetInfo()->uid = last->getAssetInfo()->uid;
            copied->getAssetInfo()->isModified = true;
            if (editMode == UNIT_CAB_CACHE && copy)
            {
                const auto name = juce::File::createFileWithoutCheckingPath (asset->getAssetInfo()->fileName);
                copied->getAssetInfo()->fileName =
                    AssetFileOps::freeChildFile (juce::File (dbPath), name.getFileNameWithoutExtension(), ".syx")
                        .getFileName();
            }

            {
                const juce::ScopedLock sl (items.getLock());
                items.insert (keyIndex < 0 ? items.size() : keyIndex, copied.release());
            }

            while (items.size() > lastBankSlotIndex() + 1)
            {
                std::unique_ptr<QMDBObject> pushed; // kept in Limbo above
                const juce::ScopedLock sl (items.getLock());
                pushed.reset (items.removeAndReturn (items.size() - 1));
            }

            if (! copy && ! same)
                movedOut.push_back (uid);
        }
    }
    else if (! insert)
    {
        const auto keyIndex = getAssetIndexFromUID (key);
        std::vector<int> destinations;
        for (size_t k = 0; k < selection.size(); ++k)
        {
            int destination = -1;
            if (method == INTO_OWN_SLOTS)
            {
                if (auto* info = source->getAssetInfoByUID (selection[k]))
                    destination = bankNumber * 128 + info->presetNumber % 128;
            }
            else if (keyIndex >= 0)
            {
                if (auto* info = getAssetInfo (keyIndex + (int) k, AssetTypes::ANY))
                    destination = info->uid;
            }
            if (getAssetIndexFromUID (destination) < 0)
                destination = -1; // a slot this bank does not have counts as none
            destinations.push_back (destination);
        }

        if (copy)
        {
            for (size_t k = 0; k < selection.size(); ++k)
            {
                auto* asset = source->getAssetByUID (selection[k]);
                auto* slot = getAssetByUID (destinations[k]);
                if (asset == nullptr || slot == nullptr || asset == slot
                    || asset->getAssetInfo()->sysexType != expected)
                    continue;

                // An overwritten preset is kept in Limbo.
                if (! isBlankAsset (*slot) && ! keptInLimbo (*slot, refusal))
                    break;
                giveBytes (*slot, *asset);
                if (editMode == UNIT_CAB_CACHE)
                    slot->getAssetInfo()->fileName = asset->getAssetInfo()->fileName;
            }
        }
        else
        {
            std::vector<int> destinationIndexes, sourceIndexes;
            for (size_t k = 0; k < selection.size(); ++k)
            {
                destinationIndexes.push_back (getAssetIndexFromUID (destinations[k]));
                sourceIndexes.push_back (source->getAssetIndexFromUID (selection[k]));
            }

            std::vector<bool> handled (selection.size(), false);
            for (size_t k = 0; k < selection.size(); ++k)
            {
                auto* asset = source->getAssetByUID (selection[k]);
                if (asset == nullptr)
                    continue;

                if (destinations[k] < 0)
                {
                    handled[k] = keptInLimbo (*asset, refusal);
                    if (! handled[k])
                        break;
                    continue;
                }

                if (! same)
                {
                    auto* slot = getAssetByUID (destinations[k]);
                    if (slot == nullptr || asset->getAssetInfo()->sysexType != expected)
                        continue;

                    if (swap && ! isBankKind (source->editMode))
                    {
                        // A folder item's content lives in its file: the slot's preset becomes a file beside it
                        // (through the checked writer), and the item's file goes once the bank holds its preset.
                        if (source->editMode != DIRECTORY)
                        {
                            notArrived.add ("\"" + asset->getAssetInfo()->fileName
                                            + "\": only files of a folder can change places with a bank slot");
                            break;
                        }
                        if (! isBlankAsset (*slot))
                        {
                            juce::File written;
                            const auto& bytes = slot->getSysexData();
                            if (const auto placed = AssetFileOps::writeNewFile (
                                    source->folderOfDatabase(), slot->getAssetInfo()->assetName.trimEnd(), ".syx",
                                    bytes.data(), bytes.size(), written);
                                placed.failed())
                            {
                                notArrived.add (
                                    "\"" + slot->getAssetInfo()->assetName.trimEnd() + "\" (slot "
                                    + juce::String (slot->getAssetInfo()->presetNumber) + "), to be written into "
                                    + source->folderOfDatabase().getFullPathName() + ": " + placed.getErrorMessage());
                                break;
                            }
                        }
                        giveBytes (*slot, *asset);
                        if (editMode == UNIT_CAB_CACHE)
                            slot->getAssetInfo()->fileName = asset->getAssetInfo()->fileName;
                        movedOut.push_back (selection[k]);
                    }
                    else if (swap)
                    {
                        QMDBObject held (*slot);
                        giveBytes (*slot, *asset);
                        giveBytes (*asset, held);
                        if (editMode == UNIT_CAB_CACHE)
                            std::swap (slot->getAssetInfo()->fileName, asset->getAssetInfo()->fileName);
                    }
                    else
                    {
                        // A move overwrites the slot; the preset that stood there is kept in Limbo.
                        if (! isBlankAsset (*slot) && ! keptInLimbo (*slot, refusal))
                            break;
                        giveBytes (*slot, *asset);
                        if (editMode == UNIT_CAB_CACHE)
                            slot->getAssetInfo()->fileName = asset->getAssetInfo()->fileName;
                    }
                    handled[k] = true;
                    continue;
                }

                // A move within the bank drops the preset it lands on: that one goes to Limbo before anything moves.
                if (! swap && std::find (selection.begin(), selection.end(), destinations[k]) == selection.end()
                    && keptUids.count (destinations[k]) == 0)
                    if (auto* occupant = getAssetByUID (destinations[k]);
                        occupant != nullptr && ! isBlankAsset (*occupant))
                    {
                        if (! keptInLimbo (*occupant, refusal))
                            break;
                        keptUids.insert (destinations[k]);
                    }

                auto a = getAssetIndexFromUID (selection[k]);
                auto b = getAssetIndexFromUID (destinations[k]);
                const auto destinationWasSource =
                    std::find (sourceIndexes.begin(), sourceIndexes.end(), destinationIndexes[k])
                    != sourceIndexes.end();
                if (destinationWasSource && sourceIndexes[k] > destinationIndexes[k])
                {
                    a = sourceIndexes[k];
                    b = destinationIndexes[k];
                }
                if (a >= 0 && b >= 0 && a != b)
                {
                    const juce::ScopedLock sl (items.getLock());
                    items.swap (a, b);
                }
                handled[k] = true;
            }

            if (! swap)
            {
                for (size_t k = 0; k < selection.size(); ++k)
                {
                    if (! same)
                    {
                        if (handled[k])
                            movedOut.push_back (selection[k]);
                        continue;
                    }
                    if (destinations[k] < 0 || ! handled[k])
                        continue;
                    const auto index = getAssetIndexFromUID (destinations[k]);
                    if (index < 0
                        || std::find (destinationIndexes.begin(), destinationIndexes.end(), index)
                               != destinationIndexes.end())
                        continue;
                    // Kept in Limbo before the move, or by deleteFile now.
                    if (keptUids.count (destinations[k]) > 0)
                        removeMovedAsset (*this, index);
                    else if (const auto deleted = deleteFile (index); deleted.failed())
                    {
                        // It stays in the bank, where the moved preset stood.
                        refusal = "A replaced preset could not be kept in Limbo, so it stays in the bank.\n\n"
                                  + deleted.getErrorMessage();
                        break;
                    }
                }
            }
        }
    }

    reportRefusal (refusal);
    reportNotArrived (notArrived);
    auto complete = refusal.isEmpty() && notArrived.isEmpty();
    if (! movedOut.empty())
        complete = removeMovedAssets (*source, movedOut) && complete;
    finishMove (source);
    return complete;
}

bool AssetDB::removeMovedAssets (AssetDB& source, const std::vector<int>& uids)
{
    // A folder's files go only once the bank file that now holds their presets is on the disk.
    if (editMode == BANK_FILE && source.editMode == DIRECTORY)
        if (const auto written = writeBankImage (bankFilePath, bankNumberOfFile()); written.failed())
        {
            DialogService::get().showMessage (juce::MessageBoxIconType::WarningIcon, moveIncompleteTitle,
                                              "The bank file could not be saved, so the moved files stay in their "
                                              "folder as well as in the bank.\n\n"
                                                  + written.getErrorMessage());
            return false;
        }

    juce::StringArray problems;
    for (auto uid : uids)
        if (const auto removed = removeMovedAsset (source, source.getAssetIndexFromUID (uid)); removed.failed())
            problems.add (removed.getErrorMessage());
    reportIncompleteMove (problems);
    return problems.isEmpty();
}

//==============================================================================
bool AssetDB::moveFileSystemAssets (iDBHost* from, iDBHost* to, int key, bool insert, bool copy, bool swap,
                                    PasteMethod method)
{
    if (to == nullptr || to->getDataBase() == nullptr)
        return true;

    AssetDB* source = nullptr;
    const auto selection = buildSelection (from, source, method);
    if (source == nullptr)
        return true;

    const auto same = source == this;
    const auto keyIndex = getAssetIndexFromUID (key);
    auto* keyInfo = keyIndex >= 0 ? getAssetInfo (keyIndex, AssetTypes::ANY) : nullptr;
    const auto keyIsFolder = keyInfo != nullptr && keyInfo->assetType == AssetTypes::FOLDER;

    // Within one folder a copy lands beside its original under a free name ("Name(2).syx"), or in the sub-folder it
    // was dropped onto; a move goes somewhere only when dropped onto a sub-folder; a swap has nothing to exchange.
    if (same && (swap || (! copy && ! (insert && keyIsFolder))))
    {
        finishMove (source);
        return true;
    }

    std::vector<int> partners;
    if (swap)
        for (size_t k = 0; k < selection.size(); ++k)
        {
            auto* info = keyIndex >= 0 ? getAssetInfo (keyIndex + (int) k, AssetTypes::ANY) : nullptr;
            partners.push_back (info != nullptr ? info->uid : -1);
        }

    const auto fromBank = from != nullptr && source->editMode == BANK_FILE;
    if (swap && ! insert && fromBank)
        for (size_t k = 0; k < selection.size(); ++k)
        {
            // A slot that took a preset of the other generation could never be saved with its bank again, and the
            // preset's file would be in the trash: such a swap is refused before anything changes.
            auto* asset = source->getAssetByUID (selection[k]);
            auto* partner = getAssetByUID (partners[k]);
            if (asset == nullptr || partner == nullptr || partner->getAssetInfo()->assetType != AssetTypes::PRESET)
                continue;
            if (partner->getAssetInfo()->sysexType != source->expectedBankSysexType()
                || partner->getSysexLength() != asset->getSysexLength())
            {
                DialogService::get().showMessage (juce::MessageBoxIconType::WarningIcon, swapRefusedTitle,
                                                  "\"" + partner->getAssetInfo()->fileName
                                                      + "\" is not a preset of this bank's unit, so it cannot take a "
                                                        "place in the bank. Nothing was swapped.");
                return false;
            }
        }

    auto destination = keyIsFolder && ! swap ? juce::File (keyInfo->path) : folderOfDatabase();
    if (destination.existsAsFile())
        destination = destination.getParentDirectory();
    const auto sourceFolder = source->folderOfDatabase();
    juce::StringArray problems, notArrived;
    std::vector<int> intoBank; // partners whose presets went into the source bank
    std::vector<AssetFileHistory::Step> filesDone; // what a move or copy between folders did, for its undo
    const auto betweenFolders = source->editMode == DIRECTORY && ! swap;
    const auto didNotArrive = [&notArrived] (const juce::String& what, const juce::File& folder,
                                             const juce::Result& why) {
        notArrived.add ("\"" + what + "\", to be placed in " + folder.getFullPathName() + ": " + why.getErrorMessage());
    };
    const auto remove = [&problems] (AssetDB& db, int uid, const juce::File& placedCopy)
    {
        if (const auto removed = removeMovedAsset (db, db.getAssetIndexFromUID (uid)); removed.failed())
            problems.add ("Copied to " + placedCopy.getFullPathName() + ". " + removed.getErrorMessage());
    };

    for (size_t k = 0; k < selection.size(); ++k)
    {
        auto* asset = source->getAssetByUID (selection[k]);
        if (asset == nullptr)
            continue;
        const auto info = *asset->getAssetInfo();
        const juce::File file (info.path);

        bool placed = false;
        juce::File copied;
        auto result = juce::Result::ok();
        if (fromBank)
        {
            result = AssetFileOps::writeNewFile (destination, info.assetName.trimEnd(), ".syx",
                                                 asset->getSysexData().data(), asset->getSysexData().size(), copied);
        }
        else if (file == destination)
        {
            continue; // the destination folder itself is neither copied nor removed
        }
        else if (betweenFolders && ! copy && AssetFileOps::renameInto (file, destination, file.getFileName(), copied).wasOk())
        {
            // On one device a move is a rename: nothing is copied, nothing goes to the trash.
            filesDone.push_back ({ file, copied, false });
            continue;
        }
        else
        {
            result = AssetFileOps::copyInto (file, destination, copied);
            if (result.wasOk() && betweenFolders)
                filesDone.push_back ({ file, copied, copy });
        }
        placed = result.wasOk();
        if (! placed)
            didNotArrive (fromBank ? info.assetName.trimEnd() : file.getFullPathName(), destination, result);

        // The source goes only when its copy is in place.
        if (! copy && ! swap && placed)
            remove (*source, selection[k], copied);

        if (swap && ! insert && k < partners.size() && partners[k] >= 0)
        {
            auto* partner = getAssetByUID (partners[k]);
            if (partner == nullptr)
                continue;
            const auto partnerInfo = *partner->getAssetInfo();

            bool partnerPlaced = false;
            if (fromBank)
            {
                // The partner's file goes once the bank file holding its preset is written (below).
                if (partnerInfo.assetType == AssetTypes::PRESET && placed)
                {
                    giveBytes (*asset, *partner);
                    intoBank.push_back (partners[k]);
                }
            }
            else
            {
                juce::File partnerCopy;
                const juce::File partnerFile (partnerInfo.path);
                const auto partnerResult = AssetFileOps::copyInto (partnerFile, sourceFolder, partnerCopy);
                partnerPlaced = partnerResult.wasOk();
                if (! partnerPlaced)
                    didNotArrive (partnerFile.getFullPathName(), sourceFolder, partnerResult);
                if (partnerPlaced && placed)
                    remove (*source, selection[k], copied);
                copied = partnerCopy;
            }
            if (partnerPlaced)
                remove (*this, partners[k], copied);
        }
    }

    reportNotArrived (notArrived);
    reportIncompleteMove (problems);
    auto complete = notArrived.isEmpty() && problems.isEmpty();
    if (! intoBank.empty())
        complete = source->removeMovedAssets (*this, intoBank) && complete;
    if (! filesDone.empty())
    {
        // Both folders can take the step back; whatever step either took part in before is forgotten.
        auto history = std::make_shared<AssetFileHistory> (std::move (filesDone));
        setFileHistory (history);
        source->setFileHistory (history);
    }
    finishMove (source);
    return complete;
}
