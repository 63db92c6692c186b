#include "framework/ColourSelector.h"

#include <gtest/gtest.h>

namespace
{
struct Swatched : nyo::ColourSelector
{
    explicit Swatched (int count)
      : nyo::ColourSelector (showColourAtTop | showSliders | showColourspace),
        numSwatches (count)
    {
    }
    int getNumSwatches() const override { return numSwatches; }
    juce::Colour getSwatchColour (int index) const override { return juce::Colour::greyLevel ((float) index / 20.0f); }
    void setSwatchColour (int, const juce::Colour&) override {}
    int numSwatches;
};
} // namespace

TEST (ColourSelectorSwatches, RowsAndAreaFollowThePerSelectorSettings)
{
    juce::ScopedJuceInitialiser_GUI gui;
    struct Case
    {
        int swatches, perRow, height, rows, area;
    };
    const Case cases[] = {
        { 16, 8, 22, 2, 4 + 44 }, // the framework's layout
        { 17, 8, 22, 3, 4 + 66 },  { 16, 4, 10, 4, 4 + 40 },
        { 13, 12, 20, 2, 4 + 40 }, { 16, 0, 0, 2, 4 + 44 }, // 0 takes the defaults
        { 0, 8, 22, 0, 0 },
    };
    for (const auto& c : cases)
    {
        Swatched selector (c.swatches);
        selector.setSwatchesPerRow (c.perRow);
        selector.setSwatchHeight (c.height);
        selector.setSize (300, 400);
        SCOPED_TRACE (juce::String (c.swatches) + " swatches, " + juce::String (c.perRow) + " a row");
        EXPECT_EQ (selector.getNumSwatchRows(), c.rows);
        EXPECT_EQ (selector.getSwatchAreaHeight(), c.area);
        if (c.swatches == 0)
            continue;

        // Every swatch lies inside the selector, rows one swatch height apart, the last row on the area's bottom.
        const auto perRow = selector.getSwatchesPerRow();
        const auto first = selector.getSwatchComponent (0)->getBounds();
        const auto last = selector.getSwatchComponent (c.swatches - 1)->getBounds();
        EXPECT_EQ (last.getY() - first.getY(), (c.rows - 1) * selector.getSwatchHeight());
        EXPECT_EQ (first.getHeight(), selector.getSwatchHeight() - 4);
        EXPECT_LE (last.getBottom(), 400);
        if (c.swatches > perRow)
        {
            EXPECT_EQ (selector.getSwatchComponent (perRow)->getX(), first.getX());
        }
    }
}
