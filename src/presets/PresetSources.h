#pragma once

// The editor's preset source (a preset folder, a bank file, the unit's bank caches, or none): switching it, the asset
// database that stands for it, the assets and names of its presets; the start-up that reopens the source of the last
// session; an asset database chosen in the asset manager as the source; and the source button's text. Works on
// PresetManager's fields. Message thread.

#include "AssetManager/database/QMDBObject.h"

#include <juce_core/juce_core.h>

class AssetDB;
class PresetManager;

class PresetSources
{
public:
    explicit PresetSources (PresetManager& owner) : manager (owner) {}

    bool setSourceMode (int mode, bool browse);
    void setSourceFromPath (const juce::String& path, int mode, int index);
    void loadAllPresets();
    int getNumPresets();
    QMDBObject* getAssetFromSourceMode (int presetNumber);
    juce::String getPresetNameFromIndex (int presetNumber, bool fromSource);
    juce::String getPresetNameFromCacheIndex (int presetNumber);
    void setSourceUsingDatabase (AssetDB* db, int index);
    juce::String getSourceDescription();
    void initialize();

    /** Takes up the temporary database as the no-source database: emptied, given one empty preset "freeform" (a
        scratch file, not flushed to the disk) and listed at once, without waiting for the databases' thread. */
    void takeUpTemporaryDatabase();

    /** Asks "Changing Editor Source..." when the settings want it; true to go on. */
    bool confirmSourceChange();

    static constexpr const char* noSourceText = "Select Source :";
    static constexpr const char* confirmTitle = "Changing Editor Source...";
    static constexpr const char* confirmText = "This may discard unsaved edits...\nAre you sure?";

private:
    bool browseForFolder();
    bool browseForBankFile();
    void switchMode (int mode);
    int clampedRecallNumber (AssetDB& db, int index) const;

    PresetManager& manager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetSources)
};
