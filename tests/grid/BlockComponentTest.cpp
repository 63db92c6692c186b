// Grid cells: their drawing, mouse gestures, the modifier-driven bypass look, the cell menu with the effect library,
// and block drag and drop with the copy-and-paste folder.

#include "AssetManager/database/AssetUtilities.h"
#include "GridViewTestSupport.h"
#include "core/ConfigManager.h"
#include "framework/Clock.h"
#include "presets/PasteEffectDialog.h"
#include "support/MessageLoop.h"
#include "support/ScopedFileSizeLimit.h"
#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel2/Protocol2Clipboard.h"
#include "unitmodel2/Protocol2Records.h"
#include "windows/MDICursorManager.h"

#include <set>
#include <sys/stat.h>

namespace
{
/** A second-generation effect file of effectId, named name; words after the first size words are cut when short. */
std::vector<uint8_t> effectFile (int effectId, const juce::String& name, int fill = 0)
{
    std::vector<int> words ((size_t) AssetUtilities::getEffectDataSize (effectId), fill);
    // Word 33 names the effect and word 34 gives the word count, as the recall test's parameters
    // show. The remaining words carry fill.
    words[33] = effectId;
    words[34] = 5;
    auto file = AssetUtilities::getInstance()->createSysexFromEffectData (words);
    AssetUtilities::getInstance()->setAssetNameInSysex (name, file);
    return file;
}

// Makes the answer to a modal name prompt: it types text and closes with save or cancel. The
// lambda runs later, when the dialog opens inside the call under test, so it captures copies of
// both arguments. If another dialog opens instead, the reference cast throws and the test fails.
std::function<int (juce::Component&)> nameDialog (const juce::String& text, bool save)
{
    return [=] (juce::Component& content)
    {
        auto& dialog = dynamic_cast<PasteEffectDialog&> (content);
        dialog.getNameEditor().setText (text, false);
        return dialog.finish (save);
    };
}

struct BlockComponentTest : GridViewTest
{
    // Sets up the two folders the cells work with in the test's workspace: place 5 is the effect
    // library and place 27 the copy-and-paste folder.
    void SetUp() override
    {
        GridViewTest::SetUp();
        library = workspace.place (5);
        library.createDirectory();
        workspace.place (27).createDirectory();
    }

    // Gives the library folder its normal mode back before the base class tears down, in case a
    // test took write access away.
    void TearDown() override
    {
        ::chmod (library.getFullPathName().toRawUTF8(), 0755);
        GridViewTest::TearDown();
    }

    // Starts a reload of the library and runs the message loop until it reports itself loaded, so
    // the caller sees the files now on disk. It may return null, and uses EXPECT because the
    // ASSERT macros cannot leave a function that returns a value; callers check the pointer
    // themselves.
    AssetDB* loadedLibrary()
    {
        auto* db = BlockComponent::getEffectLibrary();
        EXPECT_NE (db, nullptr);
        if (db != nullptr)
        {
            db->refresh (false);
            EXPECT_TRUE (MessageLoop::runUntil ([db] { return db->isLoaded; }));
        }
        return db;
    }

    /** Writes a library file and reloads the library; returns its place among the library's effects (the menu's
        numbering), -1 when it is not taken for an effect. */
    int addToLibrary (const juce::String& fileName, const std::vector<uint8_t>& bytes)
    {
        EXPECT_TRUE (SafeFileWriter::write (library.getChildFile (fileName), bytes.data(), bytes.size()).wasOk());
        return effectIndexOf (fileName);
    }

    // Reloads the library, then walks its effects by their place among effects, the number that is
    // added to recallBlockBase. The walk is bounded by the library's whole item count, so a place
    // with no effect gives null and is passed over. Returns -1 for a file not found or no library.
    int effectIndexOf (const juce::String& fileName)
    {
        auto* db = loadedLibrary();
        for (int n = 0; db != nullptr && n < db->getNumItems(); ++n)
            if (const auto* info = db->getAssetInfo (n, AssetTypes::EFFECT);
                info != nullptr && info->fileName == fileName)
                return n;
        return -1;
    }

    /** The items of a menu, searched through its submenus: id to enabled. */
    static std::map<juce::String, bool> items (const juce::PopupMenu& menu)
    {
        std::map<juce::String, bool> result;
        // true walks into submenus. The key is the item's text, so of two items with the same text
        // the later one decides.
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (! it.getItem().isSeparator && it.getItem().subMenu == nullptr)
                result[it.getItem().text] = it.getItem().isEnabled;
        return result;
    }

    // Lists the top level only, with a slash after a name that opens a submenu, so "Delay/" and
    // "Delay" can be told apart.
    static juce::StringArray topLevel (const juce::PopupMenu& menu)
    {
        juce::StringArray names;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (! it.getItem().isSeparator)
                names.add (it.getItem().text + (it.getItem().subMenu != nullptr ? "/" : ""));
        return names;
    }

