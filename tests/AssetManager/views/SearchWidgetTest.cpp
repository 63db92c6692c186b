/*
 * Drives the toolbar's search field on a clock the tests move by hand, and checks its size limits
 * and layout. A typed letter sets a time at which the search is due; a timer tick at or after that
 * time hands the text to the asset list found by climbing from the widget through its parents. The
 * change notice of a letter arrives as a message, so the due time must be seen to move before the
 * clock goes on. Most search tests call the tick themselves, and one leaves it to the real timer.
 */
#include "AssetManager/views/Nyo_SearchWidgetComponent.h"
#include "AssetManager/views/ToolbarFixtures.h"
#include "AssetManager/views/ViewToolbarItemFactory.h"
#include "framework/Clock.h"

namespace
{
/** A pane that holds an asset list and a search widget beside it, as the viewport pane holds its toolbars. */
struct Pane : juce::Component
{
    Pane()
    {
        addAndMakeVisible (list);
        addAndMakeVisible (holder);
        // The widget is a grandchild of the pane, so finding the list means climbing past the
        // holder.
        holder.addAndMakeVisible (widget);
        widget.setBounds (0, 0, 200, 30);
    }
    Nyo_ListViewComponent list;
    juce::Component holder; // the toolbar manager and toolbar stand between them in a view
    Nyo_SearchWidgetComponent widget { 1, "SEARCH_FIELD_WIDGET", 0, 0 };
};

struct SearchWidgetTest : ::testing::Test
{
    SearchWidgetTest() { Clock::install (&clock); }
    // This body runs before the members are destroyed, so the clock is uninstalled while it still
    // exists.
    ~SearchWidgetTest() override { Clock::install (nullptr); }

    // Each letter moves the due time to a full pause after itself, and the clock then goes on 100
    // ms, so it ends 100 ms past the last letter. A failed assertion leaves this helper but not
    // the test that called it.
    void type (Nyo_SearchWidgetComponent& widget, const juce::String& letters)
    {
        for (auto c : letters)
        {
            widget.getSearchField().insertTextAtCaret (juce::String::charToString (c));
            const auto due = clock.getMillisecondsHiRes() + Nyo_SearchWidgetComponent::typingPauseMs;
            // The field tells its listeners of a change through a message.
            ASSERT_TRUE (MessageLoop::runUntil ([&] { return widget.getSearchDueMs() == due; }));
            clock.advanceMs (100);
        }
    }

    /** One look of the search timer at the clock, as its ticks do. */
    static void tick (Nyo_SearchWidgetComponent& widget) { widget.timerCallback(); }

    juce::ScopedJuceInitialiser_GUI gui;
    ManualClock clock;
};
} // namespace

TEST (SearchWidgetSizes, SizeCodeGivesTheFieldsWidthRange)
{
    struct Case
    {
        const char* text;
        int minimum, maximum;
    };
    // A pair gives minimum and maximum, but "300,500" comes back with a minimum of 44. The two
    // words give the same wide range, and a single number sets the minimum and leaves the maximum
    // 0. The preferred width is 333 in all five cases.
    const Case cases[] = {
        { "100,300", 100, 300 },       { "300,500", 44, 500 }, { "AUTO", 80, 52768 },
        { "SCALE_TO_BAR", 80, 52768 }, { "120", 120, 0 },
    };
    juce::ScopedJuceInitialiser_GUI gui;
    for (const auto& c : cases)
    {
        Nyo_SearchWidgetComponent widget (1, "s", ViewToolbarItemFactory::parseWidgetSize (c.text), 0);
        // Starting from 1, which no case expects, shows that the call wrote all three values, the
        // 0 included.
        int preferred = 1, minimum = 1, maximum = 1;
        EXPECT_TRUE (widget.getToolbarItemSizes (24, false, preferred, minimum, maximum)) << c.text;
        EXPECT_EQ (std::tuple (preferred, minimum, maximum), std::tuple (333, c.minimum, c.maximum)) << c.text;
    }
    Nyo_SearchWidgetComponent widget (1, "s", 0, 0);
    int preferred = 1, minimum = 1, maximum = 1;
    EXPECT_FALSE (widget.getToolbarItemSizes (24, true, preferred, minimum, maximum)) << "no room on a vertical bar";
}

