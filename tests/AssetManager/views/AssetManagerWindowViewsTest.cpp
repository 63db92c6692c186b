// The asset manager window's views: numbered views made for paths, found by path, opened by showWindow, the View menu
// and what its choices do.

#include "AssetManager/views/AssetManagerWindow.h"
#include "AssetManager/views/GridPreviewComponent.h"
#include "AssetManager/views/XMLFunctionMapper.h"
#include "AssetManager/views/XMLFunctions.h"
#include "AssetViewFixtures.h"
#include "core/SettingsKeys.h"
#include "support/FakeKeys.h"
#include "support/FakePointer.h"
#include "support/PeerMouse.h"
#include "windows/MDIPanel.h"

namespace
{
// Adds the asset manager window to the view fixture's workspace and scripted dialogs. The window
// is a single shared instance, so each test has to end by deleting it.
struct AssetManagerWindowViews : AssetViewFixtures::ViewFixture
{
    void TearDown() override
    {
        // The window goes before the fixture is torn down, as its views still show folders of the
        // fixture's workspace.
        AssetManagerWindow::deleteInstance();
        AssetViewFixtures::ViewFixture::TearDown();
    }

    // The first call in a test creates the window, hidden and without views; later calls return
    // the same one.
    AssetManagerWindow& window()
    {
        auto* w = AssetManagerWindow::getInstance();
        EXPECT_NE (w, nullptr);
        return *w;
    }
};

/** Each item of a menu and its submenus, in order: id, text, ticked. */
std::vector<std::tuple<int, juce::String, bool>> itemsOf (const juce::PopupMenu& menu)
{
    // A vector keeps the menu's order, so comparing it with an expected list also checks where
    // each item stands.
    std::vector<std::tuple<int, juce::String, bool>> items;
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        const auto& item = it.getItem();
        // Separators and other entries that cannot be chosen have the id 0 and are left out.
        if (item.itemID != 0)
            items.emplace_back (item.itemID, item.text, item.isTicked);
    }
    return items;
}
// The tests that give a window on the display the keyboard focus run alone: another test's window taking the
// display's focus would take their keys.
using AssetManagerWindowViewsOnTheDisplay = AssetManagerWindowViews;

/** The display's button is up again for the tests after a drag on the display, whatever failed. */
struct ButtonUpAtTheEnd
{
    // A failed ASSERT returns from the test at once, but destructors still run on that way out, so
    // the release cannot be skipped.
    ~ButtonUpAtTheEnd() { FakePointer::button (false); }
};
} // namespace

TEST_F (AssetManagerWindowViews, ViewsAreNumberedFromZeroFoundByTheirExactPathAndDeletedWhenClosed)
{
    makeFolder ("Rock", {});
    auto& w = window();
    auto* first = w.createViewForPath (presetsPath(), nullptr);
    auto* second = w.createViewForPath (folderPath ("Rock"), nullptr);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (first->getComponentID(), "View : 0");
    EXPECT_EQ (second->getComponentID(), "View : 1");
    EXPECT_EQ (w.getMDIPanel()->getNumDocuments(), 2);
    // Both sides are cast to int because the property holds a signed value, while a colour's ARGB
    // is unsigned.
    EXPECT_EQ ((int) first->getProperties()[MDIPanel::backgroundKey], (int) juce::Colours::grey.getARGB())
        << "added as a grey document";

    EXPECT_EQ (w.findViewWithPathOf (presetsPath()), first);
    EXPECT_EQ (w.findViewWithPathOf (folderPath ("Rock")), second);
    // Paths are compared as text. A view on this folder exists, but its path ends with a separator
    // and this one does not, so nothing is found.
    EXPECT_EQ (w.findViewWithPathOf (workspace.place (4).getFullPathName()), nullptr) << "without the separator";

    // The safe pointer turns null when its component is deleted, which tells a closed and deleted
    // view from one merely taken out of the panel.
    juce::Component::SafePointer<juce::Component> gone (second);
    EXPECT_TRUE (w.getMDIPanel()->closeDocument (second, true));
    EXPECT_EQ (gone.getComponent(), nullptr);
    // Just one view is left, yet the number goes on from the highest given so far. The call also
    // makes a second view for a path that already has one, so a caller who wants to reuse a view
    // must look for it first.
    EXPECT_EQ (w.createViewForPath (presetsPath(), nullptr)->getComponentID(), "View : 2") << "numbers never return";
}

