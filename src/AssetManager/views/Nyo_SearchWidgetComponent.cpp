/*
 * Turns edits of a toolbar text field into delayed searches. An edit or Return goes through
 * scheduleSearch, which stores a due time on Clock and starts the timer; timerCallback compares
 * the clock with that time, polls again while it is early, then hands the text to the list. A new
 * schedule overwrites the one due time, so at most one search waits. The static finders walk a
 * component tree to locate such fields by widget name.
 */
#include "Nyo_SearchWidgetComponent.h"

#include "AssetManager/views/Nyo_ListViewComponent.h"
#include "framework/Clock.h"

#include <vector>

namespace
{
constexpr int longestPollMs = 50; // the search timer looks at the clock at least this often while it waits
} // namespace

Nyo_SearchWidgetComponent::Nyo_SearchWidgetComponent (int id, const juce::String& name, int size, int align)
  : juce::ToolbarItemComponent (id, "Toolbar Search Widget", false),
    widgetName (name),
    widgetSize (size),
    widgetAlign (align)
{
    searchField.setMultiLine (false);
    searchField.setReturnKeyStartsNewLine (false);
    searchField.setPasswordCharacter (0);
    searchField.addListener (this);
    addAndMakeVisible (searchField);
}

Nyo_SearchWidgetComponent::~Nyo_SearchWidgetComponent()
{
    stopTimer();
    // The field is a member and outlives this body, so it is told to forget this listener before
    // its own teardown starts.
    searchField.removeListener (this);
}

void Nyo_SearchWidgetComponent::setSearchTerms (const juce::String& terms)
{
    searchField.setText (terms, true);
}

bool Nyo_SearchWidgetComponent::getToolbarItemSizes (int, bool vertical, int& preferredSize, int& minSize, int& maxSize)
{
    if (vertical)
        return false;

    preferredSize = preferredWidth;
    if (widgetSize > 0)
    {
        minSize = widgetSize & 255;
        maxSize = widgetSize >> 16;
    }
    else
    {
        minSize = defaultMinWidth;
        maxSize = defaultMaxWidth;
    }
    return true;
}

void Nyo_SearchWidgetComponent::contentAreaChanged (const juce::Rectangle<int>& area)
{
    // The size is set first because centring uses it. An area of 200 x 30 at the origin gives a
    // 198 x 22 field at (1, 4).
    searchField.setSize (area.getWidth() - 2, juce::jmin (area.getHeight() - 2, maxFieldHeight));
    searchField.setCentrePosition (area.getX() + area.getWidth() / 2, area.getY() + area.getHeight() / 2);
    setVisible (true);
}

// The timer only polls; dueMs alone decides. A 500 ms delay starts it at 50 ms, a 1 ms delay at 1
// ms, so a jump of Clock is noticed at the next tick.
void Nyo_SearchWidgetComponent::scheduleSearch (int delayMs)
{
    pending = true;
    dueMs = Clock::get().getMillisecondsHiRes() + delayMs;
    startTimer (juce::jlimit (1, longestPollMs, delayMs));
}

void Nyo_SearchWidgetComponent::cancelSearch()
{
    pending = false;
    stopTimer();
}

void Nyo_SearchWidgetComponent::timerCallback()
{
    if (! pending)
    {
        stopTimer();
        return;
    }

    const auto remaining = dueMs - Clock::get().getMillisecondsHiRes();
    if (remaining > 0.0)
    {
        // Rounded up so the last wait does not end early: 12.3 ms left gives a 13 ms timer.
        startTimer (juce::jlimit (1, longestPollMs, (int) std::ceil (remaining)));
        return;
    }

    // Cleared before the list is called, so a search scheduled while the list reacts is not
    // cancelled here.
    cancelSearch();
    searchText = searchField.getText();
    if (auto* list = findSearchTarget())
        list->setSearchTerms (searchText);
}

void Nyo_SearchWidgetComponent::textEditorTextChanged (juce::TextEditor&)
{
    scheduleSearch (typingPauseMs);
}

void Nyo_SearchWidgetComponent::textEditorReturnKeyPressed (juce::TextEditor&)
{
    scheduleSearch (returnDelayMs);
}

void Nyo_SearchWidgetComponent::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    cancelSearch();
}

void Nyo_SearchWidgetComponent::textEditorFocusLost (juce::TextEditor&)
{
    cancelSearch();
}

Nyo_ListViewComponent* Nyo_SearchWidgetComponent::findSearchTarget() const
{
    // Only direct children of each ancestor are tested; a list nested deeper in a sibling is
    // passed over.
    for (auto* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        for (auto* child : parent->getChildren())
            if (auto* list = dynamic_cast<Nyo_ListViewComponent*> (child))
                return list;
    return nullptr;
}

Nyo_SearchWidgetComponent* Nyo_SearchWidgetComponent::findByName (juce::Component& comp, const juce::String& name)
{
    if (auto* widget = dynamic_cast<Nyo_SearchWidgetComponent*> (&comp);
        widget != nullptr && widget->widgetName == name)
        return widget;
    for (auto* child : comp.getChildren())
        if (auto* found = findByName (*child, name))
            return found;
    return nullptr;
}

juce::Array<Nyo_SearchWidgetComponent*> Nyo_SearchWidgetComponent::findAllByName (juce::Component& comp,
                                                                                  const juce::String& name)
{
    juce::Array<Nyo_SearchWidgetComponent*> found;
    std::vector<juce::Component*> stack { &comp }; // its own stack: a view's component tree may be deep
    while (! stack.empty())
    {
        auto* c = stack.back();
        stack.pop_back();
        if (auto* widget = dynamic_cast<Nyo_SearchWidgetComponent*> (c);
            widget != nullptr && widget->widgetName == name)
            found.add (widget);
        // Pushed last to first, so the first child is popped first and the order matches
        // findByName.
        for (int i = c->getNumChildComponents(); --i >= 0;)
            stack.push_back (c->getChildComponent (i));
    }
    return found;
}
