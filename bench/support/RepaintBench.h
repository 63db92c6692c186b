#pragma once

// What the repaint benchmarks share: the shipped skin loaded for the length of a benchmark, and the timed loop that
// paints a whole component into an image of its size, as the editor's repaint does. Message thread.

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

class SkinManager;

namespace RepaintBench
{
/** Paints component whole into an image of its size once per iteration of state. */
void paintEveryIteration (benchmark::State& state, juce::Component& component);

/** Loads the shipped skin ("resources/Skins/QE.sqory") into the skin manager; when it goes, clears the skin and its
    caches and deletes the skinned-component registry, as the application's shutdown does. A skin that does not load
    marks the benchmark skipped: check isLoaded() before going on. */
class ShippedSkin
{
public:
    explicit ShippedSkin (benchmark::State& state);
    ~ShippedSkin();

    bool isLoaded() const noexcept { return loaded; }
    SkinManager* getManager() const noexcept { return skins; }

private:
    SkinManager* skins = nullptr;
    bool loaded = false;

    JUCE_DECLARE_NON_COPYABLE (ShippedSkin)
};
} // namespace RepaintBench
