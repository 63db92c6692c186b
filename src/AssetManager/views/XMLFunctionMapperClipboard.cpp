// The selection and clipboard commands of the command layer: select, copy, cut, paste, clear and delete. The moves
// themselves are the databases'; here is which database is the source, which the target, where a paste starts and in
// which order. Whatever a clear or delete takes out of a bank or folder is kept in Limbo or the trash.

#include "XMLFunctionMapper.h"

#include "AssetManager/database/AssetFileOps.h"
#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "AssetManager/views/ClipboardCopyJob.h"
#include "AssetManager/views/SelectedAsset.h"
#include "core/SettingsKeys.h"

namespace
{
bool holdsSlots (const AssetDB& db)
{
    return db.editMode == AssetDB::BANK_FILE || db.editMode == AssetDB::UNIT_BANK_CACHE
           || db.editMode == AssetDB::UNIT_CAB_CACHE;
}

/** Lists a folder database's files now, so that what was just written there is what a paste takes. False when the
    listing did not finish within the bound (the databases' thread is busy): the database is then not loaded, and
    its items may still be those of an earlier listing. */
bool listNow (AssetDB& folder)
{
    folder.refresh (false);
    if (auto* scanner = folder.getScanner(); scanner != nullptr && scanner->waitForScan (AssetDB::maxScanWaitMs))
        folder.loadDBFromDirectory (scanner);
    return folder.isLoaded;
}

void showProblems (const juce::String& title, const juce::StringArray& problems)
{
    if (problems.isEmpty())
        return;
    DialogService::get().showMessage (juce::MessageBoxIconType::WarningIcon, title, problems.joinIntoString ("\n"));
}
} // namespace

void XMLFunctionMapper::selectInverse (iDBHost* host)
{
    auto* db = host != nullptr ? host->getDataBase() : nullptr;
    if (db == nullptr)
        return;
    for (int i = 0; i < db->getNumItems(); ++i)
        if (auto* info = db->getAssetInfo (i, AssetTypes::ANY))
            info->isSelected = ! info->isSelected;
    db->sendChangeMessage();
}

void XMLFunctionMapper::copySelected (iDBHost* host)
{
    auto* manager = AssetManager::getInstance();
    auto* helper = QMXMLParserHelper::getInstance();
    AssetDB::Ptr db (host != nullptr ? host->getDataBase() : nullptr);
    if (manager == nullptr || helper == nullptr || db == nullptr || host->getCurrentlySelectedIndexes()->isEmpty())
        return;
    auto clipboard = manager->getCopyAndPasteDB (false);
    if (clipboard == nullptr)
        return;
    manager->setCutDB (nullptr); // the copy is what the next paste takes

    // What to copy is taken now, from the list as it is: a folder's files by path, a slot's bytes by its record's
    // shared buffer. The files are written on the copy's own thread.
    std::vector<ClipboardCopyJob::Entry> entries;
    for (auto index : *host->getCurrentlySelectedIndexes())
    {
        auto* item = db->getAsset (index, AssetTypes::ANY);
        if (item == nullptr)
            continue;
        const auto& info = *item->getAssetInfo();
        ClipboardCopyJob::Entry entry;
        if (db->editMode == AssetDB::DIRECTORY)
        {
            entry.file = juce::File (info.path);
        }
        else
        {
            entry.name = info.assetName.trimEnd();
            if (entry.name.isEmpty())
                entry.name = juce::File::createFileWithoutCheckingPath (info.fileName).getFileNameWithoutExtension();
            entry.bytes = item->getSharedSysexData();
            // Two minutes per slot: the clipboard's date order is the order of the slots the copies came from.
            entry.laterByMs = (juce::int64) index * 120000;
        }
        entries.push_back (std::move (entry));
    }

    ClipboardCopyJob job (juce::File (clipboard->dbPath), juce::File (helper->getWorkSpacePath()), std::move (entries));
    job.start();
    // A few files are copied before anything else happens; many are copied beside a progress window, which keeps the
    // editor answering and can stop the copy.
    bool stopped = false;
    if (job.getNumEntries() > copyWithoutProgressWindow || ! job.waitForEnd (ClipboardCopyJob::stopWaitMs))
    {
        ProgressPanel::Request request;
        request.title = "Copying...";
        request.initialStatus = "Copying " + juce::String (job.getNumEntries()) + " assets to the clipboard";
        request.progress = [&job] { return job.getProgress(); };
        request.status = [&job]
        { return juce::String (job.getNumHandled()) + " of " + juce::String (job.getNumEntries()) + " copied"; };
        request.finished = [&job] { return job.hasEnded(); };
        request.centreAround = dynamic_cast<juce::Component*> (host);
        stopped = ! DialogService::get().runProgressWindow (request) && ! job.hasEnded();
        if (stopped)
            job.cancel();
        job.waitForEnd (ClipboardCopyJob::stopWaitMs);
    }

    // Listed again on the databases' thread: a paste before that ends waits for the listing.
    clipboard->refresh (false);
    if (job.getClearResult().failed())
    {
        showProblems ("Nothing was copied",
                      { "The clipboard folder cannot be emptied: " + job.getClearResult().getErrorMessage() });
        return;
    }
    auto problems = job.getProblems();
    if (stopped || ! job.hasEnded())
        problems.add ("The copy was stopped: " + juce::String (job.getNumHandled()) + " of "
                      + juce::String (job.getNumEntries()) + " were copied.");
    showProblems ("Not everything was copied", problems);
}

void XMLFunctionMapper::cutSelected (iDBHost* host)
{
    if (auto* manager = AssetManager::getInstance())
        manager->setCutDB (host);
}

