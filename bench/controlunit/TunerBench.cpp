// Cost of one tuner repaint with the shipped skin, as the display's timer does it at the GUI update rate while the
// tuner shows: the panel's background, the knob and buttons, the note and string texts, the marker, arrows and bar.
// And the check of a 2 MB firmware file, which runs before any of it is sent.

#include "controlunit/FirmwareFileCheck.h"
#include "controlunit/TunerComponent.h"
#include "support/RepaintBench.h"

#include <benchmark/benchmark.h>

#include <vector>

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

std::vector<uint8_t> firmwareOf (size_t bytes)
{
    // Data messages of 256 bytes between a start and an end message, each with its checksum.
    const auto frame = [] (int function, size_t payload)
    {
        std::vector<uint8_t> message { 0xF0, 0x7D, 0x00, 0x00, 3, (uint8_t) function };
        for (size_t i = 0; i < payload; ++i)
            message.push_back ((uint8_t) (i & 0x7F));
        uint8_t sum = 0;
        for (auto b : message)
            sum ^= b;
        message.push_back (sum & 0x7F);
        message.push_back (0xF7);
        return message;
    };
    std::vector<uint8_t> file = frame (125, 8);
    while (file.size() + 256 + 16 < bytes)
    {
        const auto data = frame (126, 248);
        file.insert (file.end(), data.begin(), data.end());
    }
    const auto end = frame (127, 1);
    file.insert (file.end(), end.begin(), end.end());
    return file;
}

void checkFirmwareFile (benchmark::State& state)
{
    const auto file = firmwareOf (2 * 1024 * 1024);
    for (auto _ : state)
        benchmark::DoNotOptimize (FirmwareFileCheck::check (file.data(), file.size(), 3).wasOk());
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) file.size());
}
BENCHMARK (checkFirmwareFile)->Unit (benchmark::kMillisecond);
} // namespace
