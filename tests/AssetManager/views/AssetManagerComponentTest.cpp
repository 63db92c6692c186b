// One asset-manager view: its layout, dividers, history, titles and sources (inside the source tree and outside it).

#include "AssetViewFixtures.h"
#include "windows/MDIPanel.h"

using AssetViewFixtures::ViewFixture;

namespace
{
using AssetManagerComponentLayout = ViewFixture;
using AssetManagerComponentHistory = ViewFixture;
using AssetManagerComponentSources = ViewFixture;
using PanelResizerDrag = ViewFixture;

// Builds a left-button drag event for target from a point given in the parent's coordinates. The
// mouse-down position is set to the same point as the event, so the event reports no distance from
// the drag's start; a component has to work from the event's position, not from the distance
// dragged.
juce::MouseEvent dragEventAt (juce::Component& target, juce::Point<int> positionInParent)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    // With the tree divider at (150, 6), the parent point (200, 300) becomes the local point (50,
    // 294). The conversion uses where the target stands now, so each step of a drag needs an event
    // of its own, built after the step before it.
    const auto local = (positionInParent - target.getPosition()).toFloat();
    return juce::MouseEvent (source, local, juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &target, &target, juce::Time::getCurrentTime(), local, juce::Time::getCurrentTime(), 1,
                             false);
}
} // namespace

TEST_F (AssetManagerComponentLayout, AFreshViewShowsTheTreeAt150TheFooterAt24AndTheInfoPanelCollapsed)
{
    // The checks share one sum: the view is 768 high, the footer takes the last 24 pixels and so
    // begins at 744. Panels and dividers begin 6 pixels down and are 738 high, which ends them at
    // 744 as well.
    auto& view = makeView();
    EXPECT_EQ (view.getBounds(), juce::Rectangle<int> (0, 0, 1040, 768));
    EXPECT_EQ (view.getTreePanel().getBounds(), juce::Rectangle<int> (0, 6, 150, 768 - 24 - 6));
    EXPECT_EQ (view.getTreeResizer().getBounds(), juce::Rectangle<int> (150, 6, 6, 768 - 24 - 6));
    EXPECT_EQ (view.getFooter().getBounds(), juce::Rectangle<int> (0, 744, 1040, 24));
    // Collapsed means a width of 0 at the right edge, x = 1040; the panel still keeps its y and
    // its height.
    EXPECT_EQ (view.getInfoPanel().getBounds(), juce::Rectangle<int> (1040, 6, 0, 768 - 24 - 6));
    EXPECT_TRUE (view.isInfoPanelCollapsed());
    // The pane begins after the 150 pixels of the tree and the 6 of its divider. Unlike the panels
    // it starts at y 0, and being 744 high it also ends at the footer.
    EXPECT_EQ (view.getViewport().getBounds(), juce::Rectangle<int> (156, 0, 1040 - 156, 744));
    EXPECT_EQ (view.getRememberedTreeWidth(), 150);
    EXPECT_EQ (view.getViewColour(), juce::Colour (0xff204060)) << "the description's baseColor";
    // The property is read back as a signed int, while 0xff204060 is too large for one and is
    // unsigned as a literal. Casting both sides compares the same 32 bits.
    EXPECT_EQ ((int) view.getProperties()[MDIPanel::backgroundKey], (int) 0xff204060);

    // The list sits 4 pixels in from the pane's left and top edges.
    EXPECT_EQ (view.getListView().getBounds(), juce::Rectangle<int> (4, 4, 1040 - 156 - 4, 744 - 4));
    EXPECT_EQ (view.getSourcePath(), presetsPath()) << "the skin's default source";
}

