#include "XMLFunctionMapper.h"

#include "AssetManager/database/AssetDB.h"
#include "AssetManager/database/AssetFileOps.h"
#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "AssetManager/views/Nyo_ListViewComponent.h"
#include "AssetManager/views/iAssetListOwner.h"
#include "core/GUILogger.h"
#include "core/SettingsKeys.h"
#include "presets/PresetManager.h"

QE_IMPLEMENT_SINGLETON (XMLFunctionMapper)

XMLFunctionMapper::XMLFunctionMapper() = default;

XMLFunctionMapper::~XMLFunctionMapper()
{
    clearSingletonInstance();
}

namespace
{
juce::SpinLock lastLineLock;
juce::String lastLine; // the line logMessage passed last
} // namespace

void XMLFunctionMapper::logMessage (const juce::String& step, const juce::String& detail)
{
    auto line = step + " : " + detail;
    if (auto* logger = GUILogger::getInstanceWithoutCreating(); logger != nullptr && ! logger->disabled)
        logger->logMessage (line);
    const juce::SpinLock::ScopedLockType sl (lastLineLock);
    lastLine = std::move (line);
}

juce::String XMLFunctionMapper::getLastLogLine()
{
    const juce::SpinLock::ScopedLockType sl (lastLineLock);
    return lastLine;
}

juce::String XMLFunctionMapper::backupBaseName (const AssetDB& db, bool sync, juce::Time when)
{
    juce::String base;
    if (db.editMode == AssetDB::UNIT_BANK_CACHE)
        base = juce::String (sync ? "SYNC_AND_BACKUP_" : "BACKUP_BANK_")
               + juce::String::charToString ((juce::juce_wchar) ('A' + juce::jlimit (0, 2, db.bankNumber)));
    else
        base = juce::File::createFileWithoutCheckingPath (db.dbPath).getFileNameWithoutExtension();
    return base + "_" + when.formatted ("%y-%m-%d_%H-%M-%S");
}

juce::Result XMLFunctionMapper::saveBankToBackups (iDBHost* host, bool sync)
{
    auto* db = host != nullptr ? host->getDataBase() : nullptr;
    if (db == nullptr)
        return juce::Result::fail ("There is no bank to back up");

    const juce::File folder (
        QMXMLParserHelper::getInstance()->getWorkspaceFolderPath (WorkspaceFolders::UTILITIES_BACKUPS));
    if (! folder.isDirectory() && ! folder.createDirectory())
        return juce::Result::fail ("The backups folder cannot be made: " + folder.getFullPathName());

    const auto target =
        AssetFileOps::freeChildFile (folder, backupBaseName (*db, sync, juce::Time::getCurrentTime()), ".syx");
    const auto result = db->saveDBToBankFile (target.getFullPathName(), db->bankNumber);
    logMessage ("saveBankToBackups", result.wasOk() ? target.getFullPathName() : result.getErrorMessage());

    if (auto* assets = AssetManager::getInstanceWithoutCreating())
        if (auto backups = assets->getDatabaseForPath (folder.getFullPathName()))
            backups->refresh (true);
    return result;
}

namespace
{
/** The host's database, its last selected index and that asset; all null (index -1) without a selected asset. */
struct SelectedAsset
{
    explicit SelectedAsset (iDBHost* host)
    {
        database = host != nullptr ? host->getDataBase() : nullptr;
        index = database != nullptr ? host->getLastSelectedIndex() : -1;
        asset = index >= 0 ? database->getAsset (index, AssetTypes::ANY) : nullptr;
    }

    int assetType() const { return asset != nullptr ? asset->getAssetInfo()->assetType : 0; }

    AssetDB* database = nullptr;
    int index = -1;
    QMDBObject* asset = nullptr;
};
} // namespace

void XMLFunctionMapper::editAssetAtSource (iDBHost* host, bool)
{
    const SelectedAsset selected (host);
    auto* presets = PresetManager::getInstance();
    if (selected.asset == nullptr || presets == nullptr)
        return;

    const auto& info = *selected.asset->getAssetInfo();
    logMessage ("editAssetAtSource", info.path);
    switch (selected.assetType())
    {
        case AssetTypes::FOLDER:
            presets->setSourceFromPath (info.path, PresetManager::presetFolderSource, 0);
            break;
        case AssetTypes::BANK:
            presets->setSourceFromPath (info.path, PresetManager::bankFileSource, 0);
            break;
        case AssetTypes::PRESET:
            presets->setSourceUsingDatabase (selected.database, selected.index);
            break;
        case AssetTypes::EFFECT:
            presets->setCurrentlySelectedBlockToEffect (selected.database, selected.index);
            break;
        default:
            break;
    }
}

