#pragma once

// A scratch workspace for asset-database tests: points the workspace setting at a fresh temporary folder for the
// test's lifetime and puts the old setting back afterwards, with the asset manager's caches of the unit when they
// were made in it.

#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "core/SettingsKeys.h"

#include <juce_core/juce_core.h>

#include <cstring>

class TestWorkspace
{
public:
    explicit TestWorkspace (bool repair = true)
    {
        std::memcpy (saved, gQOR_FX_DEFAULT_WORKSPACE_FOLDER, sizeof (saved));
        root = juce::File::createTempFile ("qe-workspace");
        root.createDirectory();
        setRoot (root.getFullPathName());
        if (repair)
            QMXMLParserHelper::getInstance()->repairWorkspaceFolders();
    }

    ~TestWorkspace()
    {
        putSettingBack();
        moveUnitCachesBack();
        root.deleteRecursively();
    }

    /** Points the workspace setting at the folder it named before (the destructor does it too). */
    void putSettingBack() { std::memcpy (gQOR_FX_DEFAULT_WORKSPACE_FOLDER, saved, sizeof (saved)); }

    static void setRoot (const juce::String& text)
    {
        std::memset (gQOR_FX_DEFAULT_WORKSPACE_FOLDER, 0, sizeof (gQOR_FX_DEFAULT_WORKSPACE_FOLDER));
        text.copyToUTF8 (gQOR_FX_DEFAULT_WORKSPACE_FOLDER, sizeof (gQOR_FX_DEFAULT_WORKSPACE_FOLDER) - 1);
    }

    /** The folder of a workspace place. */
    juce::File place (int workspacePlace) const
    {
        return juce::File (QMXMLParserHelper::getInstance()->getWorkspaceFolderPath (workspacePlace));
    }

    juce::File root;

private:
    /** The asset manager outlives the test and keeps the unit's caches where they were made: caches made in this
        workspace go back to the restored workspace's, so that no later test finds them in a deleted folder. */
    void moveUnitCachesBack()
    {
        auto* assets = AssetManager::getInstanceWithoutCreating();
        if (assets == nullptr)
            return;
        bool madeHere = false;
        for (int bank = 0; bank < 3; ++bank)
            if (auto cache = assets->getQorFxBankDB (bank);
                cache != nullptr && juce::File (cache->dbPath).isAChildOf (root))
            {
                cache->stopFillingCache();
                madeHere = true;
            }
        if (madeHere)
            assets->reloadCacheDbs (false);
    }

    char saved[sizeof (gQOR_FX_DEFAULT_WORKSPACE_FOLDER)] {};
};