TEST_F (AssetManagerWindowViews, AViewMadeForASourceStartsItsHistoryThere)
{
    makeFolder ("Rock", {});
    auto* view = window().createViewForPath (folderPath ("Rock"), nullptr);
    ASSERT_NE (view, nullptr);
    EXPECT_EQ (view->getSourcePath(), folderPath ("Rock"));
    // The one entry is the path asked for, so a step back cannot lead to a source the user never
    // chose.
    EXPECT_EQ (view->getHistoryPaths(), juce::StringArray (folderPath ("Rock")))
        << "not the skin's default source the view was built with";
    EXPECT_EQ (view->getHistoryIndex(), 0);
}

TEST_F (AssetManagerWindowViews, ShowWindowAddsAViewOnlyForASourceNoViewShows)
{
    // The first call finds no view and adds one, so that the window is not empty. The second finds
    // that view and adds nothing.
    AssetManagerWindow::showWindow (nullptr); // no preset source: one view of the skin's default
    auto& w = window();
    ASSERT_EQ (w.getMDIPanel()->getNumDocuments(), 1);
    AssetManagerWindow::showWindow (nullptr);
    EXPECT_EQ (w.getMDIPanel()->getNumDocuments(), 1) << "no source adds nothing while a view exists";
    EXPECT_TRUE (w.isVisible());
}

TEST_F (AssetManagerWindowViews, TheViewMenuOffersThePlacesAndWithCommandTheSettingsItems)
{
    // The first argument says whether Command is held, the second whether views persist. Here the
    // second is true and still nothing is ticked, as the persist item is offered with Command
    // alone.
    const auto plain = itemsOf (AssetManagerWindow::createViewMenu (false, true));
    const std::vector<std::tuple<int, juce::String, bool>> places = {
        { 22, "Qor-Fx BankA", false }, { 23, "Qor-Fx BankB", false },    { 24, "Qor-Fx BankC", false },
        { 25, "Qor-Fx Cabs", false },  { 3, "Qor-Edit Banks", false },   { 4, "Qor-Edit Presets", false },
        { 6, "Qor-Edit Cabs", false }, { 5, "Qor-Edit Effects", false }, { 11, "Snapshots", false },
        { 9, "Backups", false },       { 10, "Limbo", false },           { 29, "Desktop", false },
        { 30, "Documents", false },
    };
    auto expected = places;
    // The id 101 has two texts: "Reset View Settings" here and "Default" in the menu with Command.
    expected.emplace_back (101, "Reset View Settings", false);
    EXPECT_EQ (plain, expected);

    // The persist state changes the tick of item 100 and nothing else in the list.
    for (bool persistent : { false, true })
    {
        SCOPED_TRACE (persistent);
        auto withCommand = places;
        withCommand.emplace_back (100, "Persist View Settings Accross Sessions", persistent);
        withCommand.emplace_back (101, "Default", false);
        withCommand.emplace_back (102, "User", false);
        // The texts "Default" and "User" appear twice, so the ids 101 to 104 are what tells the
        // four items apart.
        withCommand.emplace_back (103, "Default", false);
        withCommand.emplace_back (104, "User", false);
        EXPECT_EQ (itemsOf (AssetManagerWindow::createViewMenu (true, persistent)), withCommand);
    }
}

TEST_F (AssetManagerWindowViews, APlaceChosenAddsAViewOfItAndPersistToggles)
{
    auto& w = window();
    w.createViewForPath (presetsPath(), nullptr);
    // A place's menu id is also its folder number: item 3, "Qor-Edit Banks", opens the folder that
    // workspace.place (3) returns.
    w.applyViewMenuChoice (WorkspaceFolders::QOREDIT_BANKS);
    ASSERT_EQ (w.getViews().size(), 2);
    EXPECT_EQ (w.getViews()[1]->getSourcePath(), workspace.place (3).getFullPathName() + "/");
    EXPECT_EQ (w.getViews()[1]->getName(), "QorEdit/Banks");

    w.applyViewMenuChoice (0);
    EXPECT_EQ (w.getViews().size(), 2) << "dismissed";

    // The setting is global to the process, so it is toggled twice: the first choice must flip it,
    // and the second puts back the value found here.
    const auto before = gQOR_FX_PERSIST_QM_VIEWS_ACCROSS_SESSIONS;
    w.applyViewMenuChoice (AssetManagerWindow::persistViewsItem);
    EXPECT_EQ (gQOR_FX_PERSIST_QM_VIEWS_ACCROSS_SESSIONS != 0, before == 0);
    w.applyViewMenuChoice (AssetManagerWindow::persistViewsItem);
    EXPECT_EQ (gQOR_FX_PERSIST_QM_VIEWS_ACCROSS_SESSIONS, before);
}

