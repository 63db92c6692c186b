/*
 * Turns each skin source folder into two outputs, an XML document and a zip archive. generateAll
 * lets generateAllInMemory collect all outputs before it writes the first file. For a folder with
 * a root.xml, buildDocument joins the section elements under the root, buildEntries gathers the
 * pictures from renderSvg and the typefaces from convertFont, and buildArchive packs them. Results
 * travel in maps sorted by name, and the first step that fails ends the run with its message.
 */
#include "SkinGenerator.h"

#include "framework/SafeFileWriter.h"

namespace
{
juce::Result failWith (const juce::File& file, const juce::String& why)
{
    return juce::Result::fail (file.getFullPathName() + ": " + why);
}

std::unique_ptr<juce::XmlElement> parseSingleElement (const juce::File& file, juce::String& error)
{
    auto element = juce::parseXML (file);
    if (element == nullptr)
        error = "not well-formed XML";
    return element;
}

juce::String writeXml (const juce::XmlElement& root)
{
    // The declaration is put in front by hand below, so the formatter's own is switched off;
    // otherwise the text would carry two.
    auto format = juce::XmlElement::TextFormat().withoutHeader();
    format.lineWrapLength = 120;
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n" + root.toString (format);
}

juce::Array<juce::File> sortedFiles (const juce::File& folder, const juce::String& pattern, bool recursive)
{
    // The order in which a folder lists its files depends on the file system, so they are sorted.
    // Comparing paths relative to the folder keeps the place of the source tree out of the result.
    auto files = folder.findChildFiles (juce::File::findFiles, recursive, pattern, juce::File::FollowSymlinks::no);
    std::sort (files.begin(), files.end(),
               [&folder] (const juce::File& a, const juce::File& b)
               { return a.getRelativePathFrom (folder) < b.getRelativePathFrom (folder); });
    return files;
}

// Entry times in the archive: one fixed local time, so the stamped fields do not depend on when or where it runs.
juce::Time fixedEntryTime()
{
    // Months count from 0 and days from 1, so 0, 1 is the first of January.
    return juce::Time (2026, 0, 1, 12, 0, 0, 0, true);
}
} // namespace

juce::Result SkinGenerator::buildDocument (const juce::File& skinSource, juce::MemoryBlock& document)
{
    juce::String error;
    const auto rootFile = skinSource.getChildFile ("root.xml");
    auto root = parseSingleElement (rootFile, error);
    if (root == nullptr)
        return failWith (rootFile, error);
    // The document's content comes from the section files alone, so a root that already has
    // elements is refused.
    if (root->getNumChildElements() != 0)
        return failWith (rootFile, "the root element must have no children");

    for (const auto& section : sortedFiles (skinSource.getChildFile ("sections"), "*.xml", false))
    {
        auto element = parseSingleElement (section, error);
        if (element == nullptr)
            return failWith (section, error);
        // The root takes ownership of the element, hence the release.
        root->addChildElement (element.release());
    }

    const auto text = writeXml (*root);
    // The caller's block is replaced only now, after every section has parsed, so a failure above
    // leaves it as it was. The byte count excludes the terminating zero.
    document.reset();
    document.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
    return juce::Result::ok();
}

juce::Result SkinGenerator::renderSvg (const juce::String& svgText, juce::MemoryBlock& png)
{
    auto svg = juce::parseXML (svgText);
    if (svg == nullptr || ! svg->hasTagName ("svg"))
        return juce::Result::fail ("not an SVG drawing");

    // A missing attribute reads as 0 and is refused below. The upper limit bounds the picture's
    // memory: 4096 x 4096 pixels of 4 bytes are 64 MiB.
    const auto width = svg->getIntAttribute ("width");
    const auto height = svg->getIntAttribute ("height");
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096)
        return juce::Result::fail ("the SVG needs a width and a height of 1 to 4096 pixels");

    auto drawable = juce::Drawable::createFromSVG (*svg);
    if (drawable == nullptr)
        return juce::Result::fail ("the SVG did not parse");

    // The image starts cleared, so whatever the drawing does not cover stays transparent. The
    // software type keeps the pixels in plain memory instead of a platform's native image.
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    {
        // The graphics context ends with this block, so drawing is finished before the pixels are
        // encoded.
        juce::Graphics g (image);
        drawable->draw (g, 1.0f);
    }

    juce::MemoryOutputStream out;
    if (! juce::PNGImageFormat().writeImageToStream (image, out))
        return juce::Result::fail ("the PNG could not be written");
    png = out.getMemoryBlock();
    return juce::Result::ok();
}

juce::Result SkinGenerator::convertFont (const juce::File& ttf, juce::MemoryBlock& stf)
{
    juce::MemoryBlock fontData;
    if (! ttf.loadFileAsData (fontData) || fontData.isEmpty())
        return failWith (ttf, "the font could not be read");

    auto source = juce::Typeface::createSystemTypefaceFor (fontData.getData(), fontData.getSize());
    if (source == nullptr || source->getName().isEmpty())
        return failWith (ttf, "not a font the framework can read");

    juce::CustomTypeface converted;
    // The blank is the default character, which stands in for characters the converted typeface
    // lacks.
    converted.setCharacteristics (source->getName(), source->getStyle(), source->getAscent(), ' ');
    // The arguments are a first character and a count: 32 + 95 - 1 = 126 and 160 + 96 - 1 = 255.
    // The control codes 127 to 159 in between are left out.
    converted.addGlyphsFromOtherTypeface (*source, 32, 95);  // Basic Latin
    converted.addGlyphsFromOtherTypeface (*source, 160, 96); // Latin-1 supplement

    juce::MemoryOutputStream out;
    if (! converted.writeToStream (out))
        return failWith (ttf, "the typeface could not be written");
    stf = out.getMemoryBlock();
    return juce::Result::ok();
}

