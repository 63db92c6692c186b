#pragma once

// The decoded contents of skin archives: images with the 64-bit hash of their full entry name, SVG drawings and
// custom typefaces by entry name. Built off to the side while a skin loads, and handed to the skin manager only when
// the whole skin loaded, so a failed load never disturbs the skin in use. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

class SkinAssets
{
public:
    SkinAssets() = default;
    ~SkinAssets();

    /** Classifies and decodes every entry of a zip archive: images (by content) under the hash of the full entry
        name, ".svg" drawings when withDrawables is true, ".stf" typefaces; everything else is ignored. Fails only
        when the archive has no entries (missing, unreadable, not a zip or empty); a bad entry is skipped and noted
        in getProblems(). */
    juce::Result addArchive (const juce::File& archive, bool withDrawables);

    /** The same for a zip archive held in memory (the stream is read, not kept). */
    juce::Result addArchive (juce::InputStream& zipStream, bool withDrawables);

    /** Adds every decoded image to the framework's image cache, in archive order, so the newest of a hash wins. */
    void addImagesToCache() const;

    /** The image stored under the hash of its entry name, the newest first; a null image when absent. */
    juce::Image findImage (juce::int64 hash) const;

    /** The drawing of exactly that entry name; null when absent or when its SVG did not parse. */
    juce::Drawable* findDrawable (const juce::String& entryName) const;

    /** The typeface of exactly that entry name, else of fallbackName; null when neither loaded. */
    juce::CustomTypeface* findTypeface (const juce::String& entryName, const juce::String& fallbackName) const;

    /** Releases the typefaces, deletes the drawings (last first), releases the images and empties every list. */
    void clear();

    /** Moves everything held into target, which is cleared first; this object is left empty. */
    void moveTo (SkinAssets& target);

    const juce::StringArray& getDrawableNames() const noexcept { return drawableNames; }
    const juce::StringArray& getTypefaceNames() const noexcept { return typefaceNames; }
    int getNumImages() const noexcept { return images.size(); }
    int getNumDrawables() const noexcept { return drawables.size(); }
    int getNumTypefaces() const noexcept { return typefaces.size(); }

    /** What was skipped and why, one line per entry. */
    const juce::StringArray& getProblems() const noexcept { return problems; }

    /** The largest entry read; a larger one is skipped. */
    static constexpr juce::int64 maxEntryBytes = 64 * 1024 * 1024;

    /** True when bytes hold a complete typeface in the framework's serialised custom-typeface form (GZIP-compressed),
        with every count matching the data, so decoding it cannot run away. */
    static bool isWellFormedTypeface (const void* data, size_t numBytes);

private:
    /** One archive entry as read: its name, its bytes, and its picture when it is one that decoded. */
    struct ReadEntry
    {
        juce::String name;
        juce::MemoryBlock bytes;
        bool readable = false;
        bool isImage = false;
        juce::Image image;
    };

    void addEntries (juce::ZipFile& zip, bool withDrawables);
    void addEntry (ReadEntry& entry, bool withDrawables);

    juce::StringArray drawableNames;
    juce::OwnedArray<juce::Drawable> drawables; // parallel to drawableNames; an SVG that did not parse is null
    juce::Array<juce::Image> images;
    juce::Array<juce::int64> imageHashes; // parallel to images: String::hashCode64 of the full entry name
    juce::StringArray typefaceNames;
    juce::ReferenceCountedArray<juce::CustomTypeface> typefaces; // parallel to typefaceNames; a bad one is null
    juce::StringArray problems;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SkinAssets)
};
