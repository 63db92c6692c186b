#pragma once

// Builds the editor's shipped skins from their sources: a skin document from a root element and its section files,
// and a zip archive of PNG pictures rendered from SVG drawings and ".stf" typefaces converted from TrueType fonts.
// The output is the same byte for byte on every run (sorted entries, fixed entry times), so the generated files can
// be committed and checked. Message thread (the SVG rendering and the font conversion use the framework's graphics).
//
// Source layout of one skin, e.g. skins/QE:
//   root.xml            the document's root element with its attributes and no children; its "skin" attribute names
//                       the archive, the document is written as <folder name>.sqory
//   sections/*.xml      one element each, appended to the root in file-name order
//   images/**.svg       each rendered to a PNG of the SVG's width x height, stored as <relative path>.png without the
//                       "images/" prefix (images/cursors/copy.svg -> cursors/copy.png)
//   fonts.xml           optional: <FONTS><FONT file="DejaVuSans.ttf" entry="DejaVuSans.stf"/>...</FONTS>, the fonts
//                       (taken from the font folder) converted into the archive under the entry names

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

class SkinGenerator
{
public:
    /** Archive entries by name; std::map keeps them sorted. */
    using Entries = std::map<juce::String, juce::MemoryBlock>;

    /** The document of one skin source folder as UTF-8 text. Fails when the root or a section is not one element. */
    static juce::Result buildDocument (const juce::File& skinSource, juce::MemoryBlock& document);

    /** The archive entries of one skin source folder: rendered pictures and converted typefaces. */
    static juce::Result buildEntries (const juce::File& skinSource, const juce::File& fontFolder, Entries& entries);

    /** A zip archive of the entries in name order, every entry stamped with the same fixed time. */
    static juce::MemoryBlock buildArchive (const Entries& entries);

    /** A PNG of the SVG drawing at its own width x height. Fails when the text is no SVG or has no size. */
    static juce::Result renderSvg (const juce::String& svgText, juce::MemoryBlock& png);

    /** A TrueType font converted to the framework's serialised custom-typeface form (Basic Latin and Latin-1). */
    static juce::Result convertFont (const juce::File& ttf, juce::MemoryBlock& stf);

    /** Builds every skin below sourcesRoot (each sub-folder with a root.xml) into outputFolder: <name>.sqory and the
        archive its root names. Files are written only through a checked temporary file. */
    static juce::Result generateAll (const juce::File& sourcesRoot, const juce::File& fontFolder,
                                     const juce::File& outputFolder);

    /** The same into memory: output file name -> bytes. */
    static juce::Result generateAllInMemory (const juce::File& sourcesRoot, const juce::File& fontFolder,
                                             Entries& outputs);

    /** Where Debian's fonts-dejavu-core installs the fonts. */
    static constexpr const char* defaultFontFolder = "/usr/share/fonts/truetype/dejavu";
};