juce::Result SkinGenerator::buildEntries (const juce::File& skinSource, const juce::File& fontFolder, Entries& entries)
{
    const auto images = skinSource.getChildFile ("images");
    for (const auto& svgFile : sortedFiles (images, "*.svg", true))
    {
        juce::MemoryBlock png;
        const auto rendered = renderSvg (svgFile.loadFileAsString(), png);
        if (rendered.failed())
            return failWith (svgFile, rendered.getErrorMessage());

        // Backslashes become slashes so that names are the same on Windows. Dropping four
        // characters removes ".svg", which the search pattern guarantees: "knobs\big.svg" becomes
        // "knobs/big.png".
        const auto entryName =
            svgFile.getRelativePathFrom (images).replaceCharacter ('\\', '/').dropLastCharacters (4) + ".png";
        entries[entryName] = std::move (png);
    }

    const auto fontList = skinSource.getChildFile ("fonts.xml");
    if (fontList.existsAsFile())
    {
        juce::String error;
        auto fonts = parseSingleElement (fontList, error);
        if (fonts == nullptr)
            return failWith (fontList, error);
        for (auto* font : fonts->getChildWithTagNameIterator ("FONT"))
        {
            const auto file = font->getStringAttribute ("file");
            const auto entry = font->getStringAttribute ("entry");
            // The file must sit directly in the font folder, so separators are refused there; the
            // entry name may contain them to place the typeface in a folder of the archive.
            if (file.isEmpty() || entry.isEmpty() || file.containsAnyOf ("/\\"))
                return failWith (fontList, "every FONT needs a plain file name and an entry name");

            juce::MemoryBlock stf;
            const auto converted = convertFont (fontFolder.getChildFile (file), stf);
            if (converted.failed())
                return failWith (fontList, converted.getErrorMessage());
            // Fonts are added after the pictures, so an entry name that is already taken gets the
            // font's bytes.
            entries[entry] = std::move (stf);
        }
    }
    return juce::Result::ok();
}

juce::MemoryBlock SkinGenerator::buildArchive (const Entries& entries)
{
    juce::ZipFile::Builder builder;
    // The builder owns each stream and reads it only in writeToStream, so the streams keep their
    // own copy of the data. 9 is the strongest compression.
    for (const auto& [name, data] : entries)
        builder.addEntry (new juce::MemoryInputStream (data, true), 9, name, fixedEntryTime());

    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}

juce::Result SkinGenerator::generateAllInMemory (const juce::File& sourcesRoot, const juce::File& fontFolder,
                                                 Entries& outputs)
{
    auto folders = sourcesRoot.findChildFiles (juce::File::findDirectories, false, "*", juce::File::FollowSymlinks::no);
    std::sort (folders.begin(), folders.end());
    for (const auto& folder : folders)
    {
        // Other folders may lie beside the skins; they are passed over without an error.
        if (! folder.getChildFile ("root.xml").existsAsFile())
            continue;

        juce::MemoryBlock document;
        auto result = buildDocument (folder, document);
        if (result.failed())
            return result;

        // The root is parsed again just for this attribute. buildDocument has to come first, as it
        // turns away a folder whose root does not parse.
        const auto archiveName = juce::parseXML (folder.getChildFile ("root.xml"))->getStringAttribute ("skin");
        if (archiveName.isEmpty() || archiveName.containsAnyOf ("/\\"))
            return failWith (folder.getChildFile ("root.xml"), "the root needs a plain archive name in \"skin\"");

        Entries entries;
        result = buildEntries (folder, fontFolder, entries);
        if (result.failed())
            return result;

        // The document is named after the folder, the archive after the root's attribute. All
        // skins share one map, so a name used twice keeps the bytes of the later folder.
        outputs[folder.getFileName() + ".sqory"] = std::move (document);
        outputs[archiveName] = buildArchive (entries);
    }
    if (outputs.empty())
        return juce::Result::fail ("no skin sources (folders with a root.xml) in " + sourcesRoot.getFullPathName());
    return juce::Result::ok();
}

juce::Result SkinGenerator::generateAll (const juce::File& sourcesRoot, const juce::File& fontFolder,
                                         const juce::File& outputFolder)
{
    Entries outputs;
    // Everything is built before the output folder is touched, so a broken source in any skin
    // leaves the existing files unchanged.
    auto result = generateAllInMemory (sourcesRoot, fontFolder, outputs);
    if (result.failed())
        return result;
    // A folder that already exists counts as success.
    if (! outputFolder.createDirectory())
        return failWith (outputFolder, "the folder could not be created");
    for (const auto& [name, bytes] : outputs)
    {
        // The first failed write stops the loop; files written before it stay in place.
        result = SafeFileWriter::write (outputFolder.getChildFile (name), bytes);
        if (result.failed())
            return failWith (outputFolder.getChildFile (name), result.getErrorMessage());
    }
    return juce::Result::ok();
}