TEST_F (AssetManagerWindowViews, SavingViewSettingsWithoutASkinSaysSoOnceAndWithoutViewsDoesNothing)
{
    auto& w = window();
    // This comes before the first view is made and must end without a dialog.
    w.saveViewSettings (true);
    EXPECT_TRUE (dialogs.dialogs.getShown().empty()) << "no views, nothing to save";

    w.createViewForPath (presetsPath(), nullptr);
    // The skin setting is a global character buffer, so its text is copied before the buffer is
    // cleared.
    const auto savedSkinSetting = juce::String (gQOR_FX_DEFAULT_SKIN_FILE);
    std::memset (gQOR_FX_DEFAULT_SKIN_FILE, 0, sizeof (gQOR_FX_DEFAULT_SKIN_FILE));
    dialogs.dialogs.answer (0);
    w.saveViewSettings (true);
    // The setting is restored before any ASSERT can leave the test, so later tests do not start
    // without a skin. The size less one leaves the last byte at the zero the memset wrote.
    savedSkinSetting.copyToUTF8 (gQOR_FX_DEFAULT_SKIN_FILE, sizeof (gQOR_FX_DEFAULT_SKIN_FILE) - 1);
    ASSERT_EQ (dialogs.dialogs.getShown().size(), 1u);
    EXPECT_EQ (dialogs.dialogs.getShown()[0].title, "Error whilst saving");
}

// The command looks for a folder to open in the list's selection and clicked row, and otherwise
// takes the source the list itself shows. Both ways are run on the same list.
TEST_F (AssetManagerWindowViews, NewViewHereOpensAViewOnTheSelectedFolderOrElseOnTheListsSource)
{
    auto& w = window();
    const auto folder = makeFolder ("Library", { "Lead" }, { "Live Set" });
    auto db = openFolder (folder);
    // This view stands alone and is not one of the window's, so the window's count starts at 0 and
    // shows just what the command opens.
    AssetListFixtures::TestView view;
    view.setSize (600, 400);
    view.list.loadData (db, nullptr, true);
    // Runs the command on the list as it then stands and requires the result "OK"; the caller sets
    // the selection and the clicked row first.
    const auto run = [&view]
    {
        juce::String result;
        bool silent = false;
        EXPECT_TRUE (XMLFunctionMapper::getInstance()->runAssetCommand (XMLFunctions::NEW_VIEW_HERE, {}, &view.list,
                                                                        &view, result, silent));
        EXPECT_EQ (result, "OK");
    };

    for (int row = 0; row < view.list.getNumListRows(); ++row)
    {
        // The row a list shows and the asset's index in the database are different numbers, so the
        // row is translated before the database is asked.
        const auto index = view.list.getAssetIndexFromID (row);
        const auto isFolder = db->getAssetInfo (index, AssetTypes::ANY)->assetType == AssetTypes::FOLDER;
        // Assets that are no folder are deselected in the same pass, which leaves "Live Set" as
        // the whole selection.
        db->setSelected (index, isFolder);
        if (isFolder)
            view.list.lastClickRow = row;
    }
    run();
    ASSERT_EQ (w.getViews().size(), 1);
    // Both sides are compared as files, so a separator at the end of the view's path makes no
    // difference.
    EXPECT_EQ (juce::File (w.getViews().getLast()->getSourcePath()), folder.getChildFile ("Live Set"));

    // Nothing selected: the list's own source.
    for (int i = 0; i < db->getNumItems(); ++i)
        db->setSelected (i, false);
    // Clearing the selection is not enough: the clicked row would still point at the folder, and
    // -1 stands for no row.
    view.list.lastClickRow = -1;
    run();
    ASSERT_EQ (w.getViews().size(), 2);
    EXPECT_EQ (juce::File (w.getViews().getLast()->getSourcePath()), folder);
}

