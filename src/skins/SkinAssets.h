#pragma once

// The contents of skin archives: pictures with the 64-bit hash of their full entry name, SVG drawings and custom
// typefaces by entry name. Built off to the side while a skin loads, and handed to the skin manager only when the
// whole skin loaded, so a failed load never disturbs the skin in use. A picture is kept as its compressed bytes and
// decoded when it is first looked up, once, whichever thread asks first. Loading, clearing and moving run on one
// thread while no lookup runs; lookups of pictures may come from any thread at once.

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class SkinAssets
{
public:
    SkinAssets() = default;
    ~SkinAssets();

    /** Classifies every entry of a zip archive: pictures (by content) are kept under the hash of the full entry name
        for decoding on first use, ".svg" drawings (when withDrawables is true) and ".stf" typefaces are read now;
        everything else is ignored. The file is read from disk once, whole. An archive without its directory (cut
        short) gives the entries that can be read one by one, and is noted in getDamagedArchives(). Fails when the
        archive has no entries (missing, unreadable, not a zip or empty) or is larger than maxArchiveBytes; a bad entry (a picture whose header is broken or gives an absurd size among them) is skipped and
        noted in getProblems(). */
    juce::Result addArchive (const juce::File& archive, bool withDrawables);

    /** The same for a zip archive held in memory (the stream is read, not kept). */
    juce::Result addArchive (juce::InputStream& zipStream, bool withDrawables);

    /** The picture stored under the hash of its entry name, the newest entry first, decoded on first use; every
        later lookup gives the same image. A picture whose body does not decode is noted in getProblems() once and
        passed over for good (an older entry of the hash then wins); a null image when none is left. Any thread. */
    juce::Image findImage (juce::int64 hash) const;

    /** Whether a picture stored under the hash has been decoded (or failed to). Only while no lookup runs. */
    bool isDecoded (juce::int64 hash) const;

    /** Whether pictures are also put into the framework's image cache (under their hash) when they are decoded. */
    void setCachesDecodedImages (bool shouldCache) noexcept { cachesDecodedImages = shouldCache; }

    /** Whether ".svg" drawings are only noted while archives are added, to be made by makeDeferredDrawables() later:
        drawings are components, so an archive read on a worker thread leaves them to the message thread. */
    void setDrawablesDeferred (bool shouldDefer) noexcept { drawablesDeferred = shouldDefer; }

    /** Makes the drawings noted while they were deferred, in archive order, with their problems in the places a
        direct load gives them. Message thread. */
    void makeDeferredDrawables();

    /** The drawing of exactly that entry name; null when absent or when its SVG did not parse. */
    juce::Drawable* findDrawable (const juce::String& entryName) const;

    /** The typeface of exactly that entry name, else of fallbackName; null when neither loaded. */
    juce::CustomTypeface* findTypeface (const juce::String& entryName, const juce::String& fallbackName) const;

    /** Releases the typefaces, deletes the drawings (last first), releases the pictures and empties every list. */
    void clear();

    /** Moves everything held into target, which is cleared first; this object is left empty. */
    void moveTo (SkinAssets& target);

    const juce::StringArray& getDrawableNames() const noexcept { return drawableNames; }
    const juce::StringArray& getTypefaceNames() const noexcept { return typefaceNames; }
    /** The pictures kept, decoded or not. */
    int getNumImages() const noexcept { return (int) pictures.size(); }
    /** The pictures decoded so far (those that failed not counted). */
    int getNumDecodedImages() const noexcept { return numDecoded.load(); }
    int getNumDrawables() const noexcept { return drawables.size(); }
    int getNumTypefaces() const noexcept { return typefaces.size(); }

    /** What was skipped and why, one line per entry: at load, then pictures that failed when first used. Any thread. */
    juce::StringArray getProblems() const;

    /** The full paths of the archives added whose directory was gone: their entries were read one by one from the
        front, up to the first one that did not hold together. */
    const juce::StringArray& getDamagedArchives() const noexcept { return damagedArchives; }

    /** The largest archive file read; a larger one fails to load. */
    static constexpr juce::int64 maxArchiveBytes = 512 * 1024 * 1024;

    /** The largest entry read; a larger one is skipped. */
    static constexpr juce::int64 maxEntryBytes = 64 * 1024 * 1024;

    /** True when bytes hold a complete typeface in the framework's serialised custom-typeface form (GZIP-compressed),
        with every count matching the data, so decoding it cannot run away. */
    static bool isWellFormedTypeface (const void* data, size_t numBytes);
    /** As isWellFormedTypeface, leaving the inflated bytes in plain. */
    static bool inflateWellFormedTypeface (const void* data, size_t numBytes, juce::MemoryBlock& plain);
    /** The typeface of inflated bytes that inflateWellFormedTypeface accepted. */
    static std::unique_ptr<juce::CustomTypeface> makeTypeface (const juce::MemoryBlock& plain);

private:
    /** A picture entry: its compressed bytes until it is first looked up, then its image (null when that failed). */
    struct Picture
    {
        juce::int64 hash = 0; // String::hashCode64 of the full entry name
        juce::String name;
        juce::MemoryBlock bytes;
        juce::Image image;
        std::once_flag decoded;
    };

    /** A drawing noted for later: its place among the drawings and among the problems, and its SVG. */
    struct DeferredDrawable
    {
        int index = 0;
        int problemIndex = 0;
        juce::String name;
        juce::MemoryBlock bytes;
    };

    void addEntries (juce::ZipFile& zip, bool withDrawables);
    void addEntry (const juce::String& name, juce::MemoryBlock& bytes, bool withDrawables);
    const juce::Image& decodeOnce (Picture& picture) const;
    void addProblem (const juce::String& problem) const;

    juce::StringArray drawableNames;
    juce::OwnedArray<juce::Drawable> drawables; // parallel to drawableNames; an SVG that did not parse is null
    std::vector<std::unique_ptr<Picture>> pictures; // in archive order
    mutable std::atomic<int> numDecoded { 0 };
    bool cachesDecodedImages = false;
    bool drawablesDeferred = false;
    std::vector<DeferredDrawable> deferredDrawables;
    juce::StringArray typefaceNames;
    juce::ReferenceCountedArray<juce::CustomTypeface> typefaces; // parallel to typefaceNames; a bad one is null
    juce::StringArray damagedArchives;
    mutable juce::StringArray problems;
    mutable juce::CriticalSection problemLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SkinAssets)
};
