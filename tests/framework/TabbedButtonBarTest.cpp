/*
 * Checks how tab icons are stored and painted by rendering a tab into an image and reading its
 * pixels. The fixture colours the tab text bright green through its own look-and-feel, so the
 * leftmost green column tells where the text starts. Comparing that column before and after an
 * icon is set gives the distance the text has moved.
 */
#include "framework/TabbedButtonBar.h"

#include <gtest/gtest.h>

namespace
{
/** Leftmost column holding a bright green pixel, -1 when none. */
int leftmostGreen (const juce::Image& image)
{
    // Goes column by column, so the first match is already the leftmost one.
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
        {
            const auto c = image.getPixelAt (x, y);
            // The limits on red and blue keep the red icon and any grey or white pixel from
            // counting as text.
            if (c.getGreen() > 150 && c.getRed() < 80 && c.getBlue() < 80)
                return x;
        }
    return -1;
}

juce::Image paintTab (juce::TabBarButton& tab)
{
    juce::Image image (juce::Image::ARGB, tab.getWidth(), tab.getHeight(), true);
    juce::Graphics g (image);
    tab.paintEntireComponent (g, false);
    return image;
}

struct TabbedButtonBar : testing::Test
{
    // Declared before the bar and therefore destroyed after it; TearDown also detaches it from the
    // bar first.
    juce::LookAndFeel_V4 lookAndFeel;
    nyo::TabbedButtonBar bar { juce::TabbedButtonBar::TabsAtTop };

    void SetUp() override
    {
        // The framework reads the tab text colour from the look-and-feel once the button says it has one.
        for (auto id : { juce::TabbedButtonBar::tabTextColourId, juce::TabbedButtonBar::frontTextColourId })
            lookAndFeel.setColour (id, juce::Colour (0xff00ff00));
        bar.setLookAndFeel (&lookAndFeel);
        bar.addTab ("One", juce::Colours::black, -1);
        bar.addTab ("Two", juce::Colours::black, -1);
        bar.setBounds (0, 0, 300, 30);
    }
    void TearDown() override { bar.setLookAndFeel (nullptr); }
};
} // namespace

TEST_F (TabbedButtonBar, AnIndexOutsideTheTabsChangesNothing)
{
    juce::Image icon (juce::Image::ARGB, 20, 10, true);
    // With two tabs, 2 is the first index past the end.
    for (int index : { 2, -1, 100 })
        bar.setTabIcon (index, icon);

    for (int i = 0; i < bar.getNumTabs(); ++i)
        EXPECT_FALSE (dynamic_cast<nyo::TabBarButton&> (*bar.getTabButton (i)).getIcon().isValid());
}

TEST_F (TabbedButtonBar, TheIconIsAPrivateCopyAndMovesTheTextRightByItsWidth)
{
    auto& tab = dynamic_cast<nyo::TabBarButton&> (*bar.getTabButton (1));
    const int textWithoutIcon = leftmostGreen (paintTab (tab));
    ASSERT_GE (textWithoutIcon, 0);

    juce::Image icon (juce::Image::ARGB, 20, 4, true);
    icon.clear (icon.getBounds(), juce::Colours::red);
    bar.setTabIcon (1, icon);
    // juce::Image copies share their pixels, so a bar that kept a plain copy would now show blue.
    icon.clear (icon.getBounds(), juce::Colours::blue);

    const auto painted = paintTab (tab);
    EXPECT_EQ (tab.getIcon().getPixelAt (0, 0), juce::Colours::red);
    // Lies inside a 20 by 4 icon drawn at the origin.
    const auto iconPixel = painted.getPixelAt (3, 1);
    EXPECT_TRUE (iconPixel.getRed() > 200 && iconPixel.getGreen() < 30 && iconPixel.getBlue() < 30)
        << "icon unscaled at the tab's origin: " << iconPixel.toString();
    EXPECT_EQ (leftmostGreen (painted), textWithoutIcon + 20);
    EXPECT_FALSE (dynamic_cast<nyo::TabBarButton&> (*bar.getTabButton (0)).getIcon().isValid());
}
