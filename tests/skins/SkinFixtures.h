#pragma once

// Small skins made in code for the skin tests: zip archives with a PNG, an SVG and a ".stf" typeface, skin
// documents and asset-manager documents in a scratch executable folder.

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

namespace SkinFixtures
{
using Entry = std::pair<juce::String, juce::MemoryBlock>;

/** A small opaque PNG of the given colour. */
juce::MemoryBlock png (juce::Colour colour = juce::Colours::red, int size = 4);

/** A 64 x 64 PNG with its last compressed bytes cut off: its header is whole, its body does not decode. */
juce::MemoryBlock pngWithDamagedBody (juce::Colour colour = juce::Colours::red);

/** A small SVG drawing. */
juce::MemoryBlock svg();

/** A typeface with one glyph, in the framework's serialised custom-typeface form. */
juce::MemoryBlock typeface (const juce::String& name = "Fixture");

juce::MemoryBlock text (const juce::String& content);

/** A zip archive holding the entries in order. */
juce::MemoryBlock zip (const std::vector<Entry>& entries);

/** Writes a skin named name into folder/name: the document "skin.sqory" with children inside its root, the skin's
    archive, "QM.sqory" and the asset-manager archive, both archives holding "blank.png". Returns the document. */
juce::File writeSkin (const juce::File& folder, const juce::String& name, const juce::String& children);

/** A scratch executable folder with a "Skins" folder below it; deleted with the object. */
struct SkinFolder
{
    SkinFolder();
    ~SkinFolder();

    juce::File skins() const { return root.getChildFile ("Skins"); }
    void write (const juce::String& relativePath, const juce::MemoryBlock& bytes) const;
    void write (const juce::String& relativePath, const juce::String& content) const;

    /** A complete skin in folder sub: sub/<document>, its archive, "QM.sqory" and the asset-manager archive. */
    void addSkin (const juce::String& sub, const juce::String& name, const std::vector<Entry>& skinEntries,
                  const std::vector<Entry>& qmEntries, const juce::String& document = "skin.sqory") const;

    juce::TemporaryFile scratch;
    juce::File root;
};
} // namespace SkinFixtures
