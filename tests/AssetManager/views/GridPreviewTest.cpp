// The grid preview bubble: the listed preset's routing grid with its own bypass states, and the bubble's size.

#include "AssetListFixtures.h"
#include "AssetManager/views/AssetManagerWindow.h"
#include "AssetManager/views/GridPreviewComponent.h"
#include "support/MouseEvents.h"
#include "unitmodel1/core/BlockFramework.h"

using namespace AssetListFixtures;

namespace
{
// Builds small presets in memory, writes them as .syx files and checks how the asset list draws
// and shows their routing grids. blockWithBypass picks a block whose bypass switch lies within its
// stored words, and presetWithBlock puts it in a fixed cell, so two presets differ just in name
// and switch value. The first test samples pixels of the images from buildPreviewImage, with no
// focused window. The second puts the view in the real window, gives the table the focus, and
// drives the bubble with mouse moves. The fixed cell is what ties the pixel positions in both
// tests to the words written here.
struct GridPreview : ListFixture
{
    /** A first-generation block whose parameters hold a bypass switch, and that switch's place. */
    static std::pair<int, int> blockWithBypass()
    {
        for (int i = 0; i < PROTOCOL1::poolSize; ++i)
        {
            const auto& entry = PROTOCOL1::pool[i];
            // The switch must fall inside the block's rawWords, because presetWithBlock writes it
            // at word 132 plus this index.
            const auto bypass = AssetUtilities::getBypassParameter (entry.type, 1);
            if (entry.rawFirst >= 0 && bypass >= 0 && bypass < entry.rawWords)
                return { entry.id, bypass };
        }
        // No block qualified. The tests assert an id above 0 before they use the pair, so the -1
        // never reaches the pool lookup or a word index.
        return { -1, -1 };
    }

    /** A preset whose grid holds the block in column 1, row 0, fed from row 0, with its bypass switch as given. */
    static std::vector<uint8_t> presetWithBlock (int id, int bypassParameter, int bypassValue, const juce::String& name)
    {
        std::vector<int> words (1024, 0);
        words[0] = 0x35;
        // One character goes in each word from word 2, so "Bypassed" fills words 2 to 9. A name
        // longer than 32 characters would run into the grid at word 34.
        for (int c = 0; c < name.length(); ++c)
            words[(size_t) (2 + c)] = name[c];
        // A cell takes two words, the block and then its feed, so cell 4 is words 42 and 43.
        words[34 + 2 * 4] = id; // cell 4: column 1, row 0
        words[35 + 2 * 4] = 1;  // fed from row 0 of column 0
        const auto& entry = PROTOCOL1::pool[PROTOCOL1::poolIndexOfId (id)];
        // The block's parameters follow as a record: id, number of words, then the values from
        // word 132. A switch at index 3 would land in word 135.
        words[130] = id;
        words[131] = entry.rawWords;
        words[(size_t) (132 + bypassParameter)] = bypassValue;
        return AssetUtilities::getInstance()->createSysexFromPresetData (words, 0);
    }
};
// The tests that give a window on the display the keyboard focus run alone: another test's window taking the
// display's focus would take their keys.
using GridPreviewOnTheDisplay = GridPreview;
} // namespace

