#pragma once

// SourceTreeViewport: the viewport of a source tree; every scroll lays the content's row components out again.
// Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

class SourceTreeViewport : public juce::Viewport
{
public:
    SourceTreeViewport() = default;
    void visibleAreaChanged (const juce::Rectangle<int>& newVisibleArea) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SourceTreeViewport)
};
