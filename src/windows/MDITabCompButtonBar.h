#pragma once

// The tab bar of a tab holder: tabs in a display order of their own with a drop gap before, between and after them,
// scaled down to fit (to at least 70 %) before any tab is hidden behind the extra-tabs button. Drags of asset list
// rows over a tab select that tab. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

class MDITabbedComponent;
class MDITabDragTarget;

class MDITabCompButtonBar : public juce::TabbedButtonBar,
                            public juce::DragAndDropContainer,
                            public juce::DragAndDropTarget
{
public:
    MDITabCompButtonBar (MDITabbedComponent& owner, Orientation barOrientation);
    ~MDITabCompButtonBar() override;

    static constexpr int gapWidth = 6;
    static constexpr double minimumScale = 0.7;

    /** Appends a tab with the next tab index at the end of the display order, with one more gap. */
    void addTabEntry (const juce::String& name, juce::Colour colour);

    /** Removes a tab: the indices above it move down by one and the last gap goes. */
    void removeTabEntry (int tabIndex);

    /** Removes every tab and gap. */
    void clearEntries();

    /** Moves a tab to a display position; a position beyond the last (or negative) means the last. */
    void moveTab (int tabIndex, int newPosition);

    /** The display position of a tab index, or -1. */
    int getDisplayPosition (int tabIndex) const noexcept { return displayOrder.indexOf (tabIndex); }
    const juce::Array<int>& getDisplayOrder() const noexcept { return displayOrder; }

    int getNumGaps() const noexcept { return gapTargets.size(); }
    MDITabDragTarget* getGap (int index) const noexcept { return gapTargets[index]; }

    void setTabIcon (int tabIndex, const juce::Image& icon);
    juce::Image getTabIcon (int tabIndex) const;

    /** How many tabs fit (by tab index) and the scale they are drawn at, for tab lengths along a bar of that length
        with the extra-tabs button's limit. */
    struct Fit
    {
        double scale = 1.0;
        int visibleCount = 0;
        bool needsExtrasButton = false;
    };
    static Fit fitTabs (const juce::Array<int>& tabLengths, int barLength, int limit);

    juce::Button* getExtrasButton() const noexcept { return extrasButton.get(); }

    void resized() override;
    void currentTabChanged (int newCurrentTabIndex, const juce::String& newCurrentTabName) override;
    void popupMenuClickOnTab (int tabIndex, const juce::String& tabName) override;
    juce::TabBarButton* createTabButton (const juce::String& tabName, int tabIndex) override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDropped (const SourceDetails&) override {}

private:
    void selectTabUnder (const SourceDetails& details);
    void showHiddenTabsMenu();

    MDITabbedComponent& owner;
    juce::OwnedArray<MDITabDragTarget> gapTargets;
    juce::Array<int> displayOrder;
    std::map<int, juce::Image> icons;
    std::unique_ptr<juce::Button> extrasButton;
    int visibleCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MDITabCompButtonBar)
};