TEST (SearchWidgetSizes, FieldIsAtMost22PixelsHighAndCentred)
{
    juce::ScopedJuceInitialiser_GUI gui;
    // An area 30 high is capped to a 22 pixel field at y = 2 + (30 - 22) / 2 = 6; one 20 high
    // gives 18 at y = 2 + (20 - 18) / 2 = 3. The sides are inset by one pixel: x 3, width 98.
    const std::pair<int, int> heights[] = { { 30, 22 }, { 20, 18 } };
    for (auto [area, field] : heights)
    {
        Nyo_SearchWidgetComponent widget (1, "s", 0, 0);
        widget.contentAreaChanged ({ 2, 2, 100, area });
        EXPECT_EQ (widget.getSearchField().getBounds(), juce::Rectangle<int> (3, 2 + (area - field) / 2, 98, field))
            << area;
        EXPECT_TRUE (widget.isVisible());
    }
}

TEST_F (SearchWidgetTest, ThreeQuickLettersSearchOnceHalfASecondAfterTheLast)
{
    Pane pane;
    type (pane.widget, "abc");
    clock.advanceMs (399 - 100); // 399 ms after the third letter
    tick (pane.widget);
    EXPECT_TRUE (pane.widget.isSearchPending());
    EXPECT_EQ (pane.list.searchTerms, juce::String());

    // 399 + 101 = 500 ms after the last letter, so the search is due.
    clock.advanceMs (101);
    tick (pane.widget);
    EXPECT_FALSE (pane.widget.isSearchPending());
    EXPECT_EQ (pane.list.searchTerms, "abc");
    EXPECT_EQ (pane.widget.getSearchText(), "abc");

    // The marker would be overwritten if a second tick searched again.
    pane.list.searchTerms = "untouched";
    tick (pane.widget);
    EXPECT_EQ (pane.list.searchTerms, "untouched") << "one search only";
}

TEST_F (SearchWidgetTest, ReturnSearchesAtOnceAndEscapeNever)
{
    Pane pane;
    type (pane.widget, "ab");
    // Return brings the due time forward; the search itself still runs in the next tick.
    pane.widget.textEditorReturnKeyPressed (pane.widget.getSearchField());
    clock.advanceMs (1);
    tick (pane.widget);
    EXPECT_EQ (pane.list.searchTerms, "ab");

    // The new letter schedules a search, which Escape must cancel: a tick more than a second later
    // leaves the list on "ab".
    type (pane.widget, "c");
    pane.widget.textEditorEscapeKeyPressed (pane.widget.getSearchField());
    EXPECT_FALSE (pane.widget.isTimerRunning());
    clock.advanceMs (1000);
    tick (pane.widget);
    EXPECT_EQ (pane.list.searchTerms, "ab");
    EXPECT_EQ (pane.widget.getSearchField().getText(), "abc") << "the letters stay";
}

TEST_F (SearchWidgetTest, TheRealTimerRunsThePendingSearch)
{
    // Without the manual clock time passes by itself, and the widget's own timer has to do what
    // tick() does elsewhere.
    Clock::install (nullptr);
    Pane pane;
    pane.widget.setSearchTerms ("x");
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return pane.list.searchTerms == "x"; }));
    // Empty terms are searched too; that is how the list gets its full content back.
    pane.widget.setSearchTerms ({});
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return pane.list.searchTerms.isEmpty(); }));
}

TEST_F (SearchWidgetTest, OutsideAViewportPaneSearchesNothing)
{
    juce::Component holder;
    Nyo_SearchWidgetComponent widget (1, "s", 0, 0);
    holder.addAndMakeVisible (widget);
    type (widget, "abc");
    clock.advanceMs (500);
    tick (widget);
    // The search ran and kept its text although there was no list to hand it to.
    EXPECT_EQ (widget.getSearchText(), "abc");
    EXPECT_EQ (widget.findSearchTarget(), nullptr);

    // This widget has no parent at all, so the climb ends at its first step.
    Nyo_SearchWidgetComponent alone (2, "t", 0, 0);
    type (alone, "x");
    clock.advanceMs (500);
    tick (alone);
    EXPECT_EQ (alone.getSearchText(), "x");
}

TEST_F (SearchWidgetTest, IsFoundByItsName)
{
    Pane pane;
    EXPECT_EQ (Nyo_SearchWidgetComponent::findByName (pane, "SEARCH_FIELD_WIDGET"), &pane.widget);
    EXPECT_EQ (Nyo_SearchWidgetComponent::findByName (pane, "OTHER"), nullptr);
}