// A width of -1 asks for the remembered width, and 0 and 1 never become the remembered one. In the
// case 220, 1, -1 the first step stores 220, the second narrows the panel without storing
// anything, and the third brings 220 back.
TEST_F (AssetManagerComponentLayout, TreeWidthsRememberOnlyWidthsAboveOne)
{
    // steps -> tree panel width, remembered width
    const std::tuple<std::vector<int>, int, int> cases[] = {
        { { 1, -1 }, 150, 150 },      { { 0 }, 0, 150 },         { { 220 }, 220, 220 },
        { { 220, 1, -1 }, 220, 220 }, { { 90, 0, -1 }, 90, 90 },
    };
    for (const auto& [steps, width, remembered] : cases)
    {
        SCOPED_TRACE (juce::String (steps.size()) + " steps, first " + juce::String (steps.front()));
        // The first two cases store no width of their own, so the 150 they expect is the width a
        // new view starts with.
        auto& view = makeView();
        for (auto step : steps)
            view.setTreePanelWidth (step);
        EXPECT_EQ (view.getTreePanel().getWidth(), width);
        EXPECT_EQ (view.getRememberedTreeWidth(), remembered);
        // The divider's 6 pixels are counted even with the tree at width 0, so in that case the
        // pane starts at 6 and not at 0.
        EXPECT_EQ (view.getViewport().getX(), width + 6);
    }
}

TEST_F (AssetManagerComponentLayout, CollapsingAndExpandingTheTreeRestoresItsWidthWithTheDividerAtTheTop)
{
    auto& view = makeView();
    view.setTreePanelWidth (200);
    // Collapsing hides the divider but keeps its 6 pixels free, which is why the pane starts at 6
    // and is 1034 wide. The 200 set before must survive the collapse, since expanding is given no
    // width.
    view.setTreePanelCollapsed (true);
    EXPECT_EQ (view.getTreePanel().getWidth(), 0);
    EXPECT_FALSE (view.getTreeResizer().isVisible());
    EXPECT_EQ (view.getViewport().getX(), 6);
    EXPECT_EQ (view.getViewport().getWidth(), 1040 - 6);

    view.setTreePanelCollapsed (false);
    EXPECT_EQ (view.getTreePanel().getWidth(), 200);
    EXPECT_TRUE (view.getTreeResizer().isVisible());
    // Expanding puts the divider at y 0, while the layout of a fresh view has it at y 6.
    EXPECT_EQ (view.getTreeResizer().getPosition(), juce::Point<int> (200, 0));
}

