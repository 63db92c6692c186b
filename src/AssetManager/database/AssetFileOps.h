#pragma once

// The file steps of the asset databases: names from outside turned into names that stay in their folder, free names
// with a bracketed number ("Lead(2).syx"), copies of files and folders that never land inside themselves, and moves
// that trash the source only once its copy is complete. Every write goes through SafeFileWriter. Any thread.

#include <juce_core/juce_core.h>

namespace AssetFileOps
{
/** The child of folder named name, or an invalid File when name would leave the folder (separators, "..", control
    characters, empty). Names from listings, typed names and archives are joined only this way. */
juce::File safeChild (const juce::File& folder, const juce::String& name);

/** A name made legal for a file (the framework's rule) and safe to join: "Untitled" when nothing usable is left. */
juce::String legalBaseName (const juce::String& name);

/** The first child of folder named baseName + extension where nothing stands yet, not even a link that leads nowhere
    (baseName(2), baseName(3), ... before the extension), baseName made legal and safe first. extension is empty or
    begins with a dot. */
juce::File freeChildFile (const juce::File& folder, const juce::String& baseName, const juce::String& extension);

/** Writes data as a new file under a free name in folder (created when missing); target receives the file. */
juce::Result writeNewFile (const juce::File& folder, const juce::String& baseName, const juce::String& extension,
                           const void* data, size_t numBytes, juce::File& target);

/** Copies a file, or a folder with everything inside, into folder under a free name. Refuses to copy a folder into
    itself or into one of its own sub-folders, also where a link leads there. A name taken by a link, even one that
    leads nowhere, is not free: nothing is written through a link. A failed copy leaves nothing behind. */
juce::Result copyInto (const juce::File& item, const juce::File& folder, juce::File& copied);

/** Copies item into folder (copyInto), then moves item to the trash. The source is trashed only after its copy is
    complete. A failed copy, or a trash that left the source whole, leaves the source where it was and no copy in
    folder; a trash that removed only part of the source keeps the whole copy in folder (moved) beside the whole one
    in the trash, and the failure says so. */
juce::Result moveInto (const juce::File& item, const juce::File& folder, juce::File& moved);

/** Moves item into folder by renaming it, under a free name made of fileName ("Lead.syx", "Lead(2).syx" when that is
    taken), when both lie on one device: the file's bytes stay where they are, nothing is copied and nothing goes to
    the trash. Never replaces anything. Fails, with nothing changed, across devices, for a folder moved into itself,
    for a link, or when the rename is refused; the caller may then copy instead. */
juce::Result renameInto (const juce::File& item, const juce::File& folder, const juce::String& fileName,
                         juce::File& moved);

/** renameInto where it can, else moveInto (a copy, then the original to the trash); moved receives the new place. */
juce::Result relocateInto (const juce::File& item, const juce::File& folder, const juce::String& fileName,
                           juce::File& moved);

/** The name a favourite is shown by: the name of the source it opens (an absolute path) followed by the name of the
    folder that holds it in brackets ("Rock (Presets)"), so favourites of two folders of one name stay apart. Empty
    when targetPath is not an absolute path. */
juce::String favouriteShownName (const juce::String& targetPath);

/** Deletes folder with everything inside and creates it again, only when folder lies inside root (never root itself,
    never a folder outside it). */
juce::Result clearFolderInside (const juce::File& folder, const juce::File& root);
} // namespace AssetFileOps