    juce::File library;
};

// Draws the component into an image at scale 1, so a point in its own coordinates is the same
// pixel in the image.
juce::Colour pixel (juce::Component& c, juce::Point<int> p)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f).getPixelAt (p.x, p.y);
}
} // namespace

//======================================================================================================================
TEST_F (BlockComponentTest, TheTypeNameIsShownWithoutFeedback)
{
    // The word goes wherever it stands and in any case, twice in the third row; the rest keeps its
    // own case, as in "return".
    const std::pair<const char*, const char*> cases[] = { { "FeedbackSend", "Send" },
                                                          { "feedbackreturn", "return" },
                                                          { "DelayFEEDBACKFeedback", "Delay" },
                                                          { "Amp", "Amp" } };
    for (const auto& [type, shown] : cases)
        EXPECT_EQ (BlockComponent::getDisplayText (type), shown) << type;
}

TEST (BlockCaption, ATypeNameIsShownWholeInsideTheCellOrEndsInAnEllipsis)
{
    // A cell's body as the shipped skins make it, its caption font 0.3 of the body's height.
    const juce::Rectangle<float> body (9.0f, 9.0f, 54.0f, 40.0f);
    const juce::Font font (12.0f, juce::Font::bold);
    const auto inside = body.expanded (0.5f); // a squeezed line may end a rounding error past the edge
    for (const auto* name : { "Amp", "GraphicEQ", "ParametricEQ", "QuadChorus", "Compressor", "ToneMatch" })
    {
        const auto glyphs = BlockComponent::layOutCaption (font, name, body, juce::Justification::centredBottom);
        EXPECT_EQ (glyphs.getNumGlyphs(), juce::String (name).length()) << name << " is shown whole";
        EXPECT_TRUE (inside.contains (glyphs.getBoundingBox (0, -1, true))) << name;
    }

    const juce::String tooLong = "AnEffectWithAVeryLongTypeName";
    auto glyphs = BlockComponent::layOutCaption (font, tooLong, body, juce::Justification::centredBottom);
    EXPECT_TRUE (inside.contains (glyphs.getBoundingBox (0, -1, true)));
    // Guards the index below and asks that some of the name is left before the three dots.
    ASSERT_GT (glyphs.getNumGlyphs(), 3);
    EXPECT_EQ (glyphs.getGlyph (glyphs.getNumGlyphs() - 1).getCharacter(), '.') << "a cut name says so";
}

TEST_F (BlockComponentTest, ShuntsAndBypassedCellsShowTheBypassLine)
{
    place (0, 0, 100);
    graph.setShuntBlock (id (0, 1), true);
    place (0, 3, 101);
    graph.setBypassBlock (id (0, 3), true, false);
    buildView();

    // The line runs across the middle of the body (body 60 × 40 at (8, 8), thickness 3).
    const juce::Point<int> onLine (38, 8 + 20 + 1), offLine (38, 14);
    // A shunt shows the line on the empty cell's colour, a bypassed effect on its own. The first
    // colour is read on the line at y = 29, the second above it at y = 14, so a cell without a
    // line gives the same colour twice.
    const std::tuple<const char*, int, juce::uint32, juce::uint32> cases[] = {
        { "empty", 2, 0xFF102030, 0xFF102030 },
        { "shunt", 1, 0xFFAA0000, 0xFF102030 },
        { "bypassed effect", 3, 0xFFAA0000, 0xFF405060 },
    };
    for (const auto& [name, column, line, fill] : cases)
    {
        SCOPED_TRACE (name);
        EXPECT_EQ (pixel (*cell (0, column), onLine).getARGB(), line);
        EXPECT_EQ (pixel (*cell (0, column), offLine).getARGB(), fill);
    }

    graph.setCurrentlySelectedBlockID ((int) id (0, 2), false);
    deliver();
    EXPECT_EQ (pixel (*cell (0, 2), offLine).getARGB(), 0xFF304050u) << "the selected cell is drawn down";
}

TEST_F (BlockComponentTest, DoubleAndMiddleClicksBypassRightClicksNever)
{
    place (0, 0, 107);
    graph.saveCurrentState();
    buildView();
    auto* c = cell (0, 0);
    const auto centre = bodyCentre (0, 0);
    const auto undos = graph.getNumUndos();

    // 80 is the length of the press in milliseconds and 2 the click count. The bypass goes to the
    // unit as parameter 255 of the effect with value 1.
    c->mouseDoubleClick (at (*c, centre, false, juce::ModifierKeys::leftButtonModifier, {}, 80, 2));
    EXPECT_TRUE (model (0, 0)->bypass);
    EXPECT_EQ (graph.getNumUndos(), undos + 1);
    EXPECT_EQ (protocol.sent.back(), "param 107 255 1");

    c->mouseDoubleClick (at (*c, centre, false, juce::ModifierKeys::leftButtonModifier, {}, 0, 2));
    EXPECT_TRUE (model (0, 0)->bypass) << "a press of 0 ms";

    c->mouseDown (at (*c, centre, false, juce::ModifierKeys::middleButtonModifier));
    c->mouseUp (at (*c, centre, false, juce::ModifierKeys::middleButtonModifier));
    EXPECT_FALSE (model (0, 0)->bypass);
    EXPECT_EQ (graph.getNumUndos(), undos + 1) << "no undo step";

    c->mouseDoubleClick (at (*c, centre, false, juce::ModifierKeys::rightButtonModifier, {}, 80, 2));
    // The answer is queued first because the menu opens inside the calls below; the used-up answer
    // then shows that it did open.
    dialogs.answer (0); // the menu, dismissed
    c->mouseDown (at (*c, centre, false, juce::ModifierKeys::rightButtonModifier));
    c->mouseUp (at (*c, centre, false, juce::ModifierKeys::rightButtonModifier));
    EXPECT_FALSE (model (0, 0)->bypass);
    EXPECT_FALSE (dialogs.hasUnusedAnswers()) << "the right button opens the menu";
}

