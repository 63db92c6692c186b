/*
 * The target image and the loaded skin are both made ahead of the timed loop, so a benchmark
 * measures painting alone.
 */
#include "RepaintBench.h"

#include "skins/SkinManager.h"
#include "skins/SkinableComponentList.h"

namespace RepaintBench
{
void paintEveryIteration (benchmark::State& state, juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    for (auto _ : state)
    {
        // The image is not cleared between passes, so translucent pixels paint over the result of
        // the pass before.
        juce::Graphics g (image);
        component.paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }
}

ShippedSkin::ShippedSkin (benchmark::State& state)
  : skins (SkinManager::getInstance())
{
    loaded = skins != nullptr
             && skins->loadDocument (juce::File (QE_SOURCE_DIR).getChildFile ("resources/Skins/QE.sqory")).wasOk();
    if (! loaded)
        state.SkipWithError ("the shipped skin did not load");
}

ShippedSkin::~ShippedSkin()
{
    // loaded is true only when skins is not null, so this check also guards the calls below.
    if (! loaded)
        return;
    skins->clearXML();
    skins->clearCaches();
    SkinableComponentList::deleteInstance(); // as the application's shutdown does
}
} // namespace RepaintBench
