#include "framework/DrawableButton.h"

#include <gtest/gtest.h>

namespace
{
using Button = nyo::DrawableButton;

std::unique_ptr<juce::Drawable> square (juce::Colour colour, int size)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    image.clear (image.getBounds(), colour);
    auto drawable = std::make_unique<juce::DrawableImage>();
    drawable->setImage (image);
    return drawable;
}

/** Height of the band of rows that hold pixels of this colour, 0 when none. */
int heightOfColour (const juce::Image& image, juce::Colour colour)
{
    int top = -1, bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            if (c.getAlpha() > 128 && std::abs (c.getRed() - colour.getRed()) < 60
                && std::abs (c.getGreen() - colour.getGreen()) < 60 && std::abs (c.getBlue() - colour.getBlue()) < 60)
            {
                top = top < 0 ? y : top;
                bottom = y;
            }
        }
    return top < 0 ? 0 : bottom - top + 1;
}

juce::Image paint (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}
} // namespace

TEST (DrawableButton, TextColourFollowsToggleStateAndButtonState)
{
    Button button ("b", Button::ImageRawWithText);
    button.setTextColours (1, 2, 3, 4, 5, 6, 7, 8);

    const struct
    {
        bool on, enabled;
        juce::Button::ButtonState state;
        juce::uint32 expected;
    } cases[] = {
        { false, true, juce::Button::buttonNormal, 1 }, { false, true, juce::Button::buttonOver, 2 },
        { false, true, juce::Button::buttonDown, 3 },   { false, false, juce::Button::buttonNormal, 4 },
        { true, true, juce::Button::buttonNormal, 5 },  { true, true, juce::Button::buttonOver, 6 },
        { true, true, juce::Button::buttonDown, 7 },    { true, false, juce::Button::buttonNormal, 8 },
    };

    for (const auto& c : cases)
    {
        button.setEnabled (c.enabled);
        button.setToggleState (c.on, juce::dontSendNotification);
        button.setState (c.state);
        EXPECT_EQ (button.getCurrentColour(), c.expected) << c.on << c.enabled << (int) c.state;
    }
}

TEST (DrawableButton, TextColoursHaveAVisibleDefaultBeforeTheyAreSet)
{
    Button button ("b", Button::ImageRawWithText);
    EXPECT_EQ (button.getCurrentColour(), button.findColour (juce::DrawableButton::textColourId).getARGB());
    EXPECT_NE (juce::Colour (button.getCurrentColour()).getAlpha(), 0);

    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (button.getCurrentColour(), button.findColour (juce::DrawableButton::textColourOnId).getARGB());
}

TEST (DrawableButton, BackgroundDefaultsDependOnTheStyle)
{
    const std::tuple<Button::ButtonStyle, juce::uint32, juce::uint32> cases[] = {
        { Button::ImageOnButtonBackground, 0xffbbbbbb, 0xff333333 },
        { Button::ImageFitted, 0x00000000, 0xaabbbbbb },
        { Button::ImageRaw, 0x00000000, 0xaabbbbbb },
        { Button::ImageAboveTextLabel, 0x00000000, 0xaabbbbbb },
        { Button::ImageRawWithText, 0x00000000, 0xaabbbbbb },
    };

    for (const auto& [style, off, on] : cases)
    {
        Button button ("b", style);
        EXPECT_EQ (button.getBackgroundColour().getARGB(), off) << style;
        button.setToggleState (true, juce::dontSendNotification);
        EXPECT_EQ (button.getBackgroundColour().getARGB(), on) << style;
    }
}

TEST (DrawableButton, ASecondTextFontReplacesTheFirst)
{
    Button button ("b", Button::ImageRawWithText);
    EXPECT_EQ (button.getTextFont(), nullptr);
    button.setTextFont (juce::Font (10.0f).getTypefacePtr(), 10);
    button.setTextFont (juce::Font (10.0f).getTypefacePtr(), 17);
    ASSERT_NE (button.getTextFont(), nullptr);
    EXPECT_FLOAT_EQ (button.getTextFont()->getHeight(), 17.0f);
}

TEST (DrawableButton, RawImageWithTextDrawsBackgroundImageAndTextInThatOrder)
{
    Button button ("b", Button::ImageRawWithText);
    button.setButtonText ("HHH");
    button.setSize (120, 40);
    const auto image = square (juce::Colours::red, 6);
    button.setImages (image.get());
    button.setBackgroundColours (juce::Colours::blue, juce::Colours::blue);
    const auto green = juce::Colour (0xff00ff00);
    button.setTextColours (green.getARGB(), 0, 0, 0, 0, 0, 0, 0);

    const auto tallText = paint (button);
    EXPECT_EQ (tallText.getPixelAt (2, 2), juce::Colours::red) << "image unscaled at the origin";
    EXPECT_EQ (tallText.getPixelAt (8, 2), juce::Colours::blue) << "background beside the image";
    EXPECT_EQ (tallText.getPixelAt (2, 38), juce::Colours::blue);

    // Without a font the text is as tall as the button; an owned font sets its height.
    const int withoutFont = heightOfColour (tallText, green);
    button.setTextFont (juce::Font (10.0f).getTypefacePtr(), 10);
    const int withFont = heightOfColour (paint (button), green);
    EXPECT_GT (withoutFont, 20);
    EXPECT_LT (withFont, 11);
    EXPECT_GT (withFont, 4);
}

TEST (DrawableButton, DisabledButtonUsesItsDisabledColourAndDimsTheImage)
{
    Button button ("b", Button::ImageRawWithText);
    button.setSize (20, 20);
    const auto image = square (juce::Colours::red, 20);
    button.setImages (image.get());
    button.setTextColours (1, 2, 3, 4, 5, 6, 7, 0xff123456);
    button.setToggleState (true, juce::dontSendNotification);
    button.setEnabled (false);

    EXPECT_EQ (button.getCurrentColour(), 0xff123456u);
    button.setBackgroundColours (juce::Colours::transparentBlack, juce::Colours::transparentBlack);
    EXPECT_NEAR (paint (button).getPixelAt (10, 10).getFloatAlpha(), 0.4f, 0.02f);
}
