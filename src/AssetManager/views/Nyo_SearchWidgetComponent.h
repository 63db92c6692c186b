#pragma once

// Nyo_SearchWidgetComponent: the search field item of an asset-manager view toolbar (widget type
// "TEXT_EDITOR_SINGLE_LINE"). What the user types becomes the search terms of the asset list of its viewport pane
// (the nearest parent that holds an asset list) 500 ms after the last change, or at once on Return; Escape and
// losing the focus drop a pending search. Outside a viewport pane it searches nothing. Time comes from Clock, so
// tests step it. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

class Nyo_ListViewComponent;

class Nyo_SearchWidgetComponent : public juce::ToolbarItemComponent,
                                  public juce::ChangeBroadcaster,
                                  public juce::TextEditor::Listener,
                                  public juce::Timer
{
public:
    Nyo_SearchWidgetComponent (int itemId, const juce::String& widgetName, int widgetSize, int widgetAlign);
    ~Nyo_SearchWidgetComponent() override;

    /** Puts text into the field as if typed, so the search follows after the pause. */
    void setSearchTerms (const juce::String& text);

    const juce::String& getWidgetName() const noexcept { return widgetName; }
    const juce::String& getSearchText() const noexcept { return searchText; }
    juce::TextEditor& getSearchField() noexcept { return searchField; }

    /** Whether a search waits for its time. */
    bool isSearchPending() const noexcept { return pending; }

    /** When the pending search runs, in Clock milliseconds. */
    double getSearchDueMs() const noexcept { return dueMs; }

    /** The pause after typing, and the delay after Return. */
    static constexpr int typingPauseMs = 500;
    static constexpr int returnDelayMs = 1;

    /** The widest the field may be (preferred, and the widest without a size code), and its tallest. */
    static constexpr int preferredWidth = 333, defaultMinWidth = 80, defaultMaxWidth = 52768, maxFieldHeight = 22;

    /** The list the search goes to: the list of the nearest parent that holds one, or null. */
    Nyo_ListViewComponent* findSearchTarget() const;

    /** Finds the search widget of that name among comp and its children (depth first), or null. */
    static Nyo_SearchWidgetComponent* findByName (juce::Component& comp, const juce::String& widgetName);
    /** Every search widget of that name among comp and its children, depth first. */
    static juce::Array<Nyo_SearchWidgetComponent*> findAllByName (juce::Component& comp,
                                                                  const juce::String& widgetName);

    bool getToolbarItemSizes (int toolbarThickness, bool isToolbarVertical, int& preferredSize, int& minSize,
                              int& maxSize) override;
    void paintButtonArea (juce::Graphics&, int, int, bool, bool) override {}
    void contentAreaChanged (const juce::Rectangle<int>& newBounds) override;

    /** Runs the pending search once its time has come on the clock; polls again until then. */
    void timerCallback() override;

    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override;

private:
    void scheduleSearch (int delayMs);
    void cancelSearch();

    juce::TextEditor searchField { "searchField" };
    juce::String searchText, widgetName;
    int widgetSize, widgetAlign;
    bool pending = false;
    double dueMs = 0.0; // when the pending search runs, on Clock

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Nyo_SearchWidgetComponent)
};
