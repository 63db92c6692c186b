// Cost of one tuner repaint with the shipped skin, as the display's timer does it at the GUI update rate while the
// tuner shows: the panel's background, the knob and buttons, the note and string texts, the marker, arrows and bar.
// And the check of a 2 MB firmware file, which runs before any of it is sent.

#include "controlunit/FirmwareFileCheck.h"
#include "controlunit/TunerComponent.h"
#include "support/FirmwareFiles.h"
#include "support/RepaintBench.h"

#include <benchmark/benchmark.h>

namespace
{
void repaintTuner (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const RepaintBench::ShippedSkin skin (state);
    if (! skin.isLoaded())
        return;
    TunerComponent tuner (nullptr, nullptr, nullptr, skin.getManager());
    tuner.initSkin();
    RepaintBench::paintEveryIteration (state, tuner);
    state.counters["children"] = tuner.getNumChildComponents();
}
BENCHMARK (repaintTuner)->Unit (benchmark::kMillisecond)->Iterations (50);

void checkFirmwareFile (benchmark::State& state)
{
    const auto file = FirmwareFiles::runOfSize (3, 2 * 1024 * 1024);
    for (auto _ : state)
        benchmark::DoNotOptimize (FirmwareFileCheck::check (file.data(), file.size(), 3).wasOk());
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) file.size());
}
BENCHMARK (checkFirmwareFile)->Unit (benchmark::kMillisecond);
} // namespace
