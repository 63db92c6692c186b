// The view settings on disk: closing the asset manager window while views persist keeps each view's presentation and
// column layout in the user's copy beside the skin, and the next view of that source, after the next start, shows it
// again; "Reset View Settings" in the View menu (without Ctrl) returns every view to the skin's own description, and
// the next close replaces what was kept. The skin is a real one, loaded by the skin manager from a scratch folder in
// its skin folder whose document is not a ".sqory" (so that no other program's skin list ever shows it).

#include "AssetManager/database/QMXMLParserHelper.h"
#include "AssetManager/views/AssetManagerWindow.h"
#include "AssetManager/views/AssetViewFixtures.h"
#include "AssetManager/views/Nyo_ViewportToolbarButton.h"
#include "AssetManager/views/Nyo_ViewportToolbarManager.h"
#include "AssetManager/views/ToolbarFixtures.h"
#include "AssetManager/views/ViewToolbar.h"
#include "AssetManager/views/ViewToolbarItemFactory.h"
#include "core/SettingsKeys.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "support/SamePixels.h"

namespace
{
constexpr juce::uint32 buttonColour = 0xff102030;

juce::MemoryBlock zipOf (const std::vector<std::pair<juce::String, juce::MemoryBlock>>& entries)
{
    juce::ZipFile::Builder builder;
    for (const auto& [name, bytes] : entries)
        builder.addEntry (new juce::MemoryInputStream (bytes, true), 0, name, juce::Time::getCurrentTime());
    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}

juce::MemoryBlock pngOf (juce::uint32 colour, int size)
{
    juce::Image image (juce::Image::ARGB, size, size, false);
    image.clear (image.getBounds(), juce::Colour (colour));
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

struct ViewSettingsOnDisk : AssetViewFixtures::ViewFixture
{
    void SetUp() override
    {
        AssetViewFixtures::ViewFixture::SetUp();
        auto* skins = skin.skins;
        savedSkin = std::move (skins->skinXML);
        savedArchive = skins->skinArchiveName;
        savedQMArchive = skins->qmArchiveName;
        savedLoaded = skins->skinLoaded;

        using namespace ToolbarFixtures;
        const auto view = AssetViewFixtures::viewText().replace (
            "<INFOPANEL", "<TOOLBARS toolbar=\"group\" defaultDepth=\"24\"/><INFOPANEL");
        const auto toolbars = "<TOOLBARS><TOOLBAR name=\"group\"><TOOLBAR toolbar=\"modes\"/></TOOLBAR>"
                              + toolbar ("modes", item ("LIST") + item ("TABLE")) + "</TOOLBARS>";
        const auto widgets = "<WIDGETS>" + widget ("LIST", "TOGGLE_BUTTON", "LIST_VIEW", "upImage=\"t-up.png\"")
                             + widget ("TABLE", "TOGGLE_BUTTON", "DETAIL_VIEW", "upImage=\"t-up.png\"") + "</WIDGETS>";

        // Fixed widths: a column sized to its contents would depend on whether the rows had arrived when it was set.
        const auto document = AssetViewFixtures::documentText (view).replace ("\"AUTO\"", "\"90\"");

        folder = skins->getSkinFolder().getChildFile ("qe-view-settings-" + juce::Uuid().toString());
        ASSERT_TRUE (folder.createDirectory().wasOk());
        ASSERT_TRUE (folder.getChildFile ("views.skin")
                         .replaceWithText ("<SKIN name=\"Views\" skin=\"views.zip\" version=\"1.5\" "
                                           "skinEngineVersion=\"2\"><GridUnitSkin/></SKIN>"));
        const auto skinArchive = zipOf ({ { "blank.png", pngOf (0xff000000, 4) } });
        ASSERT_TRUE (folder.getChildFile ("views.zip").replaceWithData (skinArchive.getData(), skinArchive.getSize()));
        ASSERT_TRUE (folder.getChildFile ("QM.sqory")
                         .replaceWithText ("<QMSKIN name=\"default\" skin=\"qm.zip\">" + document + widgets + toolbars
                                           + "</QMSKIN>"));
        const auto qmArchive = zipOf ({ { "t-up.png", pngOf (buttonColour, 16) } });
        ASSERT_TRUE (folder.getChildFile ("qm.zip").replaceWithData (qmArchive.getData(), qmArchive.getSize()));
        skinPath = folder.getFileName() + "/views.skin";

        makeFolder ("Songs", { "Alpha", "Beta", "Gamma" });
        start();
    }

    void TearDown() override
    {
        AssetManagerWindow::deleteInstance();
        auto* skins = skin.skins;
        skins->skinXML = std::move (savedSkin);
        skins->skinArchiveName = savedArchive;
        skins->qmArchiveName = savedQMArchive;
        skins->skinLoaded = savedLoaded;
        folder.deleteRecursively();
        AssetViewFixtures::ViewFixture::TearDown();
    }

    /** What a start of the editor does with the skin: the skin setting's skin, with the user's copy of the views
        when they persist and it exists. */
    void start()
    {
        ASSERT_TRUE (skin.skins->changeSkin (skinPath)) << skin.skins->getLastError();
        ASSERT_EQ (skin.skins->getQMXML()->getStringAttribute ("skin"), "qm.zip");
    }

    AssetManagerComponent& openView()
    {
        auto* window = AssetManagerWindow::getInstance();
        EXPECT_NE (window, nullptr);
        window->setSize (1036, 680);
        auto* view = window->createViewForPath (folderPath ("Songs"), nullptr);
        EXPECT_NE (view, nullptr);
        view->setSize (AssetManagerComponent::defaultWidth, AssetManagerComponent::defaultHeight);
        EXPECT_TRUE (MessageLoop::runUntil ([view] { return view->getListView().getNumListRows() == 3; }));
        return *view;
    }

    /** The button of the view's toolbar at index (0 list mode, 1 table mode). */
    static Nyo_ViewportToolbarButton& button (AssetManagerComponent& view, int index)
    {
        auto* manager = view.getViewport().getToolbarManager();
        auto* toolbar = manager != nullptr ? manager->getToolbar (0) : nullptr;
        auto* found =
            toolbar != nullptr ? dynamic_cast<Nyo_ViewportToolbarButton*> (toolbar->getItemComponent (index)) : nullptr;
        if (found == nullptr)
            throw std::runtime_error ("the view has no toolbar button " + std::to_string (index));
        return *found;
    }

    /** The user drags the right edge of a table column by dx pixels. */
    static void dragColumnEdge (AssetManagerComponent& view, int columnId, int dx)
    {
        auto& header = view.getListView().table.getHeader();
        const auto edge = header.getColumnPosition (header.getIndexOfColumnId (columnId, true)).getRight() - 1;
        const auto y = (float) header.getHeight() / 2.0f;
        const juce::Point<float> down ((float) edge, y), to ((float) (edge + dx), y);
        header.mouseDown (mouseEventOn (header, down));
        header.mouseDrag (mouseEventOn (header, to, {}, down, 1, true));
        header.mouseUp (mouseEventOn (header, to, {}, down, 1, true));
    }

    /** What the user changes in a view: the name column 40 pixels wider, then the list mode by its button. */
    static void widenNamesAndShowAsList (AssetManagerComponent& view)
    {
        dragColumnEdge (view, nameColumn(), 40);
        ASSERT_EQ (nameWidth (view), 160);
        button (view, 0).triggerClick();
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return button (view, 0).getToggleState(); }));
        ASSERT_EQ (view.getListView().listMode, Nyo_ListViewComponent::GRID);
    }

    static int nameWidth (AssetManagerComponent& view)
    {
        return view.getListView().table.getHeader().getColumnWidth (nameColumn());
    }

    static int nameColumn() { return Nyo_ListViewComponent::getColumnIDFromXMLDefine ("ASSET_NAME"); }

    /** The pane of toolbars and list, painted at the view's first size once its mode buttons show its list's mode. */
    static juce::Image pane (AssetManagerComponent& view)
    {
        view.setSize (AssetManagerComponent::defaultWidth, AssetManagerComponent::defaultHeight);
        const auto grid = view.getListView().listMode == Nyo_ListViewComponent::GRID;
        EXPECT_TRUE (MessageLoop::runUntil (
            [&] { return button (view, 0).getToggleState() == grid && button (view, 1).getToggleState() != grid; }));
        auto& viewport = view.getViewport();
        return viewport.createComponentSnapshot (viewport.getLocalBounds(), true, 1.0f);
    }

    /** The list alone, painted at the view's first size (the mode buttons may still show the mouse of a click). */
    static juce::Image list (AssetManagerComponent& view)
    {
        view.setSize (AssetManagerComponent::defaultWidth, AssetManagerComponent::defaultHeight);
        auto& listView = view.getListView();
        return listView.createComponentSnapshot (listView.getLocalBounds(), true, 1.0f);
    }

    /** The user's copy of the views beside the skin, or null. */
    std::unique_ptr<juce::XmlElement> userCopy() const { return juce::parseXML (folder.getChildFile ("user.sqory")); }

    /** The presets node of a views document and the width its "PRESETS" column layout gives the name column. */
    static std::pair<juce::String, juce::String> presetsState (juce::XmlElement* document)
    {
        juce::String mode, width;
        if (document == nullptr)
            return { "no document", {} };
        if (auto* node = QMXMLParserHelper::findNodeFromParentWithAttributeAndValue (
                document->getChildByName ("TREEVIEWS"), "NODE", "function", "QOREDIT_PRESETS"))
            mode = node->getStringAttribute ("defaultViewportMode", "none");
        if (auto* viewports = AssetManagerComponent::findViewports (document))
            for (auto* viewport : viewports->getChildWithTagNameIterator ("VIEWPORT"))
                if (viewport->getStringAttribute ("name") == "PRESETS")
                    for (auto* column : viewport->getChildWithTagNameIterator ("COLUMN"))
                        if (column->getStringAttribute ("id") == "ASSET_NAME")
                            width = column->getStringAttribute ("defaultWidth");
        return { mode, width };
    }

    juce::File folder;
    juce::String skinPath;
    std::unique_ptr<juce::XmlElement> savedSkin;
    juce::String savedArchive, savedQMArchive;
    bool savedLoaded = false;
};
} // namespace