TEST_F (GridPreview, BypassedBlocksAreDarkenedFromThePresetsOwnWords)
{
    // Both presets use the same block, so a difference between the two images can come just from
    // the bypass word.
    const auto [id, bypass] = blockWithBypass();
    ASSERT_GT (id, 0);
    auto folder = makeFolder ("Preview", {});
    for (const auto& [name, value] : { std::pair<const char*, int> { "Bypassed", 1 }, { "Playing", 0 } })
    {
        const auto image = presetWithBlock (id, bypass, value, name);
        ASSERT_FALSE (image.empty());
        ASSERT_TRUE (
            SafeFileWriter::write (folder.getChildFile (juce::String (name) + ".syx"), image.data(), image.size())
                .wasOk());
    }
    TestView view;
    auto db = openFolder (folder);
    view.list.setListModeAndLoadData (db.get(), nullptr, Nyo_ListViewComponent::TABLE);
    // Sorting by name fixes Bypassed as row 0 and Playing as row 1. The check after it stops the
    // test before the row numbers below could refer to the wrong preset.
    view.list.sortOrderChanged (ColumnIDs::ASSET_NAME, true);
    ASSERT_EQ (ListFixture::column (view.list, ColumnIDs::ASSET_NAME), juce::StringArray ({ "Bypassed", "Playing" }));

    const auto bypassed = view.list.buildPreviewImage (0);
    const auto playing = view.list.buildPreviewImage (1);
    EXPECT_EQ (bypassed.getWidth(), 240);
    EXPECT_EQ (bypassed.getHeight(), 64);
    // This corner of the cell is transparent when the block plays, as checked below, so its alpha
    // measures the darkening and not the block's own drawing.
    EXPECT_GT (bypassed.getPixelAt (22, 2).getAlpha(), 80) << "the block's cell is darkened";
    EXPECT_GT (bypassed.getPixelAt (28, 8).getBrightness(), 0.5f) << "and struck through";
    EXPECT_EQ (playing.getPixelAt (22, 2).getAlpha(), 0) << "the same block playing in its own preset";
    // The sample lies just left of the block's cell. The cable is there because word 43 names row
    // 0 as the feed.
    EXPECT_EQ (playing.getPixelAt (18, 8).getAlpha() > 0, true) << "the cable from the column before";
    EXPECT_EQ (playing.getPixelAt (2, 40).getAlpha(), 0) << "the first column has no cables";

    // The bubble takes the image and its size; shown nowhere while the list is in no focused window.
    auto* bubble = view.list.getGridPreview();
    ASSERT_NE (bubble, nullptr);
    bubble->setPreviewImage (bypassed);
    int w = 0, h = 0;
    // The content is four pixels larger than the image each way: 240 by 64 becomes 244 by 68.
    bubble->getContentSize (w, h);
    EXPECT_EQ (w, 244);
    EXPECT_EQ (h, 68);
    // Five pixels below the header is inside the first row.
    view.list.mouseMove (mouseEventOn (view.list, { 300.0f, (float) Look::headerHeight + 5.0f }));
    EXPECT_FALSE (bubble->isVisible());
    EXPECT_FALSE (bubble->isOnDesktop()) << "it joins the desktop only when it shows";
}

