/*
 * Holds the log line shared by all commands, the once-only report of refused skin definitions, and
 * the routines that back up a bank, open an asset for editing, audition it and select everything.
 * The edit and audition routines follow one path: they resolve the host's selection through
 * SelectedAsset, stop when there is no asset or no librarian to take it, and then choose the
 * librarian or unit call by asset type. Logging is the one part meant for any thread, so its
 * stored line is guarded by a lock.
 */
#include "XMLFunctionMapper.h"

#include "AssetManager/database/AssetDB.h"
#include "AssetManager/database/AssetFileOps.h"
#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "AssetManager/views/Nyo_ListViewComponent.h"
#include "AssetManager/views/SelectedAsset.h"
#include "AssetManager/views/XMLFunctionMapperXml.h"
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
// Guards lastLine alone, which logMessage may write on one thread while getLastLogLine reads it on
// another.
juce::SpinLock lastLineLock;
juce::String lastLine; // the line logMessage passed last
} // namespace

void XMLFunctionMapper::logMessage (const juce::String& step, const juce::String& detail)
{
    auto line = step + " : " + detail;
    // Logging must not create the log window's logger, so an absent or disabled one is passed
    // over. The line is kept as lastLine either way.
    if (auto* logger = GUILogger::getInstanceWithoutCreating(); logger != nullptr && ! logger->disabled)
        logger->logMessage (line);
    // Taken only after the logger has returned: a spin lock makes waiting threads burn time, so it
    // covers just the move of the finished text.
    const juce::SpinLock::ScopedLockType sl (lastLineLock);
    lastLine = std::move (line);
}

namespace XMLFunctionMapperXml
{
namespace
{
// Has no lock, unlike lastLine, so it is to be used from the message thread only.
juce::StringArray reportedRefusals; // the refusal lines written, so that each is written once
}

void reportRefusedDefinition (const juce::String& kind, const juce::String& name, const juce::String& why)
{
    // A document that names endless distinct definitions fills no more than a bounded list.
    constexpr int maxReported = 256;
    // The whole line is the key: the same definition refused for a different reason is written
    // again.
    const auto line = "Skin " + kind + " \"" + name + "\" left out: " + why;
    // Once 256 different lines are held, further new ones are dropped silently until
    // forgetReportedRefusals empties the list.
    if (reportedRefusals.contains (line) || reportedRefusals.size() >= maxReported)
        return;
    reportedRefusals.add (line);
    juce::Logger::writeToLog (line);
}

// Lets refusals already written appear again and gives the bounded list its full room back.
void forgetReportedRefusals()
{
    reportedRefusals.clear();
}
} // namespace XMLFunctionMapperXml

// Returns a copy made under the lock, so the caller's text is unaffected by later messages.
juce::String XMLFunctionMapper::getLastLogLine()
{
    const juce::SpinLock::ScopedLockType sl (lastLineLock);
    return lastLine;
}

// For a unit bank cache with bankNumber 1 and sync set, the name starts with "SYNC_AND_BACKUP_B_".
// A bank number outside 0 to 2 is clamped, so 7 gives C and -1 gives A. For any other database
// sync makes no difference. The time is written with hyphens because a colon is not allowed in
// file names.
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
    // The folder is made on first use. A failure here returns before anything is written or
    // logged.
    if (! folder.isDirectory() && ! folder.createDirectory())
        return juce::Result::fail ("The backups folder cannot be made: " + folder.getFullPathName());

    // The time in the name counts whole seconds, so two backups within one second share a base
    // name; asking for a free file keeps the second from replacing the first.
    const auto target =
        AssetFileOps::freeChildFile (folder, backupBaseName (*db, sync, juce::Time::getCurrentTime()), ".syx");
    const auto result = db->saveDBToBankFile (target.getFullPathName(), db->bankNumber);
    logMessage ("saveBankToBackups", result.wasOk() ? target.getFullPathName() : result.getErrorMessage());

    // The refresh runs after a failed write too and does not affect the result. Without an asset
    // manager, or a database for the folder, it is skipped.
    if (auto* assets = AssetManager::getInstanceWithoutCreating())
        if (auto backups = assets->getDatabaseForPath (folder.getFullPathName()))
            backups->refresh (true);
    return result;
}

