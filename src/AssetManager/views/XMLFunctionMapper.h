#pragma once

// XMLFunctionMapper: the asset manager's command layer. For now it holds what the librarian and the control strip need
// of it: writing a bank database into the workspace's backups folder, the command log line, and opening an asset in
// the editor (at its source, as an imported copy, or as an audition on the unit). Message thread, except logMessage
// (any thread).

#include "AssetManager/database/AssetDB.h"
#include "AssetManager/database/iDBHost.h"
#include "core/ManagerSingleton.h"
#include "core/iResourceManager.h"

#include <juce_core/juce_core.h>

class iAssetListOwner;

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

    /** Opens the host's last selected asset where it lives: a folder or bank file becomes the librarian's source, a
        preset makes its database the source with that preset current, an effect goes into the grid's selected
        block. Nothing without a selected asset. option is not used. */
    void editAssetAtSource (iDBHost* host, bool option);

    /** Opens the host's last selected asset as a copy: a preset is loaded into the editor without changing the
        source, an effect goes into the grid's selected block; folders and banks are ignored. option is not used. */
    void editAssetAtImport (iDBHost* host, bool option);

    /** Lets the unit play the host's last selected preset without storing it, through the librarian's transfer host;
        anything else, an image of the wrong size, or no unit does nothing. option is not used. */
    void auditionAsset (iDBHost* host, bool option);

    /** Whether an element's gate attribute (e.g. "visible") holds: absent, empty or "true" holds; "CONDITION" holds
        only when the skin document carries the CONDITION its companion attribute (gate + "Condition") names and that
        condition holds for the host and the view; anything else does not hold. */
    bool getItemMatchesConditionFromXML (juce::XmlElement* item, const juce::String& attribute, iDBHost* host,
                                         iAssetListOwner* view);

    /** Sets every asset's selected flag in the host's database; selecting for a view with a list also anchors the
        list's first row. The database then tells its listeners. */
    void selectAll (iDBHost* host, bool select, iAssetListOwner* view);

    /** Copies the host's selected assets into the clipboard database (emptied first); a pending cut is forgotten. */
    void copySelected (iDBHost* host);
    /** Marks the host's selection as cut: the next paste moves it. */
    void cutSelected (iDBHost* host);
    /** Deletes the host's selected assets (folder files go to the trash, bank slots to Limbo). */
    void deleteSelected (iDBHost* host);
    /** Pastes into the host's database at its last selected item: a pending cut moves, else the clipboard is copied;
        a bank target overwrites from there, a folder target takes the assets in. */
    void pasteDefault (iDBHost* host, AssetDB::PasteMethod method);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XMLFunctionMapper)
};
