#pragma once

// Whether a label's text, wrapped at the label's width in its font, fits the label's height: a label whose text does
// not fit is drawn squeezed or cut at its top and bottom.

#include <juce_gui_basics/juce_gui_basics.h>

inline bool labelTextFits (const juce::Label& label)
{
    const auto area = label.getBorderSize().subtractedFrom (label.getLocalBounds());
    juce::AttributedString text;
    text.append (label.getText(), label.getFont());
    text.setWordWrap (juce::AttributedString::byWord);
    juce::TextLayout layout;
    layout.createLayout (text, (float) area.getWidth());
    return layout.getHeight() <= (float) area.getHeight();
}
