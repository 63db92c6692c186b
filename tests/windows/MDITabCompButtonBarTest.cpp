// The tab holder and its bar: tab lengths, the layout of tabs and gaps, scaling before hiding, selection after a
// close, moves in the display order, and list drags selecting tabs.

#include "windows/MDITabCompButtonBar.h"
#include "DockingFixtures.h"
#include "windows/MDICustomTabBarButton.h"
#include "windows/MDIManagerTabbedComponent.h"
#include "windows/MDITabDragTarget.h"

#include <gtest/gtest.h>

using namespace DockingFixtures;

namespace
{
/** A holder whose tabs have a fixed length, so the bar's layout can be checked to the pixel. */
struct FixedTabs : MDITabbedComponent
{
    explicit FixedTabs (int length)
      : MDITabbedComponent (juce::TabbedButtonBar::TabsAtTop),
        tabLength (length)
    {
    }

    // A tab whose best length depends neither on the bar's depth nor on its own text, so the
    // layout starts from the number the test chose.
    struct Tab : juce::TabBarButton
    {
        Tab (const juce::String& name, juce::TabbedButtonBar& bar, int length)
          : juce::TabBarButton (name, bar),
            tabLength (length)
        {
        }
        int getBestTabLength (int) override { return tabLength; }
        int tabLength;
    };

    // Supplies plain framework buttons of that fixed length, so these tests check the bar's
    // arithmetic apart from text widths. The new button is handed over raw, and the holder keeps
    // no pointer to it.
    juce::TabBarButton* createTabButton (const juce::String& name, int) override
    {
        return new Tab (name, getTabBar(), tabLength);
    }

    int tabLength;
};

// Reads the left edges by gap index. A bar with n tabs has n + 1 gaps, so three tabs give four
// numbers, the last for the gap behind the final tab.
std::vector<int> gapPositions (const MDITabCompButtonBar& bar)
{
    std::vector<int> xs;
    for (int i = 0; i < bar.getNumGaps(); ++i)
        xs.push_back (bar.getGap (i)->getX());
    return xs;
}
} // namespace

// The sum of the parts is held between twice the depth as the floor and the skin's largest length
// as the ceiling. At depth 60 a text width of 0 gives 88, which is raised to 2 x 60 = 120. At
// depth 30 a text of 400 already exceeds the skin's 200 and is cut to it.
TEST (DockingTabs, ATabIsAsLongAsItsTextAndCloseButtonWithinTwiceTheDepthAndTheSkinsWidth)
{
    // text width, bar depth, the skin's largest tab length -> tab length
    const std::tuple<int, int, int, int> cases[] = {
        { 60, 30, 200, 128 }, // 22 + 60 + 20 + 26
        { 60, 30, 120, 120 }, // the skin's width is smaller
        { 0, 60, 200, 120 },  // 88 is below twice the depth
        { 400, 30, 200, 200 },
    };
    for (const auto& [text, depth, skinWidth, expected] : cases)
        EXPECT_EQ (MDICustomTabBarButton::tabLengthFor (text, depth, skinWidth), expected)
            << text << " wide text at depth " << depth;
}

// A gap takes 6 pixels and a tab 100, so a pair advances by 106: gaps at 0, 106, 212 and 318, tabs
// at 6, 112 and 218. The last gap takes what remains, 400 - 318 = 82.
TEST (DockingTabs, ThreeTabsOf100FitA400PixelBarWithTheLastGapStretched)
{
    FixedTabs holder (100);
    holder.setBounds (0, 0, 400, 200);
    for (auto* name : { "A", "B", "C" })
        holder.addTab (name, juce::Colours::grey, nullptr, false);

    auto& bar = holder.getTabBar();
    EXPECT_EQ (gapPositions (bar), (std::vector<int> { 0, 106, 212, 318 }));
    EXPECT_EQ (bar.getGap (3)->getWidth(), 82);
    EXPECT_EQ (bar.getTabButton (0)->getX(), 6);
    EXPECT_EQ (bar.getTabButton (1)->getX(), 112);
    EXPECT_EQ (bar.getTabButton (2)->getX(), 218);
    EXPECT_EQ (bar.getExtrasButton(), nullptr);
}

