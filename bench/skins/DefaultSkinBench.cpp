// Cost of loading the shipped skin at start-up: the skin document, its archive and the asset manager's document, with
// the heap the loaded skin holds as a counter; and the same load followed by the use of every picture the documents
// name, as a long session eventually does.

#include "core/SettingsKeys.h"
#include "skins/SkinManager.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace
{
/** Bytes the heap hands out now, large mapped blocks included. */
double heapInUse()
{
    const auto info = mallinfo2();
    return static_cast<double> (info.uordblks + info.hblkhd);
}

/** The hashes of every attribute value below element that names a picture. */
void collectPictures (const juce::XmlElement& element, juce::Array<juce::int64>& hashes)
{
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (const auto value = element.getAttributeValue (i);
            value.endsWithIgnoreCase (".png") || value.endsWithIgnoreCase (".jpg"))
            hashes.addIfNotAlreadyThere (value.hashCode64());
    for (auto* child : element.getChildIterator())
        collectPictures (*child, hashes);
}

void loadShippedSkin (benchmark::State& state, bool useEveryPicture)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto root =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("qe-bench-skin", {}, false);
    juce::File (QE_SOURCE_DIR).getChildFile ("resources/Skins").copyDirectoryTo (root.getChildFile ("Skins"));
    juce::String ("QE.sqory").copyToUTF8 (gQOR_FX_DEFAULT_SKIN_FILE, sizeof (gQOR_FX_DEFAULT_SKIN_FILE));

    double held = 0, pictures = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        juce::ImageCache::releaseUnusedImages(); // the previous round's pictures
        const auto before = heapInUse();
        state.ResumeTiming();

        SkinManager skins (root);
        benchmark::DoNotOptimize (skins.loadSkin ("QE.sqory"));
        if (useEveryPicture)
        {
            juce::Array<juce::int64> hashes;
            for (auto* document : { skins.getSkinXML(), skins.getQMXML() })
                collectPictures (*document, hashes);
            for (const auto hash : hashes)
                benchmark::DoNotOptimize (skins.findImage (hash));
            pictures = hashes.size();
        }

        state.PauseTiming();
        held = heapInUse() - before;
        state.ResumeTiming();
    }
    state.counters["heldBytes"] = held;
    if (useEveryPicture)
        state.counters["pictures"] = pictures;
    juce::ImageCache::releaseUnusedImages();
    root.deleteRecursively();
}
BENCHMARK_CAPTURE (loadShippedSkin, load, false)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (loadShippedSkin, useEveryPicture, true)->Unit (benchmark::kMillisecond);
} // namespace