TEST_F (BlockComponentTest, AModifierDrivesTheDrawnBypass)
{
    place (0, 0, 107);
    buildView();
    auto* c = cell (0, 0);
    auto& record = PROTOCOL2::getModifiers()[3];
    // The modifier table is shared by the process, so the record's output is saved here and put
    // back at the end.
    const auto savedOutput = record.output;

    model (0, 0)->modifier = 103;
    // Timer callbacks are called directly, so the test need not wait. The poll turns the modifier
    // id 103 into index 3, the record changed below.
    c->timerCallback (BlockComponent::modifierPollTimer);
    EXPECT_EQ (model (0, 0)->modifier, 3) << "a modifier id becomes an index";
    EXPECT_EQ (c->getModifier(), 3);

    // The order matters, as 0.5 gives no verdict of its own: after 0.2 it keeps the cell bypassed,
    // after 0.8 it keeps it active. This gap stops an output that hovers near the middle from
    // making the cell flicker.
    const std::pair<float, bool> steps[] = { { 0.2f, true }, { 0.5f, true }, { 0.8f, false }, { 0.5f, false } };
    for (const auto& [output, drawnBypassed] : steps)
    {
        record.output = output;
        c->timerCallback (BlockComponent::modifierTimer);
        EXPECT_EQ (c->isDrawnBypassed(), drawnBypassed) << output;
    }
    record.output = 0.1f;
    c->timerCallback (BlockComponent::modifierTimer);
    ASSERT_TRUE (c->isDrawnBypassed());

    // -1 detaches the modifier. The drawing must fall back to the model's own bypass, which the
    // modifier did not touch.
    model (0, 0)->modifier = -1;
    c->timerCallback (BlockComponent::modifierPollTimer);
    EXPECT_FALSE (c->isDrawnBypassed()) << "the model's bypass is back";
    EXPECT_FALSE (model (0, 0)->bypass) << "only the drawing followed";
    record.output = savedOutput;
}

TEST_F (BlockComponentTest, AllBlocksPollTheirModifiersOnOneSharedTick)
{
    place (0, 0, 107);
    buildView();
    const auto numBlocks = view->getBlocks().size();
    ASSERT_GT (numBlocks, 1);
    // One subscription per cell and no timer of its own: the cost stays at one timer however many
    // cells the grid has.
    EXPECT_EQ (SharedTick::getNumSubscribers (BlockComponent::modifierPollMs), numBlocks);
    for (auto* block : view->getBlocks())
        EXPECT_FALSE (block->isTimerRunning (BlockComponent::modifierPollTimer)) << "no timer of its own";

    // The shared tick still picks up a modifier attached in the model.
    model (0, 0)->modifier = 103;
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return cell (0, 0)->getModifier() == 3; }));

    // Destroying the view destroys its cells, which must give up their subscriptions, or the tick
    // would call cells that are gone.
    view.reset();
    EXPECT_FALSE (SharedTick::isTicking (BlockComponent::modifierPollMs)) << "the last block took the tick with it";
}

//======================================================================================================================
TEST_F (BlockComponentTest, MenuItemsAreEnabledByWhatTheCellHolds)
{
    place (0, 0, 107);
    graph.setShuntBlock (id (0, 1), true);
    buildView();
    const char* names[] = { "Bypass", "Shunt", "Delete", "Disconnect", "Cut", "Copy", "Save Block" };
    // The seven flags stand in the order of names. A shunt can be deleted and disconnected but has
    // no effect to bypass, cut, copy or save; an empty cell can merely become a shunt.
    const std::tuple<const char*, int, std::array<bool, 7>> cases[] = {
        { "effect", 0, { true, true, true, true, true, true, true } },
        { "shunt", 1, { false, false, true, true, false, false, false } },
        { "empty", 2, { false, true, false, false, false, false, false } },
    };
    for (const auto& [name, column, enabled] : cases)
    {
        SCOPED_TRACE (name);
        const auto shown = items (cell (0, column)->createMenu (nullptr));
        for (size_t i = 0; i < 7; ++i)
        {
            ASSERT_EQ (shown.count (names[i]), 1u) << names[i];
            EXPECT_EQ (shown.at (names[i]), enabled[i]) << names[i];
        }
        // The brackets hold the name of the copied effect, and are empty until there is one.
        EXPECT_EQ (shown.count ("Paste ()"), 1u);
        EXPECT_FALSE (shown.at ("Paste ()")) << "nothing copied";
    }
}

