#pragma once

// The edit buffer as a preset image: into the temporary image and a slot, into the asset of the edited preset, into a
// new snapshot file; the dialog that asks where a store to a new location goes; and PresetManager's side of its
// document base (single first-generation preset files). Message thread.

#include <juce_core/juce_core.h>

class PresetManager;

class PresetDocuments
{
public:
    explicit PresetDocuments (PresetManager& owner) : manager (owner) {}

    /** Builds the image of preset n (1-based) through the model proxy into the temporary image of the model in use and,
        with toSlot, into slot n. False, with nothing built, for a number outside 1 .. 384 or when the model refuses. */
    bool storePatch (int presetNumber, const juce::String& name, bool toSlot);
    void storeBufferToDatabase();
    /** False, with the user told, when the snapshot file could not be written. */
    bool saveToSnapshots();
    bool showNewLocationDialog (int presetNumber);

    juce::String getDocumentTitle();
    juce::Result loadDocument (const juce::File& file);
    juce::Result saveDocument (const juce::File& file);
    juce::File getLastDocumentOpened();
    void setLastDocumentOpened (const juce::File& file);

    /** The texts of a failed write; the old file stays as it was. */
    static constexpr const char* writeErrorTitle = "Error whilst saving";
    static constexpr const char* writeErrorText = "Couldn't write to the specified file!";
    /** Tells the user that a file could not be written. */
    static void reportWriteFailure (const juce::String& detail);

    static constexpr const char* recentFilesKey = "recentPresetFiles";

private:
    PresetManager& manager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetDocuments)
};
