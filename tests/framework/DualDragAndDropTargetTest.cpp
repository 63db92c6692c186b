// One handler for both kinds of drag: the framework's drags (asset lists) and our own container's arrive alike.

#include "framework/DualDragAndDropTarget.h"

#include <gtest/gtest.h>

namespace
{
// Logs each callback as one text entry, so the order of events, the positions and the alt key can
// be compared in a single string. It accepts just two descriptions, one for each kind of drag.
struct Cell : juce::Component, nyo::DualDragAndDropTarget
{
    bool isInterestedInDrag (const juce::String& description, juce::Component*) override
    {
        return description == "_BlockItem_" || description == "list";
    }
    void dragEntered (const juce::String& d, juce::Component*, int x, int y) override
    {
        log.add ("enter " + d + " " + juce::String (x) + "," + juce::String (y));
    }
    void dragMoved (const juce::String& d, juce::Component*, int x, int y, const juce::MouseEvent& e) override
    {
        log.add ("move " + d + " " + juce::String (x) + "," + juce::String (y) + (e.mods.isAltDown() ? " alt" : ""));
    }
    void dragExited (const juce::String& d, juce::Component*) override { log.add ("exit " + d); }
    void dragDropped (const juce::String& d, juce::Component* source, int x, int y, const juce::MouseEvent& e) override
    {
        log.add ("drop " + d + " " + juce::String (x) + "," + juce::String (y) + (e.mods.isAltDown() ? " alt" : ""));
        lastSource = source;
    }
    bool drawDragImageWhenOver() override { return false; }

    juce::StringArray log;
    juce::Component* lastSource = nullptr;
};
} // namespace

TEST (DualDragAndDropTarget, BothKindsOfDragReachTheSameHandlers)
{
    Cell cell;
    juce::Component list;
    // The current modifiers are global to the process, so they are put back at the end; otherwise
    // later tests would run with alt held down.
    const auto savedMods = juce::ModifierKeys::currentModifiers;
    // The framework's drag details carry no modifier keys, so the alt expected for the list drag
    // has to come from this global state.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::altModifier;

    juce::DragAndDropTarget& framework = cell;
    const juce::DragAndDropTarget::SourceDetails details (juce::var ("list"), &list, { 3, 4 });
    EXPECT_TRUE (framework.isInterestedInDragSource (details));
    EXPECT_FALSE (framework.isInterestedInDragSource ({ juce::var ("other"), &list, {} }));
    framework.itemDragEnter (details);
    framework.itemDragMove (details);
    framework.itemDragExit (details);
    framework.itemDropped (details);
    // The source is not part of the log, so it is checked here, before the second drop sets it
    // again.
    EXPECT_EQ (cell.lastSource, &list);
    EXPECT_FALSE (framework.shouldDrawDragImageWhenOver());

    nyo::DragAndDropTarget& ours = cell;
    // Made while the global modifiers still say alt, since the log expects alt on this path too.
    const auto e = cell.makeMouseEvent ({ 7, 8 });
    EXPECT_TRUE (ours.isInterestedInDragSource ("_BlockItem_", &list));
    ours.itemDragEnter ("_BlockItem_", &list, 7, 8);
    ours.itemDragMove ("_BlockItem_", &list, 7, 8, e);
    ours.itemDragExit ("_BlockItem_", &list);
    ours.itemDropped ("_BlockItem_", &list, 7, 8, e);
    EXPECT_FALSE (ours.shouldDrawDragImageWhenOver());
    juce::ModifierKeys::currentModifiers = savedMods;

    // Eight entries, four for each kind of drag, in call order. The shared format shows that both
    // interfaces end in the same overrides.
    EXPECT_EQ (cell.log.joinIntoString ("|"), "enter list 3,4|move list 3,4 alt|exit list|drop list 3,4 alt|"
                                              "enter _BlockItem_ 7,8|move _BlockItem_ 7,8 alt|exit _BlockItem_|"
                                              "drop _BlockItem_ 7,8 alt");
}