TEST_F (BlockComponentTest, EffectEntriesAreGroupedByTypeAndHiddenKindsLeftOut)
{
    place (0, 0, 101);
    buildView();
    const auto menu = cell (0, 1)->createMenu (nullptr);
    const auto top = topLevel (menu);
    EXPECT_TRUE (top.contains ("Delay/")) << "four delays make a submenu";
    EXPECT_TRUE (top.contains ("Effect 107")) << "a type offered once is a plain item";
    const auto all = items (menu);
    for (const auto* hidden : { "Effect 104", "Effect 105", "Effect 106" })
        EXPECT_EQ (all.count (hidden), 0u) << hidden;
    // The input, output and controllers blocks' own entries, whatever their types are called ("InputGate").
    for (const auto* fixedBlock : { "Effect 139", "Effect 140", "Effect 141" })
        EXPECT_EQ (all.count (fixedBlock), 0u) << fixedBlock;
    EXPECT_EQ (all.count ("Effect 138"), 1u);
    EXPECT_FALSE (all.at ("Delay 101")) << "in use";
    EXPECT_TRUE (all.at ("Delay 102"));

    // Choosing an entry places that instance.
    dialogs.answer (4); // list position 3, "Delay 103"
    // Item ids are list positions plus one, as 0 stands for a dismissed menu: answer 4 is position
    // 3, and the delays begin with 100 at position 0.
    cell (0, 1)->showMenu();
    EXPECT_EQ (model (0, 1)->filterId, 103u);
}

TEST_F (BlockComponentTest, CopyAndPasteThroughTheMenu)
{
    place (0, 0, 100);
    place (0, 2, 107);
    graph.saveCurrentState();
    buildView();
    deliver();

    // Copy is no edit: the redo history survives it.
    graph.setBypassBlock (id (0, 0), true, false);
    // Saving an edit and stepping back leaves something to redo. Another snapshot would discard
    // it, which makes canRedo() the test for an unwanted one.
    graph.saveCurrentState();
    graph.restorePreviousState();
    deliver();
    ASSERT_TRUE (graph.canRedo());
    EXPECT_TRUE (cell (0, 0)->performMenuItem (BlockComponent::copyItem, nullptr).wasOk());
    EXPECT_EQ (view->getClipboardEffectId(), 100);
    EXPECT_TRUE (graph.canRedo()) << "a copy takes no undo snapshot";

    const auto onEmpty = items (cell (0, 1)->createMenu (nullptr));
    // The entry now carries the name of the copied effect. It is enabled for an empty cell and
    // disabled for the cell with 107, whose type differs.
    EXPECT_TRUE (onEmpty.at ("Paste (Delay 100)"));
    EXPECT_FALSE (items (cell (0, 2)->createMenu (nullptr)).at ("Paste (Delay 100)")) << "another type";

    cell (0, 1)->performMenuItem (BlockComponent::pasteItem, nullptr);
    EXPECT_EQ (model (0, 1)->filterId, 101u) << "a free delay";
    // The announcement comes through the message loop after the paste has returned. LIBUID=-1 says
    // that no library entry is behind the effect.
    EXPECT_TRUE (MessageLoop::runUntil ([this] { return panel.messages.size() > 0; }));
    EXPECT_EQ (panel.messages[0], "Message_GridFilterSelected_LIBUID=-1_101");
}

TEST_F (BlockComponentTest, SaveBlockWritesALibraryEntryAndAnnouncesIt)
{
    place (0, 0, 107);
    buildView();
    graph.setCurrentlySelectedBlockID ((int) id (0, 0), false);
    auto* db = loadedLibrary();
    ASSERT_NE (db, nullptr);

    // Cancelled: nothing written, and no undo snapshot that would drop the redo history.
    graph.saveCurrentState();
    graph.setBypassBlock (id (0, 0), true, false);
    graph.saveCurrentState();
    // Prepares a redo that a snapshot taken too early, before the dialog is answered, would drop.
    graph.restorePreviousState();
    deliver();
    dialogs.answerModal (nameDialog ("Mine", false));
    EXPECT_TRUE (cell (0, 0)->performMenuItem (BlockComponent::saveBlockItem, db).wasOk());
    EXPECT_EQ (library.getNumberOfChildFiles (juce::File::findFiles), 0);
    EXPECT_TRUE (graph.canRedo());

    dialogs.answerModal (nameDialog ("Mine", true));
    EXPECT_TRUE (cell (0, 0)->performMenuItem (BlockComponent::saveBlockItem, db).wasOk());
    ASSERT_TRUE (library.getChildFile ("Mine.syx").existsAsFile());
    // The id comes from the library itself, so the file has to be registered there and not merely
    // written.
    const auto uid = db->getAssetUIDFromFileName ("Mine.syx");
    EXPECT_GE (uid, 0);
    EXPECT_EQ (panel.messages.joinIntoString ("|"), "Message_GridFilterSelected_LIBUID=" + juce::String (uid) + "_107");
}

