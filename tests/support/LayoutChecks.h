#pragma once

// A window's layout as the user sees it: every shown child inside the window and inside the group box it starts in,
// every label's text wrapped into its own box, and what the children paint kept apart, so that no caption is cut by an
// edge or drawn over another one.

#include "support/LabelText.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

/** The box of the pixels a component paints (its children included) alone on a transparent image, in its parent's
    coordinates; empty when it paints nothing. */
inline juce::Rectangle<int> inkBounds (juce::Component& component)
{
    if (component.getWidth() <= 0 || component.getHeight() <= 0)
        return {};
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    {
        juce::Graphics g (image);
        component.paintEntireComponent (g, true);
    }
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (pixels.getPixelColour (x, y).getAlpha() > 0)
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }
    if (right < 0)
        return {};
    return juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1) + component.getPosition();
}

/** A toggle's caption as the editor's look lays it out: its font 15 points or three quarters of the button's height,
    beside the tick box, fitted into the lines the height holds. */
inline juce::GlyphArrangement toggleCaptionGlyphs (const juce::ToggleButton& toggle, float& fontSize)
{
    fontSize = juce::jmin (15.0f, (float) toggle.getHeight() * 0.75f);
    const auto area =
        toggle.getLocalBounds().withTrimmedLeft (juce::roundToInt (fontSize * 1.1f) + 5).withTrimmedRight (2).toFloat();
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (juce::Font (fontSize), toggle.getButtonText(), area.getX(), area.getY(), area.getWidth(),
                          area.getHeight(), juce::Justification::centredLeft, 10);
    return glyphs;
}

/** Whether a toggle's caption is drawn at its full size: a caption that needs more lines than its height holds is
    drawn in a smaller font or shortened with an ellipsis. (A line squeezed sideways is the framework's way of
    fitting; see toggleCaptionWidthScale.) */
inline bool toggleCaptionAtFullSize (const juce::ToggleButton& toggle)
{
    float fontSize = 0.0f;
    auto glyphs = toggleCaptionGlyphs (toggle, fontSize);
    juce::String shown;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
    {
        if (glyphs.getGlyph (i).getBounds().getHeight() < fontSize - 0.01f)
            return false; // drawn in a smaller font
        shown << juce::String::charToString (glyphs.getGlyph (i).getCharacter());
    }
    // Nothing left out for an ellipsis.
    return shown.removeCharacters (" \t\r\n") == toggle.getButtonText().removeCharacters (" \t\r\n");
}

/** How far a toggle's caption is squeezed sideways to fit: its narrowest line's drawn width over that line's natural
    width in the same font (1 for a caption drawn as it is). */
inline float toggleCaptionWidthScale (const juce::ToggleButton& toggle)
{
    float fontSize = 0.0f;
    auto glyphs = toggleCaptionGlyphs (toggle, fontSize);
    auto scale = 1.0f;
    for (int start = 0; start < glyphs.getNumGlyphs();)
    {
        const auto baseline = glyphs.getGlyph (start).getBaselineY();
        auto end = start;
        juce::String line;
        while (end < glyphs.getNumGlyphs() && std::abs (glyphs.getGlyph (end).getBaselineY() - baseline) < 0.5f)
            line << juce::String::charToString (glyphs.getGlyph (end++).getCharacter());
        const auto natural =
            juce::Font (glyphs.getGlyph (start).getBounds().getHeight()).getStringWidthFloat (line.trim());
        if (natural > 0.0f)
            scale = juce::jmin (scale, glyphs.getBoundingBox (start, end - start, false).getWidth() / natural);
        start = end;
    }
    return scale;
}

/** A child as a failure message names it: its text, else its name. */
inline juce::String describeChild (const juce::Component& child)
{
    if (auto* label = dynamic_cast<const juce::Label*> (&child))
        return "label \"" + label->getText().upToFirstOccurrenceOf ("\n", false, false) + "\"";
    if (auto* button = dynamic_cast<const juce::Button*> (&child))
        return "button \"" + button->getButtonText() + "\"";
    if (auto* group = dynamic_cast<const juce::GroupComponent*> (&child))
        return "group \"" + group->getText() + "\"";
    return "\"" + child.getName() + "\" at " + child.getBounds().toString();
}

