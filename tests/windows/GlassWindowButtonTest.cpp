/*
 * Checks the title bar buttons that the look-and-feel creates: their class, name and colour, the
 * glyph shown when toggled, and the opacity for each mouse and enabled state. Buttons are painted
 * straight into images with the mouse state passed as arguments, so no window or real mouse is
 * involved. Those images are compared with each other or with a reference drawn by the test.
 */
#include "windows/GlassWindowButton.h"
#include "support/SamePixels.h"
#include "windows/Nyo_LookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
// The button must really be a GlassWindowButton, as the static_cast does not check it. The image
// starts transparent and has the button's size, so the size must be set before the call.
juce::Image paintButton (juce::Button& button, bool over, bool down)
{
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g (image);
    static_cast<GlassWindowButton&> (button).paintButton (g, over, down);
    return image;
}
} // namespace

TEST (LookAndFeelWindowButtons, EachTypeIsAGreyGlassButtonWithItsName)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Nyo_LookAndFeel lf;
    // The types are JUCE's title bar flags, one bit each. A combination such as 3 (1 and 2
    // together) or an unassigned bit such as 8 names no single button and yields null.
    const std::pair<int, const char*> types[] = { { 1, "minimise" }, { 2, "maximise" }, { 4, "close" } };
    for (const auto& [type, name] : types)
    {
        std::unique_ptr<juce::Button> button (lf.createDocumentWindowButton (type));
        auto* glass = dynamic_cast<GlassWindowButton*> (button.get());
        ASSERT_NE (glass, nullptr) << name;
        EXPECT_EQ (glass->getName(), name);
        EXPECT_EQ (glass->getColour(), juce::Colour (0xff5b5b5b));
    }
    EXPECT_EQ (std::unique_ptr<juce::Button> (lf.createDocumentWindowButton (3)), nullptr);
    EXPECT_EQ (std::unique_ptr<juce::Button> (lf.createDocumentWindowButton (8)), nullptr);
}

TEST (LookAndFeelWindowButtons, AToggledMaximiseButtonShowsTwoSquaresOthersKeepTheirGlyph)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Nyo_LookAndFeel lf;
    for (const auto type : { 1, 2, 4 })
    {
        std::unique_ptr<juce::Button> button (lf.createDocumentWindowButton (type));
        button->setSize (24, 24);
        const auto normal = paintButton (*button, false, false);
        button->setToggleState (true, juce::dontSendNotification);
        const auto toggled = paintButton (*button, false, false);
        // Equality is expected for types 1 and 4 and a difference for type 2, so a toggle that
        // changed the wrong button fails as well.
        EXPECT_EQ (samePixels (normal, toggled), type != 2) << type;
    }

    // The two squares: the outline leaves the middle of the lower square empty.
    std::unique_ptr<juce::Button> maximise (lf.createDocumentWindowButton (2));
    const auto& squares = static_cast<GlassWindowButton&> (*maximise).getToggledGlyph();
    EXPECT_TRUE (squares.contains (45.0f, 100.0f)) << "on an edge";
    EXPECT_TRUE (squares.contains (145.0f, 145.0f)) << "the lower square's far corner";
    EXPECT_FALSE (squares.contains (95.0f, 95.0f)) << "outlines, not filled squares";
    EXPECT_FALSE (squares.contains (20.0f, 20.0f));
}

TEST (LookAndFeelWindowButtons, AlphaFollowsMouseAndEnablementAndTheSquareSitsCentred)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::Path glyph;
    glyph.addRectangle (0.0f, 0.0f, 1.0f, 1.0f);
    // The same unit square serves as normal and toggled glyph. Being 1 by 1, it shows directly how
    // far the button scales a glyph.
    GlassWindowButton button ("close", juce::Colour (0xff5b5b5b), glyph, glyph);
    button.setSize (40, 20);

    // Draws the expected button at a given opacity. The glyph gets 0.6 of it, so an idle button at
    // 0.55 has its glyph at 0.33.
    auto reference = [] (float alpha)
    {
        // m = 20, d = 16, corner (11, 1): the square is centred in the wider button.
        juce::Image image (juce::Image::ARGB, 40, 20, true);
        juce::Graphics g (image);
        juce::LookAndFeel_V2::drawGlassLozenge (g, 11.0f, 1.0f, 16.0f, 16.0f,
                                                juce::Colour (0xff5b5b5b).withAlpha (alpha), 1.0f, 2.0f, false, false,
                                                false, false);
        g.setColour (juce::Colours::white.withAlpha (alpha * 0.6f));
        juce::Path middle;
        middle.addRectangle (11.0f + 4.8f, 1.0f + 4.8f, 6.4f, 6.4f); // 0.4 d, 0.3 d in from the corner
        g.fillPath (middle);
        return image;
    };

    // Pressing counts only while the mouse is over the button; otherwise the idle 0.55 stays.
    // Disabling halves the result: 1.0 becomes 0.5 and 0.55 becomes 0.275.
    const std::tuple<const char*, bool, bool, bool, float> cases[] = {
        { "idle", true, false, false, 0.55f },
        { "over", true, true, false, 0.8f },
        { "over and pressed", true, true, true, 1.0f },
        { "pressed, mouse elsewhere", true, false, true, 0.55f },
        { "disabled, over and pressed", false, true, true, 0.5f },
        { "disabled, idle", false, false, false, 0.275f },
    };
    for (const auto& [name, enabled, over, down, alpha] : cases)
    {
        button.setEnabled (enabled);
        EXPECT_TRUE (samePixels (paintButton (button, over, down), reference (alpha))) << name;
    }
}