TEST_F (BlockComponentTest, ASaveThatCannotWriteLinksNothingAndSaysSo)
{
    place (0, 0, 107);
    buildView();
    auto* db = loadedLibrary();
    ASSERT_NE (db, nullptr);
    // Two answers are queued: the name prompt is confirmed, then the error message is dismissed.
    dialogs.answerModal (nameDialog ("Mine", true));
    dialogs.answer (0);
    {
        // 100 bytes are too few for the effect's file, so the write fails. The block ends the
        // limit before the checks below.
        ScopedFileSizeLimit limit (100);
        ASSERT_TRUE (limit.isActive());
        EXPECT_TRUE (cell (0, 0)->performMenuItem (BlockComponent::saveBlockItem, db).failed());
    }
    // Counts files of any name, so a leftover partial file would show as well.
    EXPECT_EQ (library.getNumberOfChildFiles (juce::File::findFiles), 0);
    EXPECT_TRUE (panel.messages.isEmpty());
    ASSERT_FALSE (dialogs.getShown().empty());
    EXPECT_EQ (dialogs.getShown().back().title, "Error whilst saving");
}

TEST_F (BlockComponentTest, RecallPlacesALibraryEffectAndRefusesHostileOnes)
{
    buildView();
    // Each file has the length that effect 108 needs, whatever effect it names in word 33. Naming
    // 170 therefore makes it too short, and naming 108 makes it fit.
    const auto file = [] (int savedEffect, int count, int fill)
    {
        std::vector<int> words ((size_t) AssetUtilities::getEffectDataSize (108), fill);
        words[33] = savedEffect;
        words[34] = count;
        return AssetUtilities::getInstance()->createSysexFromEffectData (words);
    };
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        int placed; // the effect placed, 0 when refused
    };
    // In the third row the count in word 34 is far beyond the file's own words, yet the effect is
    // placed: the count must not steer the reading past the end of the file.
    const Case cases[] = {
        { "short for the effect it names", file (170, 5, 0), 0 }, // a looper's settings take 1571 words, the file 715
        { "an effect nobody offers", file (160, 5, 0), 0 },
        { "a huge word count", file (108, 0x7FFFFFF, 3), 108 },
        { "good", file (108, 5, 7), 108 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Starts the case on an empty cell, so a refusal is seen as a cell that stayed empty.
        graph.setEmptyBlock (id (1, 0), true);
        const auto index = addToLibrary (juce::String (c.name) + ".syx", c.bytes);
        if (index < 0)
        {
            EXPECT_EQ (c.placed, 0) << "the library does not even take it for an effect";
            continue;
        }
        auto* db = loadedLibrary();
        // An answer is queued for a refusal alone, as a good file opens no message; the number of
        // dialogs shown then has to rise by one.
        const auto shownBefore = dialogs.getShown().size();
        if (c.placed == 0)
            dialogs.answer (0);
        const auto result = cell (1, 0)->performMenuItem (BlockComponent::recallBlockBase + index, db);
        EXPECT_EQ (result.wasOk(), c.placed != 0) << result.getErrorMessage();
        EXPECT_EQ ((int) model (1, 0)->filterId, c.placed);
        if (c.placed == 0)
        {
            EXPECT_EQ (dialogs.getShown().size(), shownBefore + 1) << "an error message";
            EXPECT_EQ (model (1, 0)->blockType, FilterBlock::emptyBlock) << "nothing changed";
        }
        else
        {
            EXPECT_EQ (cell (1, 0)->getLibraryUid(), db->getAssetInfo (index, AssetTypes::EFFECT)->uid);
        }
    }
    // Announcements arrive later, so they are checked after the cases; the first comes from a case
    // that placed 108.
    EXPECT_TRUE (MessageLoop::runUntil ([this] { return panel.messages.size() > 0; }));
    EXPECT_TRUE (panel.messages[0].startsWith ("Message_GridFilterSelected_LIBUID="));
    EXPECT_TRUE (panel.messages[0].endsWith ("_108"));
}

TEST_F (BlockComponentTest, ARecallAnnouncesWhatItPlacedThoughTheCellChangesBeforeTheAnnouncement)
{
    buildView();
    const auto index = addToLibrary ("Good.syx", effectFile (108, "Good"));
    ASSERT_GE (index, 0);
    auto* db = loadedLibrary();
    const auto uid = db->getAssetInfo (index, AssetTypes::EFFECT)->uid;
    panel.messages.clear();
    ASSERT_TRUE (cell (1, 0)->performMenuItem (BlockComponent::recallBlockBase + index, db).wasOk());
    ASSERT_EQ ((int) model (1, 0)->filterId, 108);
    graph.setEmptyBlock (id (1, 0), true); // before the announcement is due
    // By now the cell is empty. The message still has to name 108 and its library id, so both must
    // be kept from the moment of the recall; reading the cell when the message is due would find
    // nothing.
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return panel.messages.size() > 0; }));
    EXPECT_EQ (panel.messages.joinIntoString ("|"), "Message_GridFilterSelected_LIBUID=" + juce::String (uid) + "_108");
}