/** Checks the shown children of window: each inside the window (a box reaching past the edge puts a text centred in
    it at or over the edge), what each paints inside the group box its top left corner lies in, each label's text
    wrapped into its box without squeezing, each toggle's caption at its full size, and, group boxes aside, no two of
    them painting over each other (their painted boxes do not meet). A label without text shows nothing and is left
    out. */
inline void expectTidyLayout (juce::Component& window, const juce::String& what)
{
    std::vector<juce::Component*> shown, groups;
    for (auto* child : window.getChildren())
    {
        auto* label = dynamic_cast<juce::Label*> (child);
        if (child->isVisible() && ! child->getBounds().isEmpty() && (label == nullptr || label->getText().isNotEmpty()))
            (dynamic_cast<juce::GroupComponent*> (child) != nullptr ? groups : shown).push_back (child);
    }
    std::vector<juce::Rectangle<int>> ink;
    for (auto* child : shown)
        ink.push_back (inkBounds (*child));

    for (auto* child : shown)
    {
        EXPECT_TRUE (window.getLocalBounds().contains (child->getBounds()))
            << what << ": " << describeChild (*child) << " at " << child->getBounds().toString()
            << " reaches past the window's edge";
    }

    for (auto* group : groups)
    {
        for (size_t i = 0; i < shown.size(); ++i)
        {
            if (group->getBounds().contains (shown[i]->getPosition()))
            {
                EXPECT_TRUE (group->getBounds().contains (ink[i]))
                    << what << ": " << describeChild (*shown[i]) << " paints at " << ink[i].toString() << " out of "
                    << describeChild (*group) << " at " << group->getBounds().toString();
            }
        }
    }

    for (auto* child : shown)
    {
        if (auto* label = dynamic_cast<juce::Label*> (child))
        {
            EXPECT_TRUE (labelTextFits (*label)) << what << ": " << describeChild (*label) << " is cut by its box";
        }
        if (auto* toggle = dynamic_cast<juce::ToggleButton*> (child))
        {
            EXPECT_TRUE (toggleCaptionAtFullSize (*toggle))
                << what << ": " << describeChild (*toggle) << " is shrunk to fit its box";
        }
    }

    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE (ink[i].intersects (ink[j]))
                << what << ": " << describeChild (*shown[i]) << " painted at " << ink[i].toString() << " and "
                << describeChild (*shown[j]) << " painted at " << ink[j].toString() << " overlap";
}

/** The area inside a group box's frame as the framework's look draws it: the 2-pixel frame runs 3 pixels in from the
    sides and the bottom, and the title (15 points) stands in its top edge. */
inline juce::Rectangle<int> groupInnerArea (const juce::GroupComponent& group)
{
    constexpr int titleHeight = 15, frameInset = 5;
    return group.getBounds().withTrimmedTop (titleHeight).reduced (frameInset, 0).withTrimmedBottom (frameInset);
}

/** Checks that every shown caption of window that reaches into a group box lies whole in the group's inner area: a
    label's box, a toggle's painted box and text. No caption runs into the frame or under the title. */
inline void expectLabelsInsideTheirGroups (juce::Component& window, const juce::String& what)
{
    std::vector<juce::GroupComponent*> groups;
    for (auto* child : window.getChildren())
        if (auto* group = dynamic_cast<juce::GroupComponent*> (child); group != nullptr && group->isVisible())
            groups.push_back (group);
    for (auto* child : window.getChildren())
    {
        auto* label = dynamic_cast<juce::Label*> (child);
        auto* toggle = dynamic_cast<juce::ToggleButton*> (child);
        const auto caption = label != nullptr ? label->getText() : toggle != nullptr ? toggle->getButtonText() : "";
        if (caption.isEmpty() || ! child->isVisible())
            continue;
        for (auto* group : groups)
        {
            const auto area = label != nullptr ? child->getBounds() : inkBounds (*child);
            if (group->getBounds().intersects (area))
            {
                EXPECT_TRUE (groupInnerArea (*group).contains (area))
                    << what << ": " << describeChild (*child) << " at " << area.toString() << " runs into the frame of "
                    << describeChild (*group) << " (inside " << groupInnerArea (*group).toString() << ")";
            }
        }
    }
}
