// Asset commands run from a view that holds a list: opening a folder in the view in the list's mode, and selecting all
// with the list's first row made current.

#include "AssetManager/views/XMLFunctionMapper.h"

#include "AssetListFixtures.h"
#include "AssetManager/views/XMLFunctions.h"

namespace
{
struct AssetCommandView : AssetListFixtures::ListFixture
{
    XMLFunctionMapper& commands = *XMLFunctionMapper::getInstance();
    AssetListFixtures::TestView view;

    /** Selects the list's row of the one asset of that kind, as a click does. */
    void clickKind (AssetDB& db, int assetType)
    {
        for (int row = 0; row < view.list.getNumListRows(); ++row)
        {
            const auto index = view.list.getAssetIndexFromID (row);
            const auto isKind = db.getAssetInfo (index, AssetTypes::ANY)->assetType == assetType;
            db.setSelected (index, isKind);
            if (isKind)
                view.list.lastClickRow = row;
        }
    }

    void run (int id, iDBHost* host)
    {
        juce::String result;
        bool silent = false;
        EXPECT_TRUE (commands.runAssetCommand (id, {}, host, &view, result, silent));
        EXPECT_EQ (result, "OK");
    }
};
} // namespace

TEST_F (AssetCommandView, OpenNodeShowsAFolderInThisViewInTheListsMode)
{
    const auto folder = makeFolder ("Library", { "Lead" }, { "Live Set" });
    auto db = openFolder (folder);
    ASSERT_EQ (db->getNumItems(), 2);
    auto node = juce::parseXML ("<NODE name=\"Library\" type=\"fileNode\"/>");
    view.setSize (600, 400);
    view.list.loadData (db, node.get(), true);
    view.list.setListModeAndReloadData (Nyo_ListViewComponent::GRID);
    clickKind (*db, AssetTypes::FOLDER);

    run (XMLFunctions::OPEN_NODE, &view.list);
    ASSERT_EQ (view.shownPaths.size(), 1);
    EXPECT_EQ (juce::File (view.shownPaths[0]), folder.getChildFile ("Live Set"));
    EXPECT_EQ (node->getStringAttribute ("defaultViewportMode"), "LISTVIEW");

    // A preset is no place to open.
    clickKind (*db, AssetTypes::PRESET);
    run (XMLFunctions::OPEN_NODE, &view.list);
    EXPECT_EQ (view.shownPaths.size(), 1);
}

TEST_F (AssetCommandView, SelectAllMakesTheFirstRowCurrentAndDeselectLeavesIt)
{
    const auto folder = makeFolder ("Three", { "A", "B", "C" });
    auto db = openFolder (folder);
    view.setSize (600, 400);
    view.list.loadData (db, nullptr, true);
    view.list.anchorRow = 2;

    run (XMLFunctions::SELECT_ALL_ASSETS, &view.list);
    EXPECT_EQ (db->getCurrentlySelectedIndexes()->size(), 3);
    EXPECT_EQ (view.list.anchorRow, 0);

    view.list.anchorRow = 2;
    run (XMLFunctions::DESELECT_ALL_ASSETS, &view.list);
    EXPECT_TRUE (db->getCurrentlySelectedIndexes()->isEmpty());
    EXPECT_EQ (view.list.anchorRow, 2);

    db->setSelected (1, true);
    run (XMLFunctions::SELECT_INVERSE, &view.list);
    EXPECT_EQ (*db->getCurrentlySelectedIndexes(), juce::Array<int> ({ 0, 2 }));
}

TEST_F (AssetCommandView, CtrlCAndCtrlVAsTheSystemSendsThemCopyAndPasteANumberedCopy)
{
    const auto folder = makeFolder ("Keys", { "Lead" });
    auto db = openFolder (folder);
    view.setSize (600, 400);
    view.list.loadData (db, nullptr, true);
    db->setSelected (0, true);

    // The system's text of Ctrl+C is the control character 3, its key code the letter.
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::commandModifier);
    view.list.keyPressed (juce::KeyPress ('c', ctrl, (juce::juce_wchar) 3), &view.list.table);
    EXPECT_TRUE (workspace.place (27).getChildFile ("Lead.syx").existsAsFile());
    view.list.keyPressed (juce::KeyPress ('v', ctrl, (juce::juce_wchar) 22), &view.list.table);
    EXPECT_TRUE (folder.getChildFile ("Lead(2).syx").existsAsFile());
}
