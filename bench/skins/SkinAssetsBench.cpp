// Cost of reading a skin archive: its drawings and typefaces are decoded at load, its pictures only checked; and the
// same read followed by the first use of every picture (each decoded then).

#include "skins/SkinAssets.h"

#include <benchmark/benchmark.h>

namespace
{
// Builds the zip in memory, so the timed loops read no file. Entry i is named "img/image<i>.png",
// the name whose hash the second benchmark looks up.
juce::MemoryBlock makeArchive (int numImages)
{
    juce::ZipFile::Builder builder;
    for (int i = 0; i < numImages; ++i)
    {
        juce::Image image (juce::Image::ARGB, 64, 64, true);
        // Multiplication comes before the OR: image 2 gets 0xff000000 | 1994. At 128 images the
        // product peaks at 126619, far below the alpha byte, so every square is opaque and
        // differently coloured.
        image.clear ({ 0, 0, 32, 32 }, juce::Colour ((juce::uint32) (0xff000000 | (unsigned) i * 997u)));
        juce::MemoryOutputStream png;
        juce::PNGImageFormat().writeImageToStream (image, png);
        // The builder owns the stream and reads it only in writeToStream, after png is gone; true
        // therefore makes the stream keep its own copy.
        builder.addEntry (new juce::MemoryInputStream (png.getMemoryBlock(), true), 6,
                          "img/image" + juce::String (i) + ".png", juce::Time());
    }
    juce::MemoryBlock archive;
    juce::MemoryOutputStream out (archive, false);
    builder.writeToStream (out, nullptr);
    // Trims the block, which grows in larger steps than it is filled, to the bytes written.
    out.flush();
    return archive;
}

void readSkinArchive (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto archive = makeArchive ((int) state.range (0));
    for (auto _ : state)
    {
        // Reads archive in place, from its start each round.
        juce::MemoryInputStream in (archive, false);
        SkinAssets assets;
        benchmark::DoNotOptimize (assets.addArchive (in, true).wasOk());
    }
}
BENCHMARK (readSkinArchive)->Arg (16)->Arg (128);

void readSkinArchiveAndUseEveryPicture (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto numImages = (int) state.range (0);
    const auto archive = makeArchive (numImages);
    for (auto _ : state)
    {
        juce::MemoryInputStream in (archive, false);
        SkinAssets assets;
        benchmark::DoNotOptimize (assets.addArchive (in, true).wasOk());
        for (int i = 0; i < numImages; ++i)
            benchmark::DoNotOptimize (assets.findImage (("img/image" + juce::String (i) + ".png").hashCode64()));
    }
}
BENCHMARK (readSkinArchiveAndUseEveryPicture)->Arg (16)->Arg (128);
} // namespace
