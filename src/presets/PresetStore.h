#pragma once

// Every kind of store of the edited preset (back into its source, into the unit's edit buffer or a numbered
// location, a new location, the database only, a preset file, a CSV file) and the upload of a whole bank to the
// unit with its progress window. Works on PresetManager's fields. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

class PresetManager;
class AssetDB;

class PresetStore
{
public:
    explicit PresetStore (PresetManager& owner) : manager (owner) {}

    /** Stores the edited preset as type says (PresetManager::PresetTypes). False, and the user is told why unless
        they cancelled a dialog themselves, when nothing was stored. */
    bool storePreset (int presetNumber, int type, int remote);

    void sendBankToHardware (int bank);
    void buttonClicked (juce::Button* button);

    /** Replaces the global-block links of a second-generation image by plain blocks, numbering it as slot; false,
        image untouched, for an image of another size or one that does not decode. */
    static bool unlinkGlobalBlocks (uint8_t* image, int size, int slot);

    static constexpr const char* busyTitle = "Unit busy";
    static constexpr const char* busyText = "The unit is busy with a transfer: the preset was not stored.";
    static constexpr const char* notStoredTitle = "Preset not stored";
    static constexpr const char* exportTitle = "Select File To Export Preset...";
    static constexpr int storeRetryMs = 100; // how often a put-off send of the edit buffer looks at the unit again

private:
    bool storeToSource (int n, int remote);
    bool storeToDatabaseOnly (int n);
    bool storeToNewLocation (int n);
    bool storeToPresetFile (int n);
    bool storeToUnit (int type);
    bool storeToCsv();
    bool closeWithoutStoring();

    /** The source's asset of n gets the temporary image; a failed write of its file is reported. */
    bool writeSourceAsset (int n, bool refreshInfo, bool writeFile);
    void reportNotStored (const juce::String& why);
    uint8_t* image();
    int imageSize();

    PresetManager& manager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetStore)
};
