/*
 * Runs the skin generator on small source trees written to a scratch folder and examines what
 * comes out: a skin document with its sections appended, and a zip archive of rendered pictures.
 * Two tests take the outputs in memory, keyed by file name, and open them again with JUCE. The
 * last one writes to disk, to show that a bad source leaves no output behind.
 */
#include "SkinGenerator.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace
{
// Owns a scratch folder for one test. The destructor deletes it with all that was written, so
// files read from it must be used while the object lives.
struct SourceFolder
{
    SourceFolder() = default;
    ~SourceFolder() { root.deleteRecursively(); }

    void write (const juce::String& path, const juce::String& text) const
    {
        const auto file = root.getChildFile (path);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
    }

    juce::File root = makeScratchFolder ("qe-skingen");
};

// Only the 2 by 2 corner at the top left is red and the rest stays transparent. One pixel inside
// and one outside the corner thus tell whether the picture was drawn at its own size or stretched.
juce::String svg (int width, int height)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + juce::String (width) + "\" height=\""
           + juce::String (height) + "\"><rect x=\"0\" y=\"0\" width=\"2\" height=\"2\" fill=\"#ff0000\"/></svg>";
}
} // namespace

TEST (SkinGenerator, AppendsSectionsInFileNameOrderAndRendersPicturesAtTheirSize)
{
    SourceFolder source;
    source.write ("T/root.xml", "<SKIN name=\"T\" skin=\"T.zip\" skinEngineVersion=\"2\"/>");
    // Written before 10-first.xml, so the expected order can come only from the file names and not
    // from the order of creation.
    source.write ("T/sections/20-second.xml", "<Second/>");
    source.write ("T/sections/10-first.xml", "<First a=\"1\"/>");
    source.write ("T/images/cursors/copy.svg", svg (5, 3));

    SkinGenerator::Entries outputs;
    const auto result = SkinGenerator::generateAllInMemory (source.root, {}, outputs);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    ASSERT_EQ (outputs.size(), 2u);

    auto document = juce::parseXML (outputs.at ("T.sqory").toString());
    ASSERT_NE (document, nullptr);
    EXPECT_EQ (document->getChildElement (0)->getTagName(), "First");
    EXPECT_EQ (document->getChildElement (1)->getTagName(), "Second");

    // With false the stream does not copy the block, and the ZipFile in turn reads through the
    // stream. So outputs must outlive zipStream, and zipStream must outlive zip.
    juce::MemoryInputStream zipStream (outputs.at ("T.zip"), false);
    juce::ZipFile zip (zipStream);
    ASSERT_EQ (zip.getNumEntries(), 1);
    // Entry names are relative to the images folder and change their extension from svg to png.
    EXPECT_EQ (zip.getEntry (0)->filename, "cursors/copy.png");
    std::unique_ptr<juce::InputStream> entry (zip.createStreamForEntry (0));
    const auto image = juce::ImageFileFormat::loadFrom (*entry);
    EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, 5, 3));
    EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), 0xffff0000u);
    EXPECT_EQ (image.getPixelAt (4, 2).getAlpha(), 0);
}

TEST (SkinGenerator, SameSourcesGiveTheSameBytes)
{
    SourceFolder source;
    source.write ("T/root.xml", "<SKIN skin=\"T.zip\"/>");
    // Again written against the alphabet; the archive must list a.png first.
    source.write ("T/images/b.svg", svg (4, 4));
    source.write ("T/images/a.svg", svg (2, 2));

    SkinGenerator::Entries first, second;
    ASSERT_TRUE (SkinGenerator::generateAllInMemory (source.root, {}, first).wasOk());
    // The sources' file times must not show in the archive.
    source.root.getChildFile ("T/images/a.svg").setLastModificationTime (juce::Time (2001, 5, 7, 3, 4, 5, 0, true));
    ASSERT_TRUE (SkinGenerator::generateAllInMemory (source.root, {}, second).wasOk());
    // Compares the names and contents of all outputs, the document as well as the archive.
    EXPECT_TRUE (first == second);

    juce::MemoryInputStream zipStream (first.at ("T.zip"), false);
    juce::ZipFile zip (zipStream);
    ASSERT_EQ (zip.getNumEntries(), 2);
    EXPECT_EQ (zip.getEntry (0)->filename, "a.png");
}

TEST (SkinGenerator, BadSourcesFailWithTheFileAndWriteNothing)
{
    // Each row gives a label, the path of the file at fault and its contents.
    const std::pair<const char*, std::pair<const char*, const char*>> cases[] = {
        { "root not XML", { "T/root.xml", "<SKIN" } },
        { "root with children", { "T/root.xml", "<SKIN skin=\"T.zip\"><X/></SKIN>" } },
        { "section not XML", { "T/sections/10-x.xml", "<X" } },
        { "SVG without size", { "T/images/x.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>" } },
        { "not an SVG", { "T/images/x.svg", "<html/>" } },
        { "font missing", { "T/fonts.xml", "<FONTS><FONT file=\"none.ttf\" entry=\"x.stf\"/></FONTS>" } },
        { "font path", { "T/fonts.xml", "<FONTS><FONT file=\"../none.ttf\" entry=\"x.stf\"/></FONTS>" } },
    };
    for (const auto& [name, file] : cases)
    {
        SourceFolder source;
        // A valid root comes first, so the case's file is the only fault. The first two rows
        // overwrite this root with their own.
        source.write ("T/root.xml", "<SKIN skin=\"T.zip\"/>");
        source.write (file.first, file.second);
        const auto output = source.root.getChildFile ("out");

        const auto result = SkinGenerator::generateAll (source.root, source.root, output);
        EXPECT_TRUE (result.failed()) << name;
        // The message must name the source file that holds the fault. For the two font rows this
        // is fonts.xml, not the font it refers to.
        EXPECT_TRUE (
            result.getErrorMessage().contains (juce::File (source.root.getChildFile (file.first)).getFileName()))
            << name << ": " << result.getErrorMessage();
        // The output folder itself must not exist, so a failure has to be found before anything is
        // created.
        EXPECT_FALSE (output.exists()) << name;
    }
}
