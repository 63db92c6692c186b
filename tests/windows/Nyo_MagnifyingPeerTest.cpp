/*
 * Checks the magnifying peer in two ways. The first test feeds the static repaint scaling three
 * hand-worked areas and needs no window at all. The second places content of 200 x 100 in a
 * magnifier at scale 2 and maps points both ways through its peer.
 */
#include "windows/Nyo_MagnifyingPeer.h"

#include "windows/Nyo_MagnifierComponent.h"

#include <gtest/gtest.h>

namespace
{
struct PaintCounter : juce::Component
{
    void paint (juce::Graphics&) override { ++paints; }
    int paints = 0;
};
} // namespace

TEST (MagnifierPeer, RepaintAreasAreScaledWithAPixelToSpare)
{
    struct Case
    {
        juce::Rectangle<int> area;
        double scale;
        juce::Rectangle<int> expected;
    };
    // The expected origin is the scaled origin cut down, the size the scaled size plus one: 3 *
    // 1.5 = 4.5 gives 4 and 10 * 1.5 + 1 gives 16.
    const Case cases[] = { { { 3, 3, 10, 10 }, 1.5, { 4, 4, 16, 16 } },
                           { { 5, 7, 10, 3 }, 2.0, { 10, 14, 21, 7 } },
                           { { 9, 9, 4, 4 }, 0.5, { 4, 4, 3, 3 } } };
    for (const auto& c : cases)
        EXPECT_EQ (Nyo_MagnifyingPeer::scaledRepaintArea (c.area, c.scale), c.expected) << c.scale;
}

TEST (MagnifierPeer, MapsPositionsBetweenContentAndMagnifier)
{
    juce::ScopedJuceInitialiser_GUI gui;
    auto* content = new PaintCounter();
    content->setSize (200, 100);
    Nyo_MagnifierComponent magnifier (content, nullptr, true);
    magnifier.setTopLeftPosition (30, 40);
    magnifier.setScaleFactor (2.0);
    auto* peer = magnifier.getMagnifyingPeer();
    ASSERT_NE (peer, nullptr);
    EXPECT_EQ (dynamic_cast<Nyo_MagnifyingPeer*> (peer)->getBounds(), juce::Rectangle<int> (30, 40, 200, 100));

    // The offset is scaled before the position is added: 30 + 10 * 2 and 40 + 5 * 2 both give 50.
    EXPECT_EQ (peer->localToGlobal (juce::Point<float> (10, 5)), juce::Point<float> (50, 50));
    EXPECT_EQ (peer->globalToLocal (juce::Point<float> (50, 50)), juce::Point<float> (10, 5));
    EXPECT_EQ (content->getScreenPosition(), juce::Point<int> (30, 40));

    // Hit testing uses magnified coordinates, so 200 * 2 = 400 is the first column outside.
    EXPECT_TRUE (peer->contains ({ 399, 199 }, false));
    EXPECT_FALSE (peer->contains ({ 400, 10 }, false));
    EXPECT_FALSE (peer->contains ({ -1, 10 }, false));
}
