#pragma once

// The one door to the unit model in use: every operation reads gQOR_FX_MODEL_NUM when it is called and goes to the
// second-generation model for 3, to the first-generation model for any other value. It keeps no state of its own;
// the preset manager hands in its image buffers and is told about changes through PresetSide.
// Message thread; callers hold the processor's callback lock around model writes.

#include "core/ManagerSingleton.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class ProtocolProxy : private juce::DeletedAtShutdown
{
    QE_DECLARE_SINGLETON (ProtocolProxy)

public:
    /** What the preset manager lends the proxy: image buffers of both generations and its change notice. */
    struct PresetSide
    {
        uint8_t* editBuff = nullptr;       // first-generation edit-buffer image
        uint8_t* editBuff2 = nullptr;      // second-generation edit-buffer image
        uint8_t* diskBuff2 = nullptr;      // disk staging image, large enough for either generation
        uint8_t** patchBuffer = nullptr;   // first-generation slot table, 384 images
        uint8_t** patchBuffer2 = nullptr;  // second-generation slot table, 384 images
        uint8_t* patchTempBuff = nullptr;  // first-generation temporary image
        uint8_t* patchTempBuff2 = nullptr; // second-generation temporary image
        std::function<void()> sendChange;  // the preset manager's change broadcast (edited, load)
        std::function<void (const juce::String&, const juce::String&)> ampNamesChanged; // amp 1, amp 2
    };

    ProtocolProxy() = default;
    ~ProtocolProxy() override { clearSingletonInstance(); }

    void setPresetSide (PresetSide side) { presetSide = std::move (side); }
    /** Whether a preset manager lent its images and change notices. */
    bool hasPresetSide() const noexcept
    {
        return presetSide.editBuff != nullptr && presetSide.editBuff2 != nullptr && presetSide.sendChange != nullptr;
    }

    static bool isSecondGeneration() noexcept;

    int getPatchBufferSizeFromModel() const noexcept;
    uint8_t* getDiskTempBuffFromModel() const noexcept;
    uint8_t* getEditBuffFromModel() const noexcept;
    uint8_t** getPatchBufferFromModel() const noexcept;
    uint8_t* getPatchTempBuffFromModel() const noexcept;
    int getFirstEffectFromModel() const noexcept;
    int getLastEffectFromModel() const noexcept;

    /** The edit buffer's name up to its first zero byte (at most 32 characters). */
    juce::String getPresetNameFromModel() const;
    /** Stores the legal 32-byte form of name (7-bit, at most 31 characters, zero-ended) in the edit buffer. */
    void updateNameForModel (const juce::String& name);
    /** Rebuilds the edit buffer's routing pairs from the model's grid (column 0 masks stay 0). */
    void updateGridForModel();

    void copyXYParamsToBuffForModel (int effect);
    void pasteXYParamsFromBuffForModel (int effect, int d, int e, int kind);
    void copyEffectParamsToBuffForModel (int effect, int buffer);
    void pasteEffectParamsToBuffForModel (int effect, int buffer, int source, int version);
    void updateEffectForModel (int effect);
    int findModifierForModel (int effect, int firstGenerationParameter, int secondGenerationParameter);
    /** cell = column x 4 + row; outside 0 .. 47 nothing happens. */
    void returnEffectForModel (int cell);

    /** The SysEx image of the model's stored preset; empty when the model refuses the kind. */
    std::vector<uint8_t> dumpPatchForModel (int kind, int preset);
    void savePatchForModel (int preset);
    /** False when the image was refused; the model is then unchanged. */
    bool receivePatchFromModel (int kind, int preset, std::span<const uint8_t> image);

    int isFromEditBuffer (std::span<const uint8_t> image) const;
    int getPresetNumberFromModel (std::span<const uint8_t> image) const;

    /** The amp type name of amp block 1 (amp 1) or 2 (any other value); "(NOT USED)" for an amp not in the grid. */
    juce::String getAmpNameFromModel (unsigned amp);

private:
    PresetSide presetSide;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProtocolProxy)
};