void XMLFunctionMapper::pasteAtIndex (iDBHost* host, bool over, AssetDB::PasteMethod method)
{
    AssetDB::Ptr db (host != nullptr ? host->getDataBase() : nullptr);
    auto* manager = AssetManager::getInstance();
    if (db == nullptr || manager == nullptr)
    {
        logMessage ("XMLFunctionMapper::pasteAtIndex", "no database to paste into");
        return;
    }
    const auto last = host->getLastSelectedIndex();
    const auto* info = last >= 0 ? db->getAssetInfo (last, AssetTypes::ANY) : nullptr;
    const auto target = info != nullptr ? info->uid : -1;
    if (auto* cut = manager->getCutDB())
    {
        db->moveAssets (cut, host, target, ! over, method);
        return;
    }
    auto clipboard = manager->getCopyAndPasteDB (true);
    if (clipboard == nullptr)
        return;
    // Only a listing of what the clipboard holds now may be pasted: an earlier one would paste what was copied before.
    if (! clipboard->isLoaded && ! listNow (*clipboard))
    {
        showProblems (pasteRefusedTitle, { "The clipboard is still being read, so nothing was pasted. Please paste "
                                           "again in a moment." });
        return;
    }
    clipboard->selectAll (true);
    db->copyAssets (clipboard.get(), host, target, ! over, method);
}

void XMLFunctionMapper::pasteDefault (iDBHost* host, AssetDB::PasteMethod method)
{
    auto* db = host != nullptr ? host->getDataBase() : nullptr;
    pasteAtIndex (host, db == nullptr || db->editMode != AssetDB::DIRECTORY, method);
}

void XMLFunctionMapper::pasteByNumbers (iDBHost* host)
{
    pasteDefault (host, AssetDB::INTO_OWN_SLOTS);
}

void XMLFunctionMapper::clearSelected (iDBHost* host)
{
    AssetDB::Ptr db (host != nullptr ? host->getDataBase() : nullptr);
    auto* utilities = AssetUtilities::getInstance();
    if (db == nullptr || utilities == nullptr)
    {
        logMessage ("XMLFunctionMapper::clearSelected", "no database");
        return;
    }

    const auto indexes = *host->getCurrentlySelectedIndexes();
    const auto secondGeneration = gQOR_FX_MODEL_NUM == 3;
    juce::StringArray problems;
    for (auto index : indexes)
    {
        auto* item = db->getAsset (index, AssetTypes::ANY);
        if (item == nullptr || ! item->getAssetInfo()->isSelected)
            continue;
        auto& info = *item->getAssetInfo();

        // Only presets and cabinets have an empty form; anything else (effects, banks, unknown files, folders) is
        // left as it is rather than overwritten with something that is no asset.
        const auto cab = info.sysexType == SysexTypes::CAB || info.sysexType == SysexTypes::CAB2;
        const auto preset = info.sysexType == SysexTypes::PRESET || info.sysexType == SysexTypes::PRESET2;
        if (! cab && ! preset)
        {
            logMessage ("XMLFunctionMapper::clearSelected", info.fileName + " is kept: it has no empty form");
            continue;
        }
        auto kind = info.sysexType;
        if (holdsSlots (*db) && (info.product == 3) != secondGeneration)
            kind = cab ? (secondGeneration ? SysexTypes::CAB2 : SysexTypes::CAB)
                       : (secondGeneration ? SysexTypes::PRESET2 : SysexTypes::PRESET);

        const auto blank = utilities->createEmptyAsset (kind, info.uid, "(EMPTY)");
        if (blank.empty())
        {
            problems.add (info.fileName + ": no empty asset of its kind can be made");
            continue;
        }
        if (item->getSysexData() != blank)
            if (const auto kept = AssetDB::saveToLimbo (*item); kept.failed())
            {
                problems.add (info.assetName.trimEnd() + ": not cleared, it cannot be kept in Limbo ("
                              + kept.getErrorMessage() + ")");
                continue;
            }
        if (const auto written =
                item->setSysexData (blank.data(), (int) blank.size(), true, db->editMode == AssetDB::DIRECTORY);
            written.failed())
            problems.add (info.fileName + ": " + written.getErrorMessage());
        if (cab)
            info.fileName = "(EMPTY).syx";
    }
    db->refresh (true);
    showProblems ("Not everything was cleared", problems);
}

void XMLFunctionMapper::deleteSelected (iDBHost* host)
{
    AssetDB::Ptr db (host != nullptr ? host->getDataBase() : nullptr);
    if (db == nullptr)
    {
        logMessage ("XMLFunctionMapper::deleteSelected", "no database");
        return;
    }
    const auto indexes = *host->getCurrentlySelectedIndexes();
    if (db->editMode == AssetDB::DIRECTORY)
    {
        juce::StringArray problems;
        for (auto index : indexes)
            if (const auto result = db->deleteFile (index, false); result.failed())
                problems.add (result.getErrorMessage());
        db->refresh (true);
        showProblems ("Not everything was deleted", problems);
        return;
    }

    juce::Array<int> uids;
    for (auto index : indexes)
        if (auto* info = db->getAssetInfo (index, AssetTypes::ANY))
            uids.add (info->uid);
    clearSelected (host);
    for (auto uid : uids) // the emptied slots go to the end; the others close up in order
        db->moveAsset (db->getAssetIndexFromUID (uid), db->getNumItems(), false);
    // The emptied slots leave the selection: it would follow them to the end of the bank, and the lists with it.
    for (auto uid : uids)
        db->setSelected (db->getAssetIndexFromUID (uid), false);
    db->refresh (true);
}