TEST_F (ViewSettingsOnDisk, ClosingTheWindowKeepsTheViewsStateAndTheNextViewOfItsSourceShowsItAgain)
{
    gQOR_FX_PERSIST_QM_VIEWS_ACCROSS_SESSIONS = 1;
    auto& view = openView();
    ASSERT_EQ (view.getListView().listMode, Nyo_ListViewComponent::TABLE);
    ASSERT_EQ (nameWidth (view), 120);
    widenNamesAndShowAsList (view);
    const auto shown = list (view);

    AssetManagerWindow::deleteInstance(); // the editor closes
    using State = std::pair<juce::String, juce::String>;
    EXPECT_EQ (presetsState (userCopy().get()), State ("LISTVIEW", "160"));

    start();
    auto& next = openView();
    EXPECT_EQ (next.getListView().listMode, Nyo_ListViewComponent::GRID);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return button (next, 0).getToggleState(); }));
    EXPECT_TRUE (samePixels (list (next), shown)) << "the next view's list looks as the last one was left";
    button (next, 1).triggerClick();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return next.getListView().listMode == Nyo_ListViewComponent::TABLE; }));
    EXPECT_EQ (nameWidth (next), 160);
}

TEST_F (ViewSettingsOnDisk, WhileViewsDoNotPersistClosingKeepsNothingAndTheNextViewShowsTheSkinsDescription)
{
    gQOR_FX_PERSIST_QM_VIEWS_ACCROSS_SESSIONS = 0;
    auto& view = openView();
    const auto defaults = pane (view);
    widenNamesAndShowAsList (view);

    AssetManagerWindow::deleteInstance();
    EXPECT_FALSE (folder.getChildFile ("user.sqory").exists());

    start();
    auto& next = openView();
    EXPECT_EQ (next.getListView().listMode, Nyo_ListViewComponent::TABLE);
    EXPECT_EQ (nameWidth (next), 120);
    EXPECT_TRUE (samePixels (pane (next), defaults));
}