// Each divider's limits come from the other divider's position: the tree divider may go from 33 to
// the info divider's x less 33, the info divider from the tree divider's x plus 33 to the view's
// width less 33. When both ends of a range meet, the divider is locked and its old limits stay.
TEST_F (AssetManagerComponentLayout, ADividerLocksWhenItsRangeShrinksToOnePositionAndKeepsItsLimits)
{
    auto& view = makeView();
    auto& tree = view.getTreeResizer();
    auto& info = view.getInfoResizer();
    const auto w = view.getWidth();

    // Info divider at 66: the tree divider's range is 33 .. 33.
    info.setTopLeftPosition (300, 6);
    // The dividers are moved directly, so resized() is called to work out limits and locks from
    // the new positions. With the info divider at 300 the tree divider's maximum becomes 267.
    view.resized();
    EXPECT_FALSE (tree.locked);
    EXPECT_EQ (tree.minX, 33);
    EXPECT_EQ (tree.maxX, 300 - 33);
    EXPECT_EQ (tree.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::LeftRightResizeCursor));

    tree.setTopLeftPosition (40, 6);
    info.setTopLeftPosition (66, 6);
    view.resized();
    EXPECT_TRUE (tree.locked);
    // The range worked out for this layout would end at 66 - 33 = 33. Finding 267 shows that
    // locking leaves the limits alone.
    EXPECT_EQ (tree.maxX, 300 - 33) << "the limits of the previous layout";
    EXPECT_EQ (tree.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    // Tree divider at W - 66: the info divider's range is W - 33 .. W - 33.
    info.setTopLeftPosition (w - 20, 6);
    tree.setTopLeftPosition (200, 6);
    view.resized();
    EXPECT_FALSE (info.locked);
    EXPECT_EQ (info.minX, 233);
    tree.setTopLeftPosition (w - 66, 6);
    view.resized();
    EXPECT_TRUE (info.locked);
    // With the view 1040 wide the tree divider is at 974, which would make the minimum 974 + 33 =
    // 1007. The 233 is left from the tree divider's earlier place at 200.
    EXPECT_EQ (info.minX, 233);
    EXPECT_EQ (info.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

// A drag step outside the limits is ignored as a whole, not cut down to the nearest limit, so the
// divider waits at its last accepted place until the pointer is back in range.
TEST_F (PanelResizerDrag, ADragPastTheLimitLeavesTheDividerWhereTheLastStepPutItAndTheViewFollows)
{
    auto& view = makeView();
    auto& tree = view.getTreeResizer();
    view.resized(); // the limits follow the dividers the constructor placed last
    const auto max = tree.maxX;
    // The maximum of 417 is the info divider's x less 33, which puts that divider at 450 in a
    // fresh view.
    ASSERT_EQ (max, 3 * 150 - 33);

    // The pointer's height of 300 has no effect: the divider moves sideways and keeps its y of 6.
    tree.mouseDrag (dragEventAt (tree, { 200, 300 }));
    EXPECT_EQ (tree.getPosition(), juce::Point<int> (200, 6));
    // The divider moves during the call, but the panel's width is awaited through the message
    // loop. Reading it straight after the drag could still give the old width.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return view.getTreePanel().getWidth() == 200; }));
    EXPECT_EQ (view.getViewport().getX(), 206);

    tree.mouseDrag (dragEventAt (tree, { max + 1, 300 }));
    EXPECT_EQ (tree.getX(), 200) << "one pixel past the limit";
    tree.mouseDrag (dragEventAt (tree, { 32, 300 }));
    EXPECT_EQ (tree.getX(), 200) << "one pixel before the minimum";
    // The limit itself is allowed, so 417 is taken where 418 was refused. The two refused steps
    // before it did not end the drag.
    tree.mouseDrag (dragEventAt (tree, { max, 300 }));
    EXPECT_EQ (tree.getX(), max) << "back inside the range";
}

TEST_F (PanelResizerDrag, TheDividerPaintsTheViewColourDarkerAndItsGripperInTheMiddle)
{
    const auto gripper = AssetListFixtures::addPicture ("pane-gripper.png", 0xffff00ff, 2, 10);
    auto& view = makeView();
    PanelResizer resizer (&view);
    resizer.setSize (6, 100);
    // At scale 1 one image pixel is one component pixel, so the positions below can be read as the
    // divider's own coordinates.
    const auto image = resizer.createComponentSnapshot (resizer.getLocalBounds(), false, 1.0f);
    EXPECT_EQ (image.getPixelAt (0, 0), PanelResizer::shadeOf (view.getViewColour(), false));
    EXPECT_EQ (image.getPixelAt (2, 50), juce::Colour (0xffff00ff)) << "gripper at (3 - 1, 50 - 5)";
    // The 10 pixel high gripper covers rows 45 to 54, so row 44 is the last one above it and must
    // show the plain shade.
    EXPECT_EQ (image.getPixelAt (2, 44), PanelResizer::shadeOf (view.getViewColour(), false));
    EXPECT_NE (PanelResizer::shadeOf (view.getViewColour(), true), PanelResizer::shadeOf (view.getViewColour(), false));
}

// Going back does not cut off what follows. After A, B and C the index is 3, the step back makes
// it 2, and D is still added behind C, at index 4. Asking for B again finds it in the list and
// moves nothing.
TEST_F (AssetManagerComponentHistory, BackThenANewPathAppendsAndAKnownPathAddsNothing)
{
    makeFolder ("A", { "a1" });
    makeFolder ("B", { "b1" });
    makeFolder ("C", { "c1" });
    makeFolder ("D", { "d1" });
    auto& view = makeView();
    const auto start = view.getSourcePath();

    for (auto name : { "A", "B", "C" })
        view.setSources (folderPath (name), &view, nullptr);
    view.goHistory (-1);
    EXPECT_EQ (view.getSourcePath(), folderPath ("B"));
    view.setSources (folderPath ("D"), &view, nullptr);
    view.setSources (folderPath ("B"), &view, nullptr);

    EXPECT_EQ (view.getHistoryPaths(),
               juce::StringArray (start, folderPath ("A"), folderPath ("B"), folderPath ("C"), folderPath ("D")));
    EXPECT_EQ (view.getHistoryIndex(), 4) << "B again leaves the index on D";
    // The step counts from D at index 4, not from B, the source set last, and so arrives at C.
    view.goHistory (-1);
    EXPECT_EQ (view.getSourcePath(), folderPath ("C"));

    // Each source reaches the list.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return view.getListView().getNumListRows() == 1; }));
    EXPECT_EQ (ListFixture::column (view.getListView(), ColumnIDs::DB_FILE_NAME), juce::StringArray ({ "c1.syx" }));
}

// With two entries the index stays between 0 and 1. The second step in each direction must leave
// both the source and the index as they were.
TEST_F (AssetManagerComponentHistory, StepsPastEitherEndDoNothing)
{
    makeFolder ("A", {});
    auto& view = makeView();
    const auto start = view.getSourcePath();
    view.setSources (folderPath ("A"), &view, nullptr);

    view.goHistory (-1);
    view.goHistory (-1);
    EXPECT_EQ (view.getSourcePath(), start);
    EXPECT_EQ (view.getHistoryIndex(), 0);
    view.goHistory (1);
    view.goHistory (1);
    EXPECT_EQ (view.getSourcePath(), folderPath ("A"));
    EXPECT_EQ (view.getHistoryIndex(), 1);

    // The index stood at 1 before the clearing. A step back on the empty history must end at 0,
    // not at -1, which would point in front of the first entry added later.
    view.clearXML();
    view.goHistory (-1);
    EXPECT_EQ (view.getHistoryIndex(), 0) << "an empty history";
    EXPECT_TRUE (view.getHistoryPaths().isEmpty());
}

TEST_F (AssetManagerComponentSources, WorkspaceSourcesAreTitledRelativeToTheWorkspaceOthersWithTheirPath)
{
    makeFolder ("Rock", { "r1" });
    auto& view = makeView();
    EXPECT_EQ (view.getName(), "QorEdit/Presets");
    view.setSources (folderPath ("Rock"), &view, nullptr);
    EXPECT_EQ (view.getName(), "QorEdit/Presets/Rock");

    // The folder stands beside the workspace root and its name begins with the root's name. A test
    // of the bare path prefix would therefore take it for a part of the workspace.
    const auto outside = workspace.root.getSiblingFile (workspace.root.getFileName() + "-outside");
    outside.createDirectory();
    view.setSources (outside.getFullPathName(), nullptr, nullptr);
    EXPECT_EQ (view.getName(), outside.getFullPathName() + "/") << "a folder's path as the view keeps it";
    outside.deleteRecursively();
}

TEST_F (AssetManagerComponentSources, ASourceOutsideTheTreeShowsItsFolderInTableModeWithNoNode)
{
    const auto outside = workspace.root.getSiblingFile (workspace.root.getFileName() + "-elsewhere");
    outside.createDirectory();
    const auto image = AssetDBFixtures::preset1 (0, "Far");
    ASSERT_TRUE (SafeFileWriter::write (outside.getChildFile ("Far.syx"), image.data(), image.size()).wasOk());

    auto& view = makeView();
    // The list starts in the other mode, so that finding TABLE below proves the call changed it.
    view.getListView().setListMode (Nyo_ListViewComponent::GRID);
    view.setSources (outside.getFullPathName(), nullptr, nullptr); // asked by another view: no drives fallback
    EXPECT_EQ (view.getCurrentTreeNodeXML(), nullptr);
    EXPECT_EQ (view.getViewport().getNode(), nullptr);
    // Without a tree node the pane still has a database, as the folder is read from its path
    // alone.
    ASSERT_NE (view.getViewport().getDatabase(), nullptr);
    EXPECT_EQ (view.getListView().listMode, Nyo_ListViewComponent::TABLE);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return view.getListView().getNumListRows() == 1; }));
    EXPECT_EQ (ListFixture::column (view.getListView(), ColumnIDs::DB_FILE_NAME), juce::StringArray ({ "Far.syx" }));
    outside.deleteRecursively();
}

