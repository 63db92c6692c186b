// The tool strip as the panel builds it: the eight tools in order, not editable, transparent, never the target of a
// tool's own drag, and the view's tool action reached through it.

#include "grid/GridToolbar.h"
#include "FakeGridPanel.h"
#include "GridTestSupport.h"

struct GridToolbarTest : GridTest
{
};

TEST_F (GridToolbarTest, HoldsTheEightToolsAndIsNoDropTargetForThem)
{
    FakeGridPanel panel (graph);
    GridToolbar toolbar (true, &graph, &panel);
    toolbar.populateComponent();

    EXPECT_TRUE (toolbar.isVertical());
    EXPECT_FALSE (toolbar.isEditingActive());
    EXPECT_EQ (toolbar.getItemGap(), -1);
    EXPECT_EQ (toolbar.findColour (nyo::Toolbar::backgroundColourId).getAlpha(), 0);
    juce::StringArray names;
    for (int i = 0; i < toolbar.getNumItems(); ++i)
        names.add (toolbar.getItemComponent (i)->getName());
    EXPECT_EQ (names.joinIntoString (","), "controllers,cable,shunt,bypass,init,trash,undo,redo");
    EXPECT_FALSE (toolbar.isInterestedInDragSource ("_ToolItem_", toolbar.getItemComponent (1)));
    EXPECT_FALSE (toolbar.isInterestedInDragSource (nyo::Toolbar::toolbarDragDescriptor, nullptr));

    toolbar.setCurrentlySelectedBlockFromToolOfType (GridToolbarItemFactory::shunt, 3);
    EXPECT_EQ (panel.calls.joinIntoString ("|"), "tool 4 3");
}
