#pragma once

// Counts the repaints a component asks for, without a window: installed as the component's cached image, which the
// framework tells of every repaint of the component. The component owns the counter (it paints nothing while
// installed); the count lives outside it. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

class RepaintCounter final : public juce::CachedComponentImage
{
public:
    /** Installs a counter on component (made visible: a hidden component asks for no repaint) counting into count,
        from 0. */
    static void install (juce::Component& component, int& count)
    {
        component.setVisible (true);
        component.setCachedComponentImage (new RepaintCounter (count));
        count = 0; // installing it repaints the component once
    }

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        ++count;
        return true;
    }
    bool invalidate (const juce::Rectangle<int>&) override
    {
        ++count;
        return true;
    }
    void releaseResources() override {}

private:
    explicit RepaintCounter (int& countToUse)
      : count (countToUse)
    {
    }

    int& count;
};