void XMLFunctionMapper::editAssetAtImport (iDBHost* host, bool)
{
    const SelectedAsset selected (host);
    auto* presets = PresetManager::getInstance();
    if (selected.asset == nullptr || presets == nullptr)
        return;

    logMessage ("editAssetAtImport", selected.asset->getAssetInfo()->path);
    if (selected.assetType() == AssetTypes::PRESET)
        presets->editPresetUsingDatabase (selected.database, selected.index, false);
    else if (selected.assetType() == AssetTypes::EFFECT)
        presets->setCurrentlySelectedBlockToEffect (selected.database, selected.index);
}

void XMLFunctionMapper::auditionAsset (iDBHost* host, bool)
{
    const SelectedAsset selected (host);
    auto* presets = PresetManager::getInstance();
    auto* unit = presets != nullptr ? presets->getTransferHost() : nullptr;
    if (selected.asset == nullptr || unit == nullptr)
        return;

    // The host reads a whole image of the model in use from the pointer: shorter data must never reach it.
    const int imageSize = gQOR_FX_MODEL_NUM == 3 ? AssetUtilities::presetImageSize2 : AssetUtilities::presetImageSize1;
    if (selected.assetType() != AssetTypes::PRESET || selected.asset->getSysexLength() != imageSize)
        return;
    logMessage ("auditionAsset", selected.asset->getAssetInfo()->path);
    unit->auditionPreset (selected.asset->getSysexData().data());
}

void XMLFunctionMapper::selectAll (iDBHost* host, bool select, iAssetListOwner* view)
{
    auto* db = host != nullptr ? host->getDataBase() : nullptr;
    if (db == nullptr)
        return;
    db->selectAll (select);
    if (select && view != nullptr)
        if (auto* component = dynamic_cast<juce::Component*> (view))
            for (auto* child : component->getChildren())
                if (auto* list = dynamic_cast<Nyo_ListViewComponent*> (child))
                    list->selectFirst();
    db->sendChangeMessage();
}

void XMLFunctionMapper::copySelected (iDBHost* host)
{
    auto* manager = AssetManager::getInstance();
    auto* db = host != nullptr ? host->getDataBase() : nullptr;
    if (manager == nullptr || db == nullptr || host->getCurrentlySelectedIndexes()->isEmpty())
        return;
    auto clipboard = manager->getCopyAndPasteDB (false);
    if (clipboard == nullptr)
        return;
    if (const auto cleared = clipboard->clearDirectory(); cleared.failed())
        logMessage ("copySelected", cleared.getErrorMessage());
    manager->setCutDB (nullptr);
    clipboard->copyAssets (host, clipboard.get(), -1, true, AssetDB::SELECTION_ORDER);
}

void XMLFunctionMapper::cutSelected (iDBHost* host)
{
    if (auto* manager = AssetManager::getInstance())
        manager->setCutDB (host);
}

void XMLFunctionMapper::deleteSelected (iDBHost* host)
{
    AssetDB::Ptr db (host != nullptr ? host->getDataBase() : nullptr);
    if (db == nullptr)
        return;
    auto indexes = *host->getCurrentlySelectedIndexes();
    indexes.sort();
    for (int i = indexes.size(); --i >= 0;) // from the end, so earlier indexes stay where they are
        if (const auto result = db->deleteFile (indexes[i]); result.failed())
            logMessage ("deleteSelected", result.getErrorMessage());
    db->refresh (false);
}

void XMLFunctionMapper::pasteDefault (iDBHost* host, AssetDB::PasteMethod method)
{
    AssetDB::Ptr db (host != nullptr ? host->getDataBase() : nullptr);
    auto* manager = AssetManager::getInstance();
    if (db == nullptr || manager == nullptr)
        return;
    const auto last = host->getLastSelectedIndex();
    const auto* info = last >= 0 ? db->getAssetInfo (last, AssetTypes::ANY) : nullptr;
    const auto key = info != nullptr ? info->uid : -1;
    const auto insert = db->editMode != AssetDB::BANK_FILE && db->editMode != AssetDB::UNIT_BANK_CACHE
                        && db->editMode != AssetDB::UNIT_CAB_CACHE;
    if (auto* cut = manager->getCutDB())
        db->moveAssets (cut, host, key, insert, method);
    else
        db->copyAssets (nullptr, host, key, insert, method);
}