TEST_F (AssetManagerComponentSources, TheViewItselfFallsBackToTheDrivesNodeForAPathOutsideTheTree)
{
    auto& view = makeView();
    // The second argument is the view that asks. Passing the view itself is what allows the
    // fallback; the test above passes null and gets no node.
    view.setSources ("/", &view, nullptr);
    ASSERT_NE (view.getCurrentTreeNodeXML(), nullptr);
    EXPECT_EQ (view.getCurrentTreeNodeXML()->getStringAttribute ("function"), "COMPUTER_ROOT_DRIVES");
    // The fallback is also written to the view's XML as its default node.
    EXPECT_EQ (view.getViewXml()->getStringAttribute ("defaultTreeNode"), "COMPUTER_ROOT_DRIVES");
}

TEST_F (AssetManagerComponentSources, ANodeListingItsChildrenShowsThemWhateverThePath)
{
    auto& view = makeView();
    auto* root = QMXMLParserHelper::findNodeFromParentWithAttributeAndValue (view.getTreeRoot(), "NODE", "function",
                                                                             "QOREDIT_ROOT");
    ASSERT_NE (root, nullptr);
    // The node wins over the path: the path names the presets folder, but the database is built on
    // the root node and counts that node's two children.
    view.setSources (presetsPath(), &view, root);
    ASSERT_NE (view.getViewport().getDatabase(), nullptr);
    EXPECT_EQ (view.getViewport().getDatabase()->rootNode, root);
    EXPECT_EQ (view.getViewport().getDatabase()->getNumItems(), 2) << "Presets and Banks";
}

