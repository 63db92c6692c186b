#include "XMLFunctionMapper.h"

#include "AssetManager/database/AssetDB.h"
#include "AssetManager/database/AssetFileOps.h"
#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "core/GUILogger.h"

QE_IMPLEMENT_SINGLETON (XMLFunctionMapper)

XMLFunctionMapper::XMLFunctionMapper() = default;

XMLFunctionMapper::~XMLFunctionMapper()
{
    clearSingletonInstance();
}

void XMLFunctionMapper::logMessage (const juce::String& step, const juce::String& detail)
{
    if (auto* logger = GUILogger::getInstanceWithoutCreating(); logger != nullptr && ! logger->disabled)
        logger->logMessage (step + " : " + detail);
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