TEST_F (ViewSettingsOnDisk, ResetViewSettingsReturnsEveryViewToTheSkinsDescriptionAndTheNextCloseReplacesWhatWasKept)
{
    gQOR_FX_PERSIST_QM_VIEWS_ACCROSS_SESSIONS = 1;
    auto& first = openView();
    const auto defaults = pane (first);
    widenNamesAndShowAsList (first);
    AssetManagerWindow::deleteInstance();
    start(); // the views come back from the user's copy

    auto& view = openView();
    auto& other = openView();
    for (auto* v : { &view, &other })
        ASSERT_EQ (v->getListView().listMode, Nyo_ListViewComponent::GRID);

    auto* window = AssetManagerWindow::getInstance();
    dialogs.dialogs.answer (AssetManagerWindow::loadDefaultViewsItem);
    window->getViewButton().triggerClick();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! dialogs.dialogs.hasUnusedAnswers(); }));
    const auto& menu = dialogs.dialogs.lastMenu;
    ASSERT_FALSE (menu.empty());
    EXPECT_EQ (menu.back().id, AssetManagerWindow::loadDefaultViewsItem);
    EXPECT_EQ (menu.back().text, "Reset View Settings");

    for (auto* v : { &view, &other })
    {
        // The reset view lists its source again on the databases' thread, which may be busy with the workspace's caches.
        ASSERT_TRUE (
            MessageLoop::runUntil ([&] { return button (*v, 1).getToggleState(); }, MessageLoop::unitCachesLimitMs));
        EXPECT_EQ (v->getListView().listMode, Nyo_ListViewComponent::TABLE);
        EXPECT_EQ (nameWidth (*v), 120);
        EXPECT_EQ (v->getSourcePath(), presetsPath()) << "back on the skin's default source";
        EXPECT_NE (presetsState (v->getViewDocument()).first, "LISTVIEW");
    }
    view.setSources (folderPath ("Songs"), &view, nullptr);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return view.getListView().getNumListRows() == 3; }));
    EXPECT_TRUE (samePixels (pane (view), defaults)) << "it looks as the skin describes it";
    EXPECT_EQ (gQOR_FX_PERSIST_QM_VIEWS_ACCROSS_SESSIONS, 1) << "the views still persist";

    AssetManagerWindow::deleteInstance();
    const auto kept = presetsState (userCopy().get());
    EXPECT_NE (kept.first, "LISTVIEW");
    EXPECT_EQ (kept.second, "120");
}
