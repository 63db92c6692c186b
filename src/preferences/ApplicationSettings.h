#pragma once

// The application settings window's content: a tabbed component with the tabs that concern the editor and the asset
// manager. Built each time the window opens and destroyed when it closes, so every tab shows the settings as they are;
// every control writes its setting at once, so there is nothing to confirm or cancel. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

class ApplicationSettings : public juce::Component
{
public:
    /** opener: the component that asked for the window (not owned); a tab that needs the editor finds it from here. */
    explicit ApplicationSettings (juce::Component* opener);
    ~ApplicationSettings() override;

    /** Selects the tab of that 1-based number; a number without a tab changes nothing. */
    void setTab (int number);

    juce::Component* getOpener() const noexcept { return opener.getComponent(); }
    juce::TabbedComponent& getTabs() noexcept { return tabs; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    static constexpr const char* windowTitle = "Application Settings...";
    static constexpr int width = 728, height = 400, tabBarDepth = 30;

private:
    juce::TabbedComponent tabs { juce::TabbedButtonBar::TabsAtTop };
    juce::Component::SafePointer<juce::Component> opener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ApplicationSettings)
};
