#include "SkinFixtures.h"

namespace SkinFixtures
{
juce::MemoryBlock png (juce::Colour colour, int size)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    image.clear (image.getBounds(), colour);
    juce::MemoryBlock bytes;
    juce::MemoryOutputStream out (bytes, false);
    juce::PNGImageFormat().writeImageToStream (image, out);
    out.flush();
    return bytes;
}

juce::MemoryBlock pngWithDamagedBody (juce::Colour colour)
{
    auto bytes = png (colour, 64);
    bytes.setSize (bytes.getSize() - 20);
    return bytes;
}

juce::MemoryBlock svg()
{
    return text ("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                 "<rect x=\"1\" y=\"1\" width=\"8\" height=\"8\" fill=\"#ff0000\"/></svg>");
}

juce::MemoryBlock typeface (const juce::String& name)
{
    juce::CustomTypeface face;
    face.setCharacteristics (name, 0.8f, false, false, ' ');
    juce::Path square;
    square.addRectangle (0.1f, 0.1f, 0.5f, 0.5f);
    face.addGlyph ('A', square, 0.6f);
    face.addGlyph ('B', square, 0.7f);
    face.addKerningPair ('A', 'B', -0.1f);

    juce::MemoryBlock bytes;
    juce::MemoryOutputStream out (bytes, false);
    face.writeToStream (out);
    out.flush();
    return bytes;
}

juce::MemoryBlock text (const juce::String& content)
{
    return juce::MemoryBlock (content.toRawUTF8(), content.getNumBytesAsUTF8());
}

juce::MemoryBlock zip (const std::vector<Entry>& entries)
{
    juce::ZipFile::Builder builder;
    for (const auto& [name, bytes] : entries)
        builder.addEntry (new juce::MemoryInputStream (bytes, true), 6, name, juce::Time::getCurrentTime());

    juce::MemoryBlock archive;
    juce::MemoryOutputStream out (archive, false);
    builder.writeToStream (out, nullptr);
    out.flush();
    return archive;
}

juce::File writeSkin (const juce::File& folder, const juce::String& name, const juce::String& children)
{
    const auto sub = folder.getChildFile (name);
    sub.createDirectory();
    const auto document = sub.getChildFile ("skin.sqory");
    document.replaceWithText ("<SKIN name=\"" + name + "\" skin=\"" + name
                              + ".zip\" version=\"1.5\" skinEngineVersion=\"2\">" + children + "</SKIN>");
    const auto archive = zip ({ { "blank.png", png() } });
    sub.getChildFile (name + ".zip").replaceWithData (archive.getData(), archive.getSize());
    sub.getChildFile ("QM.sqory").replaceWithText ("<QMSKIN name=\"qm\" skin=\"qm.zip\"><VIEWS/></QMSKIN>");
    sub.getChildFile ("qm.zip").replaceWithData (archive.getData(), archive.getSize());
    return document;
}

SkinFolder::SkinFolder()
  : root (scratch.getFile())
{
    skins().createDirectory();
}

SkinFolder::~SkinFolder()
{
    root.deleteRecursively();
}

void SkinFolder::write (const juce::String& relativePath, const juce::MemoryBlock& bytes) const
{
    const auto file = skins().getChildFile (relativePath);
    file.getParentDirectory().createDirectory();
    file.replaceWithData (bytes.getData(), bytes.getSize());
}

void SkinFolder::write (const juce::String& relativePath, const juce::String& content) const
{
    write (relativePath, text (content));
}

void SkinFolder::addSkin (const juce::String& sub, const juce::String& name, const std::vector<Entry>& skinEntries,
                          const std::vector<Entry>& qmEntries, const juce::String& document) const
{
    write (sub + "/" + document, "<SKIN name=\"" + name + "\" skin=\"" + name
                                     + ".zip\" version=\"1.5\" skinEngineVersion=\"2\"><GridUnitSkin/></SKIN>");
    write (sub + "/" + name + ".zip", zip (skinEntries));
    write (sub + "/QM.sqory", "<QMSKIN name=\"qm\" skin=\"qm.zip\"><VIEWS/></QMSKIN>");
    write (sub + "/qm.zip", zip (qmEntries));
}
} // namespace SkinFixtures
