#pragma once

// The editor's tab bar: the framework's bar whose tab buttons can carry an icon, drawn unscaled at the tab's origin
// with the tab text moved right by the icon's width. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

namespace nyo
{
class TabBarButton : public juce::TabBarButton
{
public:
    TabBarButton (const juce::String& name, juce::TabbedButtonBar& ownerBar);

    /** Keeps a private copy of the icon (no pixel data shared with the caller's image) and repaints. */
    void setIcon (const juce::Image& icon);
    const juce::Image& getIcon() const noexcept { return icon; }

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::Image icon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TabBarButton)
};

class TabbedButtonBar : public juce::TabbedButtonBar
{
public:
    explicit TabbedButtonBar (Orientation tabOrientation);

    /** Gives one tab its icon and lays the bar out again; an index outside the tabs changes nothing. */
    void setTabIcon (int tabIndex, const juce::Image& icon);

protected:
    juce::TabBarButton* createTabButton (const juce::String& tabName, int tabIndex) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TabbedButtonBar)
};
} // namespace nyo