TEST_F (BlockComponentTest, LibraryEffectsOfTheOtherGenerationAreDisabled)
{
    buildView();
    addToLibrary ("Good.syx", effectFile (108, "Good"));
    auto* db = loadedLibrary();
    EXPECT_TRUE (items (cell (0, 1)->createMenu (db)).at ("Good"));
    // The same file, library and cell: the model number by itself turns the entry off.
    gQOR_FX_MODEL_NUM = 1;
    EXPECT_FALSE (items (cell (0, 1)->createMenu (db)).at ("Good"));
    const auto index = effectIndexOf ("Good.syx");
    dialogs.answer (0); // the refusal
    // A disabled entry cannot be chosen in the menu, so the item is performed directly: the recall
    // has to check the generation by itself.
    EXPECT_TRUE (cell (0, 1)->performMenuItem (BlockComponent::recallBlockBase + index, db).failed());
    EXPECT_EQ (model (0, 1)->blockType, FilterBlock::emptyBlock);
}

//======================================================================================================================
TEST_F (BlockComponentTest, DragPointersSayWhatADropWouldDo)
{
    place (0, 0, 100);
    place (0, 1, 107);
    buildView();
    auto* target = cell (0, 2);
    GridToolComponent tool (3, "bypass");
    const auto command = juce::ModifierKeys::commandModifier, alt = juce::ModifierKeys::altModifier;
    // The target is empty. Copying needs a second instance of the type: the delay 100 has others
    // free, 107 has none, so its copy shows the no-drop pointer.
    const std::tuple<const char*, const char*, juce::Component*, juce::ModifierKeys, int> cases[] = {
        { "itself", BlockComponent::blockDragDescription, target, {}, cursorTypes::NORM },
        { "move", BlockComponent::blockDragDescription, cell (0, 0), {}, cursorTypes::MOVE },
        { "swap", BlockComponent::blockDragDescription, cell (0, 0), alt, cursorTypes::SWAP },
        { "copy with a delay free", BlockComponent::blockDragDescription, cell (0, 0), command, cursorTypes::COPY },
        { "copy wins over swap", BlockComponent::blockDragDescription, cell (0, 0), juce::ModifierKeys (command | alt),
          cursorTypes::COPY },
        { "copy of the only instance", BlockComponent::blockDragDescription, cell (0, 1), command, cursorTypes::NOOP },
        { "a tool", BlockComponent::toolDragDescription, &tool, {}, cursorTypes::NORM },
    };
    for (const auto& [name, description, source, mods, pointer] : cases)
        EXPECT_EQ (target->getDropCursor (description, source, mods), pointer) << name;

    EXPECT_FALSE (target->isInterestedInDrag (BlockComponent::blockDragDescription, target));
    EXPECT_FALSE (target->isInterestedInDrag ("anything", &tool));
}

TEST_F (BlockComponentTest, BlockDropsMoveSwapOrCopyAndANoDropChangesNothing)
{
    place (0, 0, 100);
    place (0, 1, 107);
    graph.saveCurrentState();
    buildView();

    // The modifiers given with the drop choose the action: none moves, alt swaps and command
    // copies.
    cell (0, 3)->dropItem (BlockComponent::blockDragDescription, cell (0, 0), 5, 5, {});
    EXPECT_EQ (model (0, 3)->filterId, 100u) << "moved";
    EXPECT_EQ (model (0, 0)->blockType, FilterBlock::emptyBlock);

    cell (0, 1)->dropItem (BlockComponent::blockDragDescription, cell (0, 3), 5, 5, juce::ModifierKeys::altModifier);
    EXPECT_EQ (model (0, 1)->filterId, 100u) << "swapped";
    EXPECT_EQ (model (0, 3)->filterId, 107u);

    // The only instance of its type, copied: the no-drop pointer, and the drop changes nothing, not even the history.
    graph.setBypassBlock (id (0, 1), true, false);
    graph.saveCurrentState();
    graph.restorePreviousState();
    deliver();
    ASSERT_TRUE (graph.canRedo());
    cell (0, 5)->dropItem (BlockComponent::blockDragDescription, cell (0, 3), 5, 5,
                           juce::ModifierKeys::commandModifier);
    EXPECT_EQ (model (0, 5)->blockType, FilterBlock::emptyBlock);
    EXPECT_TRUE (graph.canRedo());
}

