#pragma once

// The block selected in the grid as an effect image (the grid's block copy writes it into the asset clipboard), and
// an effect asset of a database put into the selected block (a drop on a grid block, the asset manager's edit
// commands). Works on PresetManager's effect image and on paste buffer 1 of the model in use. Message thread.

#include <juce_core/juce_core.h>

#include <cstdint>

class AssetDB;
class PresetManager;

class EffectPresets
{
public:
    explicit EffectPresets (PresetManager& owner) : manager (owner) {}

    /** Builds the effect image of the selected block into the manager's effect image (2157 bytes, 4725 for the
        tone-match block); an empty name means the block's type name, longer names are cut to 31 characters. Null
        when no effect block is selected. */
    uint8_t* getSysexDataFromCurrentlySelectedEffect (const juce::String& name);

    /** Puts the effect asset at index of db into the selected cell and pastes its parameters: nothing happens
        without a selected cell, without the asset, or when no instance of the effect's type is free any more. */
    void setCurrentlySelectedBlockToEffect (AssetDB* db, int index);

    /** The paste buffer that the model proxy uses with buffer number 1 for the model in use. */
    static int32_t* getPasteBufferOfModel() noexcept;
    static constexpr int pasteBufferWords = 1576;

private:
    PresetManager& manager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectPresets)
};