TEST_F (AssetManagerComponentSources, TwoSourcesOfOneFolderShareOneDatabaseAndOneListener)
{
    makeFolder ("A", { "a1" });
    auto& view = makeView();
    view.setSources (folderPath ("A"), &view, nullptr);
    auto* first = view.getViewport().getDatabase();
    // The same path a second time must lead to the same database object, so comparing the pointers
    // is enough.
    view.setSources (folderPath ("A"), &view, nullptr);
    EXPECT_EQ (view.getViewport().getDatabase(), first);

    // One change message of the database reloads the list once.
    makeFolder ("A", { "a1", "a2" });
    // The new file is picked up by the refresh, and the list learns of it through the message
    // loop, hence the wait for the second row.
    first->refresh (false);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return view.getListView().getNumListRows() == 2; }));
}

TEST_F (AssetManagerComponentSources, ANodeInListModeOpensAsAList)
{
    auto& view = makeView();
    auto* presets = QMXMLParserHelper::findNodeFromParentWithAttributeAndValue (view.getTreeRoot(), "NODE", "function",
                                                                                "QOREDIT_PRESETS");
    ASSERT_NE (presets, nullptr);
    // The mode is read from the node while the source is being set, so the attribute has to be
    // there first. The node's LISTVIEW corresponds to the list's GRID mode.
    presets->setAttribute ("defaultViewportMode", "LISTVIEW");
    view.setSources (presetsPath(), &view, presets);
    EXPECT_EQ (view.getListView().listMode, Nyo_ListViewComponent::GRID);
}
