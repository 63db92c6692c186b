#pragma once

// XMLFunctionMapper: the asset manager's command layer. For now it holds what the librarian needs of it: writing a
// bank database into the workspace's backups folder and the command log line. Message thread, except logMessage (any
// thread).

#include "AssetManager/database/iDBHost.h"
#include "core/ManagerSingleton.h"
#include "core/iResourceManager.h"

#include <juce_core/juce_core.h>

class XMLFunctionMapper final : public iResourceManager
{
public:
    QE_DECLARE_SINGLETON (XMLFunctionMapper)

    XMLFunctionMapper();
    ~XMLFunctionMapper() override;

    juce::String getName() const override { return "XMLFunctionMapper"; }

    /** Passes step + " : " + detail to the GUI log while that log is open. Any thread. */
    static void logMessage (const juce::String& step, const juce::String& detail);

    /** Writes the bank database of host as one bank file into the backups folder and refreshes that folder's
        database. The file is named "SYNC_AND_BACKUP_" (sync) or "BACKUP_BANK_" and the bank letter for a unit bank
        cache, else after the database's own file; then "_", the local time as "%y-%m-%d_%H-%M-%S" and ".syx", with
        a number in brackets when the name is taken. A failed write leaves nothing behind and is returned. */
    juce::Result saveBankToBackups (iDBHost* host, bool sync);

    /** The backup file name of a bank database at a given time, without the number a taken name adds. */
    static juce::String backupBaseName (const AssetDB& db, bool sync, juce::Time when);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XMLFunctionMapper)
};
