// Moving, copying and swapping assets between databases, on banks (slots) and on folders (files), and importing a
// bank file. Whatever leaves a bank without another place goes to Limbo; whatever leaves a folder goes to the trash,
// and only once its copy is complete.

#include "AssetDB.h"

#include "AssetManager/database/AssetFileOps.h"
#include "AssetManager/database/AssetManager.h"
#include "core/SettingsKeys.h"
#include "framework/PlatformFiles.h"

namespace
{
bool isBankKind (int editMode)
{
    return editMode == AssetDB::BANK_FILE || editMode == AssetDB::UNIT_BANK_CACHE
           || editMode == AssetDB::UNIT_CAB_CACHE;
}

/** Removes an asset whose content already went elsewhere: a bank slot is emptied, a folder item's file trashed. */
void removeMovedAsset (AssetDB& db, int index)
{
    if (db.editMode == AssetDB::UNIT_CAB_CACHE)
        db.deleteCab (index);
    else if (db.editMode == AssetDB::BANK_FILE || db.editMode == AssetDB::UNIT_BANK_CACHE)
        db.deletePreset (index);
    else if (db.editMode == AssetDB::DIRECTORY)
        if (auto* info = db.getAssetInfo (index, AssetTypes::ANY))
            PlatformFiles::moveToTrash (juce::File (info->path));
}

void giveBytes (QMDBObject& target, const QMDBObject& source)
{
    target.setSysexData (source.getSharedSysexData(), true, false);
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
    if (target != nullptr)
    {
        if (target->editMode == DIRECTORY)
            target->moveFileSystemAssets (from, to, key, insert, copy, swap, method);
        else if (isBankKind (target->editMode))
            target->moveBankAssets (from, to, key, insert, copy, swap, method);
    }

    // Any move, copy or swap ends a pending cut and empties the clipboard.
    if (auto* manager = AssetManager::getInstance(); manager != nullptr && manager->getCutDB() != nullptr)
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
void AssetDB::moveBankAssets (iDBHost* from, iDBHost* to, int key, bool insert, bool copy, bool swap,
                              PasteMethod method)
{
    if (to == nullptr || to->getDataBase() == nullptr)
        return;

    AssetDB* source = nullptr;
    const auto selection = buildSelection (from, source, method);
    if (source == nullptr)
        return;

    const auto same = source == this;
    const auto expected = expectedBankSysexType();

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

            // The bank keeps its number of slots: whatever falls off its end is kept in Limbo.
            while (items.size() > lastBankSlotIndex() + 1)
            {
                std::unique_ptr<QMDBObject> pushed;
                {
                    const juce::ScopedLock sl (items.getLock());
                    pushed.reset (items.removeAndReturn (items.size() - 1));
                }
                if (pushed != nullptr && ! isBlankAsset (*pushed))
                    saveToLimbo (*pushed);
            }

            if (! copy && ! same)
                removeMovedAsset (*source, source->getAssetIndexFromUID (uid));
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
                if (! isBlankAsset (*slot))
                    saveToLimbo (*slot);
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
                    handled[k] = saveToLimbo (*asset).wasOk();
                    continue;
                }

                if (! same)
                {
                    auto* slot = getAssetByUID (destinations[k]);
                    if (slot == nullptr || asset->getAssetInfo()->sysexType != expected)
                        continue;

                    if (swap)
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
                        if (! isBlankAsset (*slot))
                            saveToLimbo (*slot);
                        giveBytes (*slot, *asset);
                        if (editMode == UNIT_CAB_CACHE)
                            slot->getAssetInfo()->fileName = asset->getAssetInfo()->fileName;
                    }
                    handled[k] = true;
                    continue;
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
                            removeMovedAsset (*source, source->getAssetIndexFromUID (selection[k]));
                        continue;
                    }
                    if (destinations[k] < 0)
                        continue;
                    const auto index = getAssetIndexFromUID (destinations[k]);
                    if (index >= 0
                        && std::find (destinationIndexes.begin(), destinationIndexes.end(), index)
                               == destinationIndexes.end())
                        deleteFile (index); // the displaced preset is kept in Limbo
                }
            }
        }
    }

    finishMove (source);
}

