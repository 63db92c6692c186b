// Cost of loading the shipped skin at start-up: the skin document, its archive and the asset manager's document.

#include "core/SettingsKeys.h"
#include "skins/SkinManager.h"

#include <benchmark/benchmark.h>

namespace
{
void loadShippedSkin (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto root =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("qe-bench-skin", {}, false);
    juce::File (QE_SOURCE_DIR).getChildFile ("resources/Skins").copyDirectoryTo (root.getChildFile ("Skins"));
    juce::String ("QE.sqory").copyToUTF8 (gQOR_FX_DEFAULT_SKIN_FILE, sizeof (gQOR_FX_DEFAULT_SKIN_FILE));

    for (auto _ : state)
    {
        SkinManager skins (root);
        benchmark::DoNotOptimize (skins.loadSkin ("QE.sqory"));
    }
    root.deleteRecursively();
}
BENCHMARK (loadShippedSkin)->Unit (benchmark::kMillisecond);
} // namespace