// Starts from a state in which the bubble shows, then takes away one requirement at a time and
// puts it back. It needs real keyboard focus, so the window has to be on the desktop first.
TEST_F (GridPreviewOnTheDisplay, TheBubbleShowsOverAPresetsEffectsOnlyWhileEverythingAllowsItAndFadesOtherwise)
{
    const auto [id, bypass] = blockWithBypass();
    ASSERT_GT (id, 0);
    auto folder = makeFolder ("Bubble", {});
    for (const auto& [name, value] : { std::pair<const char*, int> { "Bypassed", 1 }, { "Playing", 0 } })
    {
        const auto image = presetWithBlock (id, bypass, value, name);
        ASSERT_TRUE (
            SafeFileWriter::write (folder.getChildFile (juce::String (name) + ".syx"), image.data(), image.size())
                .wasOk());
    }
    // Locals are destroyed in reverse order, so declaring this before the view makes the view go
    // first. A failed ASSERT returns early and still runs the destructor.
    struct WindowGoes // the window goes after the view it holds, whatever fails
    {
        ~WindowGoes() { AssetManagerWindow::deleteInstance(); }
    } windowGoes;
    auto* window = AssetManagerWindow::getInstance();
    ASSERT_NE (window, nullptr);
    TestView view;
    // The qualified name calls Component's own version, not one that a derived window class may
    // declare.
    window->juce::Component::addAndMakeVisible (view);
    view.setTopLeftPosition (4, 40);
    window->setVisible (true);
    window->addToDesktop();
    auto db = openFolder (folder);
    view.list.setListModeAndLoadData (db.get(), nullptr, Nyo_ListViewComponent::TABLE);
    ASSERT_EQ (view.list.getNumListRows(), 2);
    // A component can take the focus only while it is showing on the desktop, so this follows
    // setVisible and addToDesktop.
    view.list.table.grabKeyboardFocus();
    ASSERT_TRUE (window->hasKeyboardFocus (true));

    auto* bubble = view.list.getGridPreview();
    ASSERT_NE (bubble, nullptr);
    const auto& header = view.list.table.getHeader();
    // The position is asked of the header, so the test doesn't depend on column widths or order.
    // The index counts visible columns, as getColumnPosition expects.
    const auto effects = header.getColumnPosition (header.getIndexOfColumnId (ColumnIDs::ASSET_EFFECTS_USED, true));
    const juce::Point<float> overEffects ((float) effects.getCentreX(), (float) Look::headerHeight + 5.0f);
    const auto moveOverEffects = [&] { view.list.mouseMove (mouseEventOn (view.list, overEffects)); };
    // A bubble that is fading out is still visible, so visibility alone would count it as showing.
    // The running fade-out timer tells the two apart.
    const auto showing = [&]
    { return bubble->isVisible() && ! bubble->isTimerRunning (GridPreviewComponent::fadeOutTimerId); };

    moveOverEffects();
    EXPECT_TRUE (showing()) << "over the effects of the first preset in a focused window";
    EXPECT_EQ (view.list.previewRow, 0);
    EXPECT_FALSE (bubble->getPreviewImage().isNull());
    view.list.mouseMove (mouseEventOn (view.list, { 40.0f, overEffects.y }));
    EXPECT_FALSE (showing()) << "over another column of the row";

    // change takes away one requirement of the bubble and restore puts it back, so the cases don't
    // affect one another.
    struct Case
    {
        const char* what;
        std::function<void()> change, restore;
    };
    const Case cases[] = {
        { "preview disabled", [&] { view.list.gridPreviewEnabled = false; },
          [&] { view.list.gridPreviewEnabled = true; } },
        { "a drag over the list", [&] { view.list.dragIsOver = true; }, [&] { view.list.dragIsOver = false; } },
        { "effects column hidden",
          [&] { view.list.table.getHeader().setColumnVisible (ColumnIDs::ASSET_EFFECTS_USED, false); },
          [&] { view.list.table.getHeader().setColumnVisible (ColumnIDs::ASSET_EFFECTS_USED, true); } },
        { "the window without the focus", [] { juce::Component::unfocusAllComponents(); },
          [&] { view.list.table.grabKeyboardFocus(); } },
        { "grid mode", [&] { view.list.setListMode (Nyo_ListViewComponent::GRID); },
          [&] { view.list.setListModeAndReloadData (Nyo_ListViewComponent::TABLE); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        moveOverEffects();
        // Without a showing bubble at the start of the round, the check after the change would
        // prove nothing. This also catches a restore that left something switched off.
        ASSERT_TRUE (showing());
        c.change();
        moveOverEffects();
        EXPECT_FALSE (showing()) << "a shown bubble fades out";
        c.restore();
    }
    moveOverEffects();
    EXPECT_TRUE (showing()) << "everything allows it again";

    // The same row after a new order holds another preset: its own grid shows, not the one built before.
    const auto darkened = [&] { return bubble->getPreviewImage().getPixelAt (22, 2).getAlpha() > 80; };
    for (const bool forwards : { true, false })
    {
        // Forwards puts Bypassed in row 0 and backwards puts Playing there. The mouse stays over
        // the same row, so an image kept by row number alone would fail the second round.
        view.list.sortOrderChanged (ColumnIDs::ASSET_NAME, forwards);
        moveOverEffects();
        EXPECT_EQ (darkened(), forwards) << ((*view.list.getRow (0))[ColumnIDs::ASSET_NAME]);
    }
}
