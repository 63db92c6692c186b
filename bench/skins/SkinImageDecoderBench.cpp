// Cost of decoding the shipped skin's largest pictures (the panel backgrounds the editor shows at start-up), with the
// pixels decoded per second as a counter.

#include "skins/SkinImageDecoder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace
{
struct Picture
{
    juce::MemoryBlock bytes;
    juce::int64 pixels = 0;
};

/** The numPictures pictures of the shipped skin's archive with the most pixels. */
std::vector<Picture> largestShippedPictures (size_t numPictures)
{
    juce::ZipFile zip (juce::File (QE_SOURCE_DIR).getChildFile ("resources/Skins/QE.zip"));
    std::vector<Picture> pictures;
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (i));
        Picture picture;
        if (in == nullptr || in->readIntoMemoryBlock (picture.bytes) == 0
            || ! SkinImageDecoder::looksLikeImage (picture.bytes.getData(), picture.bytes.getSize()))
            continue;
        const auto image = SkinImageDecoder::decode (picture.bytes.getData(), picture.bytes.getSize());
        picture.pixels = (juce::int64) image.getWidth() * image.getHeight();
        pictures.push_back (std::move (picture));
    }
    std::sort (pictures.begin(), pictures.end(), [] (const auto& a, const auto& b) { return a.pixels > b.pixels; });
    pictures.resize (std::min (pictures.size(), numPictures));
    return pictures;
}

void decodeLargestShippedPictures (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto pictures = largestShippedPictures ((size_t) state.range (0));
    juce::int64 pixels = 0;
    for (const auto& picture : pictures)
        pixels += picture.pixels;

    for (auto _ : state)
        for (const auto& picture : pictures)
            benchmark::DoNotOptimize (SkinImageDecoder::decode (picture.bytes.getData(), picture.bytes.getSize()));

    state.counters["pixels"] =
        benchmark::Counter ((double) pixels * (double) state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK (decodeLargestShippedPictures)->Arg (1)->Arg (8)->Unit (benchmark::kMillisecond);
} // namespace