TEST_F (AssetManagerWindowViews, SaveBankAsShowsTheNewBankFileInANewViewOrWithHereInThisOne)
{
    auto& w = window();
    auto bank = openBank ("Live.syx", AssetDBFixtures::bankNames ("L"));
    // Saves bank A of the open bank to target. The file and the bank are queued as answers before
    // the command runs, because the command asks for both while it is running.
    const auto save = [&] (const juce::File& target, const juce::String& arguments, iAssetListOwner* view)
    {
        dialogs.dialogs.answerFiles ({ target });
        dialogs.dialogs.answerModal ([] (juce::Component&) { return 1; }); // bank A
        XMLFunctionMapper::getInstance()->executeFunction (XMLFunctions::SAVE_BANK_AS, arguments, bank.get(), view,
                                                           nullptr);
        EXPECT_TRUE (target.existsAsFile()) << target.getFullPathName();
    };

    const auto saved = workspace.place (3).getChildFile ("Saved.syx");
    // With no view given, the new file has to be shown in a view the window makes for it.
    save (saved, {}, nullptr);
    ASSERT_EQ (w.getViews().size(), 1) << "a new view of the saved file";
    auto* view = w.getViews().getFirst();
    EXPECT_EQ (juce::File (view->getSourcePath()), saved);

    // "HERE": the same view shows the new file, and its tree is built again to hold it.
    ASSERT_NE (view->getSourceTree(), nullptr);
    // The mark is put on the present tree component. A tree built again does not carry it, which
    // is a surer sign than a changed pointer, since a new object may get the old address.
    view->getSourceTree()->getProperties().set ("before", true);
    const auto here = workspace.place (3).getChildFile ("Here.syx");
    save (here, "HERE", view);
    EXPECT_EQ (w.getViews().size(), 1);
    EXPECT_EQ (juce::File (view->getSourcePath()), here);
    // The tree is replaced while messages run and may be missing for a moment, so the condition
    // checks for null before it looks for the mark.
    ASSERT_TRUE (MessageLoop::runUntil (
        [&]
        { return view->getSourceTree() != nullptr && ! view->getSourceTree()->getProperties().contains ("before"); }));
}

TEST_F (AssetManagerWindowViewsOnTheDisplay, AViewsListTakesTheKeysTheViewLeavesAndFollowsTheMouseOverTheWholeWindow)
{
    makeFolder ("Keys", { "a", "b", "c" });
    auto& w = window();
    auto* view = w.createViewForPath (folderPath ("Keys"), nullptr);
    ASSERT_NE (view, nullptr);
    AssetManagerWindow::showWindow (nullptr); // on the desktop, with the one view
    auto& list = view->getListView();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return list.getNumListRows() == 3; }));
    auto* db = list.getDataBase();
    ASSERT_NE (db, nullptr);
    // Nothing is selected at the start, so the selection found after the key press comes from the
    // key.
    db->selectAll (false);

    // Command+A pressed while the view's tree has the focus selects every row of the list.
    juce::Component* focused = view->getSourceTree();
    if (focused == nullptr)
        focused = view;
    // A component that does not want the keyboard focus does not keep it when it asks for it, so
    // the wish is set first.
    focused->setWantsKeyboardFocus (true);
    focused->grabKeyboardFocus();
    ASSERT_TRUE (focused->hasKeyboardFocus (false));
    ASSERT_NE (w.getPeer(), nullptr);
    // The key enters through the window's peer and goes to the focused component first, then up
    // through its parents, as a real key press would.
    w.getPeer()->handleKeyPress (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 'a'));
    for (int i = 0; i < db->getNumItems(); ++i)
        EXPECT_TRUE (db->getAssetInfo (i, AssetTypes::ANY)->isSelected) << "asset " << i;

    // The pointer moving over the window's title bar, away from the list, takes a preview bubble away.
    auto* bubble = list.getGridPreview();
    ASSERT_NE (bubble, nullptr);
    // The bubble is given a picture and a target so that it can be shown without the pointer
    // resting on an asset.
    bubble->setPreviewImage (juce::Image (juce::Image::ARGB, 8, 8, true));
    bubble->setTargetPoint (list.getScreenBounds().getCentre());
    bubble->show();
    // The fade must not be running yet, or the check after the mouse move would pass without the
    // move having any effect.
    ASSERT_FALSE (bubble->isTimerRunning (GridPreviewComponent::fadeOutTimerId));
    PeerMouse mouse (w);
    mouse.move (w.getViewButton(), { 2, 2 });
    EXPECT_TRUE (bubble->isTimerRunning (GridPreviewComponent::fadeOutTimerId)) << "the bubble fades out";
}