TEST_F (BlockComponentTest, ToolDropsApplyTheirTool)
{
    struct Case
    {
        const char* name;
        int tool;
        FilterBlock::BlockType type;
        bool bypassed;
    };
    // Each row gives the cell's state after the drop on a cell with 107. Redo finds nothing ahead
    // and changes nothing; undo goes back to the snapshot with the empty cell.
    const Case cases[] = {
        { "bypass", 3, FilterBlock::effectBlock, true },      { "shunt", 4, FilterBlock::shuntBlock, false },
        { "controllers", 1, FilterBlock::shuntBlock, false }, { "trash", 5, FilterBlock::emptyBlock, false },
        { "redo", 7, FilterBlock::effectBlock, false },       { "undo", 6, FilterBlock::emptyBlock, false },
    };
    buildView();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Two snapshots per case, first empty and then with 107, give the undo row a state to
        // return to and leave the redo row none ahead.
        graph.setEmptyBlock (id (0, 0), true);
        graph.saveCurrentState();
        place (0, 0, 107);
        graph.saveCurrentState();
        deliver();
        GridToolComponent tool (c.tool, c.name);
        cell (0, 0)->dropItem (BlockComponent::toolDragDescription, &tool, 5, 5, {});
        EXPECT_EQ (model (0, 0)->blockType, c.type);
        EXPECT_EQ (model (0, 0)->bypass, c.bypassed);
    }
    // The last case left the cell empty; the panel is told to initialise it all the same.
    GridToolComponent initialise (8, "initialise");
    cell (0, 0)->dropItem (BlockComponent::toolDragDescription, &initialise, 5, 5, {});
    EXPECT_EQ (panel.initialised, juce::Array<int> ((int) id (0, 0)));
}

TEST_F (BlockComponentTest, DraggingAnEffectWritesItIntoTheCopyAndPasteFolder)
{
    place (0, 0, 107);
    buildView();
    auto* clipboard = cell (0, 0)->getDataBase();
    ASSERT_NE (clipboard, nullptr);
    const auto folder = workspace.place (27);
    // An old file in the folder shows whether a drag clears it: the drag of the empty cell must
    // not, the drag of the effect must.
    folder.getChildFile ("stale.syx").replaceWithText ("x");

    // An empty cell leaves the folder as it was.
    auto* empty = cell (0, 5);
    empty->mouseDown (at (*empty, bodyCentre (0, 5)));
    empty->mouseDrag (at (*empty, bodyCentre (0, 5) + juce::Point<int> (30, 0), true, {}, bodyCentre (0, 5)));
    EXPECT_TRUE (folder.getChildFile ("stale.syx").existsAsFile());

    auto* c = cell (0, 0);
    c->mouseDown (at (*c, bodyCentre (0, 0)));
    c->mouseDrag (at (*c, bodyCentre (0, 0) + juce::Point<int> (30, 0), true, {}, bodyCentre (0, 0)));
    const auto files = folder.findChildFiles (juce::File::findFiles, false);
    ASSERT_EQ (files.size(), 1);
    EXPECT_EQ (files[0].getFileName(), "Type107.syx");
    const auto* info = clipboard->getAssetInfo (0, AssetTypes::ANY);
    ASSERT_NE (info, nullptr);
    EXPECT_EQ (info->assetType, (int) AssetTypes::EFFECT);
    EXPECT_EQ (info->fileSize, AssetUtilities::getEffectSysexFileSize (107));
    // The cell acts as the host of the dragged asset: its database holds the one file and its
    // selection points at index 0.
    EXPECT_EQ (*c->getCurrentlySelectedIndexes(), juce::Array<int> (0));

    // A second movement of the same press writes nothing again.
    files[0].deleteFile();
    c->mouseDrag (at (*c, bodyCentre (0, 0) + juce::Point<int> (40, 0), true, {}, bodyCentre (0, 0)));
    EXPECT_FALSE (folder.getChildFile ("Type107.syx").existsAsFile());

    // The folder's rescan decodes on the database thread: it ends before the test does, not during shutdown.
    EXPECT_TRUE (MessageLoop::runUntil (
        [clipboard]
        {
            const auto* scanner = clipboard->getScanner();
            return scanner == nullptr || ! scanner->isStillLoading();
        }));
    MessageLoop::runPosted();
}

TEST_F (BlockComponentTest, AnEffectAssetOfTheOtherGenerationIsRefusedWithoutATrace)
{
    buildView();
    addToLibrary ("Good.syx", effectFile (108, "Good"));
    auto* db = loadedLibrary();
    ASSERT_NE (db, nullptr);

    // An asset list: a table inside a host of the library, with the asset selected.
    struct AssetList final : juce::Component, iDBHost
    {
        AssetDB* getDataBase() override { return database; }
        juce::Array<int>* getCurrentlySelectedIndexes() override { return &selection; }
        int getLastSelectedIndex() override { return selection.getLast(); }
        AssetDB* database = nullptr;
        juce::Array<int> selection;
        juce::TableListBox table;
    } list;
    list.database = db;
    // The index is taken over assets of any type, and not over effects alone as for the recall
    // menu.
    list.selection.add (db->getAssetIndexOfFile (library.getChildFile ("Good.syx").getFullPathName(), AssetTypes::ANY));
    // The drag starts from the table, which knows no database; the cell has to find the host
    // through the table's parent.
    list.addAndMakeVisible (list.table);

    auto* target = cell (0, 4);
    const auto undos = graph.getNumUndos();
    gQOR_FX_MODEL_NUM = 1;
    EXPECT_EQ (target->getDropCursor ("rows", &list.table, {}), cursorTypes::NOOP);
    // The drop is made although the pointer refuses it, so the drop itself has to check.
    target->dropItem ("rows", &list.table, 5, 5, {});
    EXPECT_EQ (model (0, 4)->blockType, FilterBlock::emptyBlock) << "not even shunted";
    EXPECT_EQ (graph.getNumUndos(), undos);

    // The same asset goes through once the model fits, which shows that the generation was the
    // reason. The cell that takes it becomes the selected one.
    gQOR_FX_MODEL_NUM = 3;
    EXPECT_EQ (target->getDropCursor ("rows", &list.table, {}), cursorTypes::COPY);
    target->dropItem ("rows", &list.table, 5, 5, {});
    EXPECT_EQ (model (0, 4)->filterId, 108u);
    EXPECT_EQ (graph.getCurrentlySelectedBlockID(), (int) id (0, 4));
}

