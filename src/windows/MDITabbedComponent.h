#pragma once

// The tab holder of a docking panel's tabbed layout: a bar of tabs along one side and, beside it, the content of the
// selected tab. Tabs keep their index (the order they were added in) while the bar keeps their display order, so a
// tab moved by dragging keeps its name, colour, icon and content. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class MDITabCompButtonBar;

class MDITabbedComponent : public juce::Component
{
public:
    explicit MDITabbedComponent (juce::TabbedButtonBar::Orientation orientation);
    ~MDITabbedComponent() override;

    /** Appends a tab; deleteWhenRemoved makes the holder delete the content when the tab goes. */
    void addTab (const juce::String& name, juce::Colour colour, juce::Component* content, bool deleteWhenRemoved,
                 int insertIndex = -1);

    /** Removes a tab (an index outside the tabs removes nothing) and selects the previously selected index again,
        limited to the remaining tabs. */
    void removeTab (int tabIndex);

    int getNumTabs() const;

    /** The content of a tab, or null outside the tabs. */
    juce::Component* getTabContentComponent (int tabIndex) const noexcept;

    int getCurrentTabIndex() const;
    void setCurrentTabIndex (int tabIndex, bool sendChange = true);
    void setTabName (int tabIndex, const juce::String& name);
    void setTabIcon (int tabIndex, const juce::Image& icon);
    void setTabBackgroundColour (int tabIndex, juce::Colour colour);
    void setTabBarDepth (int depth);
    int getTabBarDepth() const noexcept { return barDepth; }
    MDITabCompButtonBar& getTabBar() const noexcept { return *buttonBar; }
    juce::Component* getShownContent() const noexcept { return shownContent.getComponent(); }

    /** Deletes every gap and tab, and the contents the holder was asked to delete. */
    void clearTabs();

    virtual void currentTabChanged (int newTabIndex, const juce::String& newTabName);
    virtual void popupMenuClickOnTab (int tabIndex, const juce::String& tabName);
    virtual juce::TabBarButton* createTabButton (const juce::String& tabName, int tabIndex);

    /** The bar reports every change of the current tab here. */
    void changeCallback (int newTabIndex, const juce::String& newTabName);

    void lookAndFeelChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    juce::Rectangle<int> getContentArea() const;

    std::unique_ptr<MDITabCompButtonBar> buttonBar;
    int barDepth = 30;
    int outlineThickness = 1;
    int edgeIndent = 0;
    juce::Array<juce::Component*> contents;
    juce::Component::SafePointer<juce::Component> shownContent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MDITabbedComponent)
};
