/*
 * Paints a label into an image and counts the rows that contain ink to check wrapping, then checks
 * font choice and renaming.
 */
#include "widgets/QorFxLabel.h"
#include "core/QorFxComponent.h"
#include "core/StandaloneFilterWindow.h"

#include <gtest/gtest.h>

TEST (QorFxLabel, UsesThePlainFontOutsideTheEditorAndWrapsOnThreeLines)
{
    QorFxLabel label ("A name that is far too long for its label", "Missing.stf", 20.0f, 0xFF000000,
                      juce::Justification::centred, false);
    label.setBounds (0, 0, 40, 60);
    // The requested height of 20 gives way to the plain height, as the label is not inside an
    // editor.
    EXPECT_FLOAT_EQ (label.getPaintFont().getHeight(), QorFxLabel::plainFontHeight);

    juce::Image image (juce::Image::ARGB, 40, 60, true);
    juce::Graphics g (image);
    label.paintEntireComponent (g, true);
    int inkedRows = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 40; ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
            {
                // A row counts once, at its first inked pixel. With lines of 13 pixels, more than
                // 13 rows need a second line, and 3 * 13 + 3 = 42 leaves three rows of slack.
                ++inkedRows;
                break;
            }
    EXPECT_GT (inkedRows, 13) << "more than one line";
    EXPECT_LE (inkedRows, 3 * 13 + 3) << "at most three lines";

    QorFxComponent editor;
    QorFxLabel unskinned ("Gain", "", 20.0f, 0xFF000000, juce::Justification::centred, false);
    editor.addAndMakeVisible (unskinned);
    EXPECT_FLOAT_EQ (unskinned.getPaintFont().getHeight(), QorFxLabel::plainFontHeight) << "no typeface named";

    label.setLabel ("Gain");
    EXPECT_EQ (label.getLabel(), "Gain");
    // Setting the text also renames the component.
    EXPECT_EQ (label.getName(), "Gain");
}
