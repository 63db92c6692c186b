#pragma once

// How a preset gets into the editor: recallPreset decides by the kind of recall and the source where the preset comes
// from (the slots of the source, the unit, an imported file), saves or discards the edits of the preset being left
// and auditions the new one on the unit; loadPresetBufferIntoSoftwareEditBuffer is the one place where a source's
// image enters the unit model's edit buffer; editPreset loads an image handed over by a caller. Every load ends in a
// change broadcast marked as a load. Works on PresetManager's fields. Message thread.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

class AssetDB;
class PresetManager;
class QMDBObject;

class PresetRecall
{
public:
    explicit PresetRecall (PresetManager& owner) : manager (owner) {}

    int recallPreset (int presetNumber, int type, int bank);
    int loadPresetBufferIntoSoftwareEditBuffer (int presetNumber, int source);
    void editPreset (const uint8_t* image, int presetNumber);
    void editPresetUsingDatabase (AssetDB* db, int index, bool numbered);

    /** A first-generation image (2060 bytes) as a second-generation edit-buffer image of preset n: the blocks that the
        image uses, with its values; empty when it does not decode. */
    static std::vector<uint8_t> translateToSecondGeneration (const uint8_t* image, int presetNumber);

    /** The image of the last load (a copy: the source's bytes may change or go meanwhile). */
    const std::vector<uint8_t>& getLastLoadedImage() const noexcept { return lastLoaded; }

    /** Puts a preset the unit sent while its cache was still being read into the cache's slot, once the cache lists
        that slot; true when it did. Called after each load from the unit and whenever the source's database changes.
        Dropped once another source is in use. */
    bool applyPendingUnitDump();

private:
    void leavePreset (int type);
    void discardEdits();
    int recallFromUnit (int presetNumber, int type, int bank);
    void audition (int presetNumber);
    /** Imports a preset or CSV file chosen by the user into slot index of the current database. */
    bool importIntoSource (int index, bool csv);
    std::vector<uint8_t> emptyPresetImage() const;
    /** The cache's file of slot n written from the item (holding the unit's preset), in step with the unit. */
    void keepUnitDump (AssetDB& db, QMDBObject* asset, int presetNumber);
    void resumeProcessing();

    PresetManager& manager;
    std::vector<uint8_t> lastLoaded;
    struct PendingUnitDump
    {
        int presetNumber = 0;
        std::vector<uint8_t> image;
    };
    PendingUnitDump pendingUnitDump;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetRecall)
};