TEST_F (BlockComponentTest, TheCellMenuOffersEveryBlockOfTheModelInUseAndNoOther)
{
    // The shipped configuration of each model, as the configuration manager picks it, against the unit model of its
    // generation: an entry of a block the unit lacks would place a block the unit cannot hold.
    ConfigManager::setDocumentFolder (juce::File (QE_SOURCE_DIR).getChildFile ("resources"));
    for (const auto modelNumber : { 0, 1, 3 })
    {
        SCOPED_TRACE ("model " + juce::String (modelNumber));
        gQOR_FX_MODEL_NUM = modelNumber;
        const auto config = juce::parseXML (ConfigManager::getConfigFileFor (modelNumber));
        ASSERT_NE (config, nullptr);
        const auto* pool = config->getChildByName ("EffectPool");
        ASSERT_NE (pool, nullptr);
        // What the menu should offer: the ids in the configuration's pool, less the three fixed
        // blocks that have no place in a cell.
        std::set<int> expected;
        for (const auto* instance : pool->getChildWithTagNameIterator ("EffectPoolInstance"))
        {
            const auto id = instance->getIntAttribute ("id");
            const auto type = instance->getStringAttribute ("type").toLowerCase();
            if (type != "inputgate" && type != "output" && type != "controllers")
                expected.insert (id);
        }
        // Replaces the fixture's pool with the one under test. The empty grid and the view come
        // after it, so that the menu is built from the new list.
        graph.clear();
        graph.populateFilterList (*config);
        graph.createEmptyGrid();
        buildView();

        std::set<int> offered;
        const auto menu = cell (0, 1)->createMenu (nullptr);
        // Effect entries have ids 1 to 998, which are list positions plus one; items with other
        // ids are passed over.
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        {
            const auto& item = it.getItem();
            if (item.isSeparator || item.subMenu != nullptr || item.itemID < 1 || item.itemID >= 999)
                continue;
            const auto* entry = graph.getFilterListFilterByIndex (item.itemID - 1);
            ASSERT_NE (entry, nullptr) << item.text;
            const auto id = (int) entry->filterId;
            SCOPED_TRACE (item.text + " (" + juce::String (id) + ")");
            EXPECT_EQ (item.text, entry->name);
            EXPECT_TRUE (item.isEnabled) << "nothing is placed yet";
            // Model 3 is checked against the second protocol's block layouts, the others against
            // the first one's pool.
            const bool unitHasIt =
                modelNumber == 3 ? PROTOCOL2::getBlockLayout (id) != nullptr : PROTOCOL1::poolIndexOfId (id) >= 0;
            EXPECT_TRUE (unitHasIt) << "a block the unit model lacks";
            EXPECT_LE (id, modelNumber == 3 ? 170 : 168);
            offered.insert (id);
        }
        // Equal sets catch both an entry too many and a block the menu left out.
        EXPECT_EQ (offered, expected) << "the menu and the configuration differ";
        if (modelNumber != 3)
        {
            for (const auto secondGenerationOnly : { 169, 170 })
                EXPECT_EQ (offered.count (secondGenerationOnly), 0u) << secondGenerationOnly;
        }
    }
    // Both settings are global and are put back for the tests that follow.
    gQOR_FX_MODEL_NUM = 3;
    ConfigManager::setDocumentFolder ({});
}

TEST_F (BlockComponentTest, ADoubleClickBypassReachesTheUnit)
{
    GridUnitLink link (graph);
    place (0, 0, 107);
    buildView();
    auto* c = cell (0, 0);
    c->mouseDoubleClick (at (*c, bodyCentre (0, 0), false, juce::ModifierKeys::leftButtonModifier, {}, 80, 2));
    // The value reaches the unit through the link, not within the click itself, so the message
    // loop has to run.
    EXPECT_TRUE (MessageLoop::runUntil ([&link] { return link.unit.getParameter (107, 255) == 1; }));
    // The link ends with this test, so the graph is given the fixture's protocol again.
    graph.setProtocolSource ([this] { return &protocol; });
}