int XMLFunctionMapper::unitBankOfNode (const QMDBObject::AssetInfo& info)
{
    if (info.nodeXml == nullptr)
        return -1;
    const auto function = info.nodeXml->getStringAttribute ("function");
    // The prefix has 10 characters, so a length of 11 leaves exactly one for the bank letter.
    // "QORFX_BANKB" gives 1, while "QORFX_BANKD" and "QORFX_BANK" give -1.
    if (! function.startsWith ("QORFX_BANK") || function.length() != 11)
        return -1;
    const auto letter = function.getLastCharacter();
    return letter >= 'A' && letter <= 'C' ? (int) (letter - 'A') : -1;
}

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
        // Folders and bank files share this branch because the bank test looks only at the node's
        // function. Unit bank C (2) opens at preset 2 * presetsPerBank; everything else opens at
        // index 0.
        case AssetTypes::FOLDER:
        case AssetTypes::BANK:
            // The node of one of the unit's banks opens the unit itself at that bank's first preset, never the
            // bank's cache folder as a folder of presets.
            if (const auto bank = unitBankOfNode (info); bank >= 0)
                presets->setSourceFromPath (info.path, PresetManager::unitSource, bank * PresetManager::presetsPerBank);
            else
                presets->setSourceFromPath (info.path,
                                            selected.assetType() == AssetTypes::BANK ? PresetManager::bankFileSource
                                                                                      : PresetManager::presetFolderSource,
                                            0);
            break;
        // Presets and effects are handed over as database and index, not as a path, since one
        // database can hold many of them.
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

// The path is logged before the type is tested, so a folder or bank leaves a log line although
// nothing is opened. option matters for presets only.
void XMLFunctionMapper::editAssetAtImport (iDBHost* host, bool option)
{
    const SelectedAsset selected (host);
    auto* presets = PresetManager::getInstance();
    if (selected.asset == nullptr || presets == nullptr)
        return;

    logMessage ("editAssetAtImport", selected.asset->getAssetInfo()->path);
    if (selected.assetType() == AssetTypes::PRESET)
        presets->editPresetUsingDatabase (selected.database, selected.index, option);
    else if (selected.assetType() == AssetTypes::EFFECT)
        presets->setCurrentlySelectedBlockToEffect (selected.database, selected.index);
}

void XMLFunctionMapper::auditionAsset (iDBHost* host, bool)
{
    const SelectedAsset selected (host);
    auto* presets = PresetManager::getInstance();
    // A missing librarian and a missing unit both end as a null unit, so one test below covers
    // them.
    auto* unit = presets != nullptr ? presets->getTransferHost() : nullptr;
    if (selected.asset == nullptr || unit == nullptr)
        return;

    // The host reads a whole image of the model in use from the pointer: shorter data must never reach it.
    const auto secondGeneration = gQOR_FX_MODEL_NUM == 3;
    // The expected sizes follow the model in use, not the asset: an image of the other generation
    // has a different length and is ignored.
    const int presetSize = secondGeneration ? AssetUtilities::presetImageSize2 : AssetUtilities::presetImageSize1;
    const int cabSize = secondGeneration ? AssetUtilities::cabImageSize2 : AssetUtilities::cabImageSize1;
    const auto length = selected.asset->getSysexLength();
    // The length must match exactly; a longer image is refused as well as a shorter one. A refused
    // asset is not logged, so a log line means the unit was called.
    if (selected.assetType() == AssetTypes::PRESET && length == presetSize)
    {
        logMessage ("auditionAsset", selected.asset->getAssetInfo()->path);
        unit->auditionPreset (selected.asset->getSysexData().data());
    }
    else if (selected.assetType() == AssetTypes::CAB && length == cabSize)
    {
        logMessage ("auditionAsset", selected.asset->getAssetInfo()->path);
        unit->auditionCab (selected.asset->getSysexData().data(), selected.index, false, -1);
    }
}

// The flags are set first, then the list is anchored, and the change message goes out last, when
// both are in place. Deselecting leaves the list's anchor as it is.
void XMLFunctionMapper::selectAll (iDBHost* host, bool select, iAssetListOwner* view)
{
    auto* db = host != nullptr ? host->getDataBase() : nullptr;
    if (db == nullptr)
        return;
    db->selectAll (select);
    if (select)
        if (auto* list = SelectedAsset::listOf (view))
            list->selectFirst();
    db->sendChangeMessage();
}
