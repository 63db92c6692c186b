// Cost of reading a skin archive: decoding its images, drawings and typefaces once at load time.

#include "skins/SkinAssets.h"

#include <benchmark/benchmark.h>

namespace
{
juce::MemoryBlock makeArchive (int numImages)
{
    juce::ZipFile::Builder builder;
    for (int i = 0; i < numImages; ++i)
    {
        juce::Image image (juce::Image::ARGB, 64, 64, true);
        image.clear ({ 0, 0, 32, 32 }, juce::Colour ((juce::uint32) (0xff000000 | (unsigned) i * 997u)));
        juce::MemoryOutputStream png;
        juce::PNGImageFormat().writeImageToStream (image, png);
        builder.addEntry (new juce::MemoryInputStream (png.getMemoryBlock(), true), 6,
                          "img/image" + juce::String (i) + ".png", juce::Time());
    }
    juce::MemoryBlock archive;
    juce::MemoryOutputStream out (archive, false);
    builder.writeToStream (out, nullptr);
    out.flush();
    return archive;
}

void readSkinArchive (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto archive = makeArchive ((int) state.range (0));
    for (auto _ : state)
    {
        juce::MemoryInputStream in (archive, false);
        SkinAssets assets;
        benchmark::DoNotOptimize (assets.addArchive (in, true).wasOk());
    }
}
BENCHMARK (readSkinArchive)->Arg (16)->Arg (128);
} // namespace