//==============================================================================
void AssetDB::moveFileSystemAssets (iDBHost* from, iDBHost* to, int key, bool insert, bool copy, bool swap,
                                    PasteMethod method)
{
    if (to == nullptr || to->getDataBase() == nullptr)
        return;

    AssetDB* source = nullptr;
    const auto selection = buildSelection (from, source, method);
    if (source == nullptr)
        return;

    const auto same = source == this;
    const auto keyIndex = getAssetIndexFromUID (key);
    auto* keyInfo = keyIndex >= 0 ? getAssetInfo (keyIndex, AssetTypes::ANY) : nullptr;
    const auto keyIsFolder = keyInfo != nullptr && keyInfo->assetType == AssetTypes::FOLDER;

    // Within one folder a copy lands beside its original under a free name ("Name(2).syx"), or in the sub-folder it
    // was dropped onto; a move goes somewhere only when dropped onto a sub-folder; a swap has nothing to exchange.
    if (same && (swap || (! copy && ! (insert && keyIsFolder))))
    {
        finishMove (source);
        return;
    }

    std::vector<int> partners;
    if (swap)
        for (size_t k = 0; k < selection.size(); ++k)
        {
            auto* info = keyIndex >= 0 ? getAssetInfo (keyIndex + (int) k, AssetTypes::ANY) : nullptr;
            partners.push_back (info != nullptr ? info->uid : -1);
        }

    auto destination = keyIsFolder && ! swap ? juce::File (keyInfo->path) : folderOfDatabase();
    if (destination.existsAsFile())
        destination = destination.getParentDirectory();
    const auto sourceFolder = source->folderOfDatabase();
    const auto fromBank = from != nullptr && source->editMode == BANK_FILE;

    for (size_t k = 0; k < selection.size(); ++k)
    {
        auto* asset = source->getAssetByUID (selection[k]);
        if (asset == nullptr)
            continue;
        const auto info = *asset->getAssetInfo();
        const juce::File file (info.path);

        bool placed = false;
        if (fromBank)
        {
            juce::File written;
            placed = AssetFileOps::writeNewFile (destination, info.assetName.trimEnd(), ".syx",
                                                 asset->getSysexData().data(), asset->getSysexData().size(), written)
                         .wasOk();
        }
        else if (file == destination)
        {
            continue; // the destination folder itself is neither copied nor removed
        }
        else
        {
            juce::File copied;
            placed = AssetFileOps::copyInto (file, destination, copied).wasOk();
        }

        // The source goes only when its copy is in place.
        if (! copy && ! swap && placed)
            removeMovedAsset (*source, source->getAssetIndexFromUID (selection[k]));

        if (swap && ! insert && k < partners.size() && partners[k] >= 0)
        {
            auto* partner = getAssetByUID (partners[k]);
            if (partner == nullptr)
                continue;
            const auto partnerInfo = *partner->getAssetInfo();

            bool partnerPlaced = false;
            if (fromBank)
            {
                if (partnerInfo.assetType == AssetTypes::PRESET && placed)
                {
                    giveBytes (*asset, *partner);
                    partnerPlaced = true;
                }
            }
            else
            {
                juce::File copied;
                partnerPlaced = AssetFileOps::copyInto (juce::File (partnerInfo.path), sourceFolder, copied).wasOk();
                if (partnerPlaced && placed)
                    removeMovedAsset (*source, source->getAssetIndexFromUID (selection[k]));
            }
            if (partnerPlaced)
                removeMovedAsset (*this, getAssetIndexFromUID (partners[k]));
        }
    }

    finishMove (source);
}
