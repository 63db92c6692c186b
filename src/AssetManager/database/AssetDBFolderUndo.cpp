// The one step of undo of a folder database: the files that a move or copy between folders moved or made, taken back
// and moved or made again (AssetFileHistory). The folders on both sides share the step and scan again after it.

#include "AssetDB.h"

#include "AssetManager/database/AssetManager.h"
#include "framework/DialogService.h"

bool AssetDB::stepFileHistory (bool back)
{
    if (editMode != DIRECTORY || fileHistory == nullptr)
        return false;

    const auto history = fileHistory; // the step outlives a database that forgets it meanwhile
    if (history->isDone() != back)
        return true; // nothing to take back, or nothing to do again

    const auto result = back ? history->undo() : history->redo();
    if (auto* manager = AssetManager::getInstance())
        for (const auto& folder : history->getFolders())
            if (auto db = manager->findOpenDatabase (folder.getFullPathName()); db != nullptr && db.get() != this)
                db->refresh (true);
    refresh (true);

    if (result.failed())
        DialogService::get().showMessage (juce::MessageBoxIconType::WarningIcon,
                                          back ? "Not everything was undone" : "Not everything was redone",
                                          result.getErrorMessage());
    return true;
}