// The expected numbers add 6 pixels for a gap between two tabs: three tabs of 100 need 312, five
// need 524. While 70 percent of that sum fits the bar, the tabs shrink together. Otherwise tabs
// are dropped from the end until the rest fits the smaller limit, which leaves room for the extras
// button.
TEST (DockingTabs, TabsThatDoNotFitShrinkToSeventyPercentBeforeAnyIsHidden)
{
    struct Case
    {
        const char* name;
        juce::Array<int> lengths;
        int barLength, limit;
        double scale;
        int visible;
        bool extras;
    };
    // In the shrinking case 312 x 0.7 = 218.4 is within 250, so the scale is 250 / 312, about
    // 0.80. With five tabs, three would need that same 218.4 against a limit of 215, so two stay,
    // and their 206 pixels are stretched to 215, a scale above 1. A tab of 600 would need 420 even
    // at 0.7, yet it is kept at that floor so that the bar shows something.
    const Case cases[] = {
        { "fits", { 100, 100, 100 }, 400, 365, 1.0, 3, false },
        { "shrinks", { 100, 100, 100 }, 250, 215, 250.0 / 312.0, 3, false },
        { "hides what does not fit", { 100, 100, 100, 100, 100 }, 250, 215, 215.0 / 206.0, 2, true },
        { "one long tab always shows", { 600 }, 250, 215, 0.7, 1, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto fit = MDITabCompButtonBar::fitTabs (c.lengths, c.barLength, c.limit);
        EXPECT_NEAR (fit.scale, c.scale, 1e-9);
        EXPECT_EQ (fit.visibleCount, c.visible);
        EXPECT_EQ (fit.needsExtrasButton, c.extras);
    }

    // Five tabs in a real bar, whose limit of 239 is wider than the 215 above. Three tabs need
    // 218.4 at their smallest and fit; a fourth would need 418 x 0.7 = 292.6.
    FixedTabs holder (100);
    holder.setBounds (0, 0, 250, 200);
    for (auto* name : { "A", "B", "C", "D", "E" })
        holder.addTab (name, juce::Colours::grey, nullptr, false);
    auto& bar = holder.getTabBar();
    ASSERT_NE (bar.getExtrasButton(), nullptr);
    EXPECT_TRUE (bar.getTabButton (2)->isVisible());
    EXPECT_FALSE (bar.getTabButton (3)->isVisible());
    EXPECT_FALSE (bar.getTabButton (4)->isVisible());
    // 239 / 312 x 100 = 76.6, rounded to 77.
    EXPECT_EQ (bar.getTabButton (0)->getWidth(), 77) << "three tabs within the button's limit of 239 pixels";
}

TEST (DockingTabs, ClosingTheSelectedLastTabSelectsTheNewLastOne)
{
    juce::Component a ("A"), b ("B"); // outlive the holder, which does not own them
    MDITabbedComponent holder (juce::TabbedButtonBar::TabsAtTop);
    holder.setBounds (0, 0, 600, 300);
    auto* c = makeDocument ("C");
    // C is added with the flag that makes the holder delete it, so c itself dangles after the
    // removal. The safe pointer turns null instead and can still be checked.
    juce::Component::SafePointer<juce::Component> deleted (c);
    holder.addTab ("A", juce::Colours::red, &a, false);
    holder.addTab ("B", juce::Colours::green, &b, false);
    holder.addTab ("C", juce::Colours::blue, c, true);
    holder.setCurrentTabIndex (2);
    EXPECT_EQ (holder.getShownContent(), c);

    holder.removeTab (2);
    EXPECT_EQ (deleted, nullptr) << "the holder was asked to delete it";
    EXPECT_EQ (holder.getCurrentTabIndex(), 1);
    EXPECT_EQ (holder.getShownContent(), &b);
    EXPECT_TRUE (b.isVisible());
    // From 600 x 300 the bar takes the top 30, and an outline of 1 runs along the other three
    // sides: the width is 600 - 2 = 598, the height 300 - 30 - 1 = 269.
    EXPECT_EQ (b.getBounds(), juce::Rectangle<int> (1, 30, 598, 269)) << "the area beside the bar, inside the outline";
    EXPECT_EQ (holder.getTabBar().getNumGaps(), 3);
    // Index 2 has just become invalid. Like a negative index, it gives null.
    EXPECT_EQ (holder.getTabContentComponent (2), nullptr);
    EXPECT_EQ (holder.getTabContentComponent (-1), nullptr);

    holder.removeTab (7); // outside the tabs: nothing
    EXPECT_EQ (holder.getNumTabs(), 2);
}

// A tab's index stays its identity for name, colour and icon; the display order is a separate list
// from position to index, and a move rewrites that list alone.
TEST (DockingTabs, MovingATabChangesOnlyWhereItIsDrawn)
{
    FixedTabs holder (100);
    holder.setBounds (0, 0, 600, 200);
    const juce::Image icon (juce::Image::ARGB, 8, 8, true);
    for (auto* name : { "A", "B", "C" })
        holder.addTab (name, juce::Colours::grey, nullptr, false);
    holder.setTabBackgroundColour (0, juce::Colours::red);
    holder.setTabIcon (0, icon);

    auto& bar = holder.getTabBar();
    // Taking 0 out of 0, 1, 2 leaves 1, 2, and putting it back at position 2 gives 1, 2, 0. Tab 0
    // is then drawn in the third place, at 6 + 2 x 106 = 218.
    bar.moveTab (0, 2);
    EXPECT_EQ (bar.getDisplayOrder(), juce::Array<int> ({ 1, 2, 0 }));
    EXPECT_EQ (bar.getTabButton (0)->getX(), 218) << "drawn last";
    EXPECT_EQ (bar.getTabNames()[0], "A");
    EXPECT_EQ (bar.getTabBackgroundColour (0), juce::Colours::red);
    EXPECT_EQ (bar.getTabIcon (0), icon);

    // The first argument is a tab index, not a position: tab 1, drawn first at this point, goes to
    // the end.
    bar.moveTab (1, -1);
    EXPECT_EQ (bar.getDisplayOrder(), juce::Array<int> ({ 2, 0, 1 })) << "a negative position means the last";
}

TEST (DockingTabs, AListDragOverATabSelectsItAndOtherDragsDoNothing)
{
    MDIPanel panel;
    panel.setSize (600, 300);
    for (auto* name : { "A", "B" })
        panel.addDocument (makeDocument (name), juce::Colours::grey, true);
    auto& bar = panel.getTabComponent()->getTabBar();
    // The drags without effect are tried first and rely on tab 1 being selected, since a wrong
    // selection of tab 0 would otherwise go unnoticed.
    ASSERT_EQ (bar.getCurrentTabIndex(), 1);

    juce::TableListBox list;
    juce::Component other;
    const auto overFirstTab = bar.getTabButton (0)->getBounds().getCentre();
    bar.itemDragMove (dragOf (&other, overFirstTab));
    EXPECT_EQ (bar.getCurrentTabIndex(), 1);
    bar.itemDragMove (dragOf (&list, bar.getGap (0)->getBounds().getCentre()));
    EXPECT_EQ (bar.getCurrentTabIndex(), 1) << "over a gap";
    bar.itemDragMove (dragOf (&list, overFirstTab));
    EXPECT_EQ (bar.getCurrentTabIndex(), 0);
    // Selecting A puts it behind B, so the panel's list ends with the active document.
    EXPECT_EQ (documentNames (panel), juce::StringArray ({ "B", "A" })) << "the panel's order follows";
}

TEST (DockingTabs, TheTabsCloseButtonClosesItsDocumentAndADoubleClickDocksThePanelInColumns)
{
    MDIPanel panel;
    panel.setSize (600, 300);
    for (auto* name : { "A", "B" })
        panel.addDocument (makeDocument (name), juce::Colours::grey, true);

    auto* tab = dynamic_cast<MDICustomTabBarButton*> (panel.getTabComponent()->getTabBar().getTabButton (0));
    ASSERT_NE (tab, nullptr);
    // The handler is called directly, so no message loop has to run. The click removes document A
    // together with its tab, and the pointer in tab must not be used after it.
    tab->buttonClicked (tab->getCloseButton());
    EXPECT_EQ (documentNames (panel), juce::StringArray ({ "B" }));

    // Index 0 is B's tab by now, so the button is fetched again.
    tab = dynamic_cast<MDICustomTabBarButton*> (panel.getTabComponent()->getTabBar().getTabButton (0));
    tab->mouseDoubleClick (mouseAt (*tab, { 5, 5 }));
    EXPECT_EQ (panel.getLayoutMode(), MDIPanel::docked);
    EXPECT_EQ (panel.getNumDocuments(), 1);
}
