// qe_screen_compare: compares a window captured with xwd against a picture of a skin archive, pixel by pixel, leaving
// out one rectangle (text drawn over the picture). Used by the end-to-end scripts.
// Usage: qe_screen_compare <capture.xwd> <archive.zip> <entry> <x,y,w,h left out> <tolerance per channel>
//    or: qe_screen_compare <capture.xwd> <reference.png> <x,y of the reference in the capture> <x,y,w,h left out>
//        <tolerance per channel>: the part of the capture that the reference picture covers; a missing reference is
//        written from the capture (to be looked at and committed) and counts as a mismatch. "x,y,w,h" in place of
//        "x,y" limits the part written to that size.
// Exit code 0 when every other pixel matches within the tolerance, 1 when not, 2 on bad input.

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
juce::uint32 bigEndian (const juce::MemoryBlock& data, size_t word)
{
    const auto* bytes = static_cast<const juce::uint8*> (data.getData()) + word * 4;
    return juce::ByteOrder::bigEndianInt (bytes);
}

/** A 24- or 32-bit TrueColor XWD capture, as xwd writes it on an X server of depth 24. */
juce::Image readXwd (const juce::File& file, juce::String& error)
{
    juce::MemoryBlock data;
    if (! file.loadFileAsData (data) || data.getSize() < 100)
        return error = "cannot read " + file.getFullPathName(), juce::Image();

    const auto headerSize = bigEndian (data, 0);
    const auto width = (int) bigEndian (data, 4), height = (int) bigEndian (data, 5);
    const auto byteOrder = bigEndian (data, 7);
    const auto bitsPerPixel = bigEndian (data, 11);
    const auto bytesPerLine = bigEndian (data, 12);
    const auto redMask = bigEndian (data, 14), greenMask = bigEndian (data, 15), blueMask = bigEndian (data, 16);
    const auto colours = bigEndian (data, 19);
    const auto pixelsStart = (size_t) headerSize + (size_t) colours * 12;
    if (bitsPerPixel != 32 || width <= 0 || height <= 0 || width > 8192 || height > 8192
        || pixelsStart + (size_t) bytesPerLine * (size_t) height > data.getSize()
        || bytesPerLine < (juce::uint32) width * 4)
        return error = "not a 32-bit TrueColor capture", juce::Image();

    const auto shiftOf = [] (juce::uint32 mask)
    {
        int shift = 0;
        while (mask != 0 && (mask & 1) == 0)
            mask >>= 1, ++shift;
        return shift;
    };
    juce::Image image (juce::Image::RGB, width, height, false);
    const auto* pixels = static_cast<const juce::uint8*> (data.getData()) + pixelsStart;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto* p = pixels + (size_t) y * bytesPerLine + (size_t) x * 4;
            const auto value =
                byteOrder == 0 ? juce::ByteOrder::littleEndianInt (p) : juce::ByteOrder::bigEndianInt (p);
            image.setPixelAt (x, y,
                              juce::Colour ((juce::uint8) ((value & redMask) >> shiftOf (redMask)),
                                            (juce::uint8) ((value & greenMask) >> shiftOf (greenMask)),
                                            (juce::uint8) ((value & blueMask) >> shiftOf (blueMask))));
        }
    return image;
}

juce::Image readArchiveImage (const juce::File& archive, const juce::String& entry, juce::String& error)
{
    juce::ZipFile zip (archive);
    const auto index = zip.getIndexOfFileName (entry);
    std::unique_ptr<juce::InputStream> stream (index >= 0 ? zip.createStreamForEntry (index) : nullptr);
    if (stream == nullptr)
        return error = "no entry " + entry + " in " + archive.getFullPathName(), juce::Image();
    return juce::ImageFileFormat::loadFrom (*stream);
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 6)
    {
        std::cerr << "usage: qe_screen_compare <capture.xwd> <archive.zip> <entry> <x,y,w,h left out> <tolerance>\n";
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juce;
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    juce::String error;
    auto shown = readXwd (cwd.getChildFile (argv[1]), error);
    juce::Image expected;
    if (const auto reference = cwd.getChildFile (argv[2]); shown.isValid() && reference.hasFileExtension ("png"))
    {
        // The reference picture's part of the capture.
        const auto origin = juce::Rectangle<int>::fromString (juce::String (argv[3]) + ",1,1").getPosition();
        if (! reference.existsAsFile())
        {
            // "x,y,w,h" writes that much of the capture; "x,y" everything right of and below the point.
            const auto given = juce::StringArray::fromTokens (argv[3], ",", {});
            const auto area = given.size() == 4 ? juce::Rectangle<int>::fromString (argv[3])
                                                : shown.getBounds().withPosition (origin);
            const auto part = shown.getClippedImage (area);
            if (juce::FileOutputStream out (reference); out.openedOk())
                juce::PNGImageFormat().writeImageToStream (part, out);
            std::cerr << "no reference: the capture's part was written to " << reference.getFullPathName() << "\n";
            return 1;
        }
        expected = juce::ImageFileFormat::loadFrom (reference);
        if (! expected.isValid())
            error = "cannot read " + reference.getFullPathName();
        else if (! shown.getBounds().contains (expected.getBounds().withPosition (origin)))
            error = "the reference reaches outside the capture";
        else
            shown = shown.getClippedImage (expected.getBounds().withPosition (origin)).createCopy();
    }
    else if (shown.isValid())
    {
        expected = readArchiveImage (cwd.getChildFile (argv[2]), argv[3], error);
    }
    if (! shown.isValid() || ! expected.isValid() || error.isNotEmpty())
    {
        std::cerr << "qe_screen_compare: " << error << "\n";
        return 2;
    }

    const auto leftOut = juce::Rectangle<int>::fromString (argv[4]);
    const auto tolerance = juce::String (argv[5]).getIntValue();
    if (shown.getBounds() != expected.getBounds())
    {
        std::cerr << "size " << shown.getBounds().toString() << " instead of " << expected.getBounds().toString()
                  << "\n";
        return 1;
    }

    int differing = 0;
    for (int y = 0; y < shown.getHeight(); ++y)
        for (int x = 0; x < shown.getWidth(); ++x)
        {
            if (leftOut.contains (x, y))
                continue;
            const auto a = shown.getPixelAt (x, y), b = expected.getPixelAt (x, y);
            if (std::abs (a.getRed() - b.getRed()) > tolerance || std::abs (a.getGreen() - b.getGreen()) > tolerance
                || std::abs (a.getBlue() - b.getBlue()) > tolerance)
                ++differing;
        }
    if (differing > 0)
    {
        // The capture as a PNG beside it, to look at.
        const auto png = cwd.getChildFile (juce::String (argv[1]) + ".png");
        png.deleteFile();
        if (juce::FileOutputStream out (png); out.openedOk())
            juce::PNGImageFormat().writeImageToStream (shown, out);
        std::cerr << differing << " pixels differ; the capture is in " << png.getFullPathName() << "\n";
        return 1;
    }
    return 0;
}