TEST_F (AssetManagerWindowViewsOnTheDisplay, CtrlZAfterARowDraggedIntoASubFolderPutsItsFileBack)
{
    const auto folder = makeFolder ("Undo", { "a", "b" }, { "Sub" });
    gQOR_FX_WARN_DRAG_AND_DROP_FILES_IN_VIEWS = 0; // the fixture's settings guard puts it back
    auto& w = window();
    auto* view = w.createViewForPath (folderPath ("Undo"), nullptr);
    ASSERT_NE (view, nullptr);
    AssetManagerWindow::showWindow (nullptr);
    auto& list = view->getListView();
    // The three rows are the two files and the folder "Sub".
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return list.getNumListRows() == 3; }));
    ASSERT_TRUE (FakeKeys::focus (w));
    // Declared before the button goes down, so that any failure from here on still releases it.
    ButtonUpAtTheEnd buttonUp;

    int rowA = -1, rowSub = -1;
    for (int r = 0; r < list.getNumListRows(); ++r)
    {
        const auto name = (*list.getRow (r))[ColumnIDs::ASSET_NAME];
        // Rows are found by name, as the order the list sorts them in is not taken for granted. A
        // row still at -1 was not found and stops the test below.
        rowA = name == "a" ? r : rowA;
        rowSub = name == "Sub" ? r : rowSub;
    }
    ASSERT_GE (rowA, 0);
    ASSERT_GE (rowSub, 0);
    // Gives the screen point at a row's middle height and 100 pixels from the table's left edge.
    // The row's position is taken relative to the table, so scrolling is allowed for.
    const auto rowCentre = [&list] (int row)
    { return list.table.localPointToGlobal (list.table.getRowPosition (row, true).getCentre().withX (100)); };

    // A real drag: the pointer on row "a", the button down, carried onto the row "Sub" and let go there.
    ASSERT_TRUE (FakePointer::moveTo (rowCentre (rowA)));
    ASSERT_TRUE (FakePointer::button (true));
    const auto from = rowCentre (rowA), to = rowCentre (rowSub);
    // The pointer travels in ten steps, because a single jump is not how a drag reaches the
    // components on its way. Multiplying before dividing keeps the whole numbers exact at the end:
    // step 10 lands on the target point.
    for (int step = 1; step <= 10; ++step)
        ASSERT_TRUE (FakePointer::moveTo (from + (to - from) * step / 10));
    // Without an active drag, letting the button go would be a mere click and no file would move.
    ASSERT_TRUE (list.isDragAndDropActive());
    ASSERT_TRUE (FakePointer::button (false));
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return folder.getChildFile ("Sub/a.syx").existsAsFile(); }));
    // The undo is tried after the drag is completely over, not just after the file has arrived.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! list.isDragAndDropActive(); }));
    // The file was moved and not copied, so undoing has something to put back.
    EXPECT_FALSE (folder.getChildFile ("a.syx").exists());

    // Ctrl+Z as the window gets it: the peer hands it to whichever component has the keys.
    ASSERT_NE (w.getPeer(), nullptr);
    // The key goes to the peer and not to the list, so this also checks that the drag left the
    // focus where Ctrl+Z can reach the undo.
    w.getPeer()->handleKeyPress (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 'z'));
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return folder.getChildFile ("a.syx").existsAsFile(); }))
        << "the keys are with "
        << (juce::Component::getCurrentlyFocusedComponent() != nullptr
                ? juce::Component::getCurrentlyFocusedComponent()->getName()
                : juce::String ("nobody"));
    // Undo must take the file out of the subfolder too; a copy left there would pass the check
    // above.
    EXPECT_FALSE (folder.getChildFile ("Sub/a.syx").exists());
}
