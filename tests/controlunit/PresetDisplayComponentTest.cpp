/*
 * Drives the preset display inside a panel with its strip and preset manager. The strip holds the
 * preset's number and name, the display turns them into lines to paint, and typed numbers, names,
 * menu choices and wheel turns go back as recalls or renames. Most tests call the display's
 * handlers directly; those that depend on focus, dragging or the way of an event through the
 * window put the panel on the desktop first. Entry fields are released by a later message, so a
 * test has to run the message loop before it expects one to be gone.
 */
#include "PresetDisplayTestSupport.h"

#include "core/SettingsKeys.h"
#include "support/MessageLoop.h"
#include "support/PeerMouse.h"
#include "support/RepaintCounter.h"

using namespace PresetDisplayTestSupport;

namespace
{
struct PresetDisplayComponentTest : PanelFixture
{
    // Opens the number editor and sets its text without telling listeners. The reference holds
    // only while the field exists; closing it releases it with a later message, so tests may go on
    // using it until messages run.
    juce::TextEditor& typeNumber (const juce::String& text)
    {
        display->showPresetNumberEdit (true);
        auto* editor = display->getNumberEditor();
        editor->setText (text, false);
        return *editor;
    }

    // Calls the handler directly with a point on the display, so nothing but the display hears the
    // turn.
    void wheel (float deltaY) { display->mouseWheelMove (eventAt (*display, { 60, 20 }), notch (deltaY)); }
};
// The tests that give a window on the display the keyboard focus run alone: another test's window taking the
// display's focus would take their keys.
using PresetDisplayComponentTestOnTheDisplay = PresetDisplayComponentTest;
} // namespace

TEST_F (PresetDisplayComponentTest, TheSkinEntryPlacesTheMenuButtonZonesAndSize)
{
    EXPECT_EQ (display->getBounds().getWidth(), 400);
    EXPECT_EQ (display->getBounds().getHeight(), 60);
    EXPECT_EQ (display->getPresetMenuButton()->getBounds(), juce::Rectangle<int> (10, 10, 20, 20));
    // The number zone, where the number editor opens, covers the widest painted number with its separator.
    const auto font = display->getLinesToPaint()[0].font;
    // "C128 : " is the widest text the number can take, with the last bank's letter and three
    // digits. The next line makes sure that its measured width decides here and not the lower
    // limit of 32.
    const auto zoneWidth = juce::jmax (32, (int) std::ceil (font.getStringWidthFloat ("C128 : ")));
    EXPECT_GT (zoneWidth, 32) << "wider than twice the font size";
    // The zone begins where the menu button ends: 10 + 20 = 30.
    EXPECT_EQ (display->getNumberZone()->getBounds(), juce::Rectangle<int> (30, 10, zoneWidth, 20));
    EXPECT_EQ (display->getNameZone()->getX(), 30 + zoneWidth);
    EXPECT_EQ (display->getPresetMenuButton()->getTooltip(), "Presets");
    EXPECT_FALSE (display->isNameEditorShowing());
    EXPECT_FALSE (display->isNumberEditorShowing());
}

TEST_F (PresetDisplayComponentTest, TheUnitShowsTheBankLetterAndAnUnsyncedPresetAtHalfOpacity)
{
    openUnitSource();
    strip->presetNumber = 131;
    strip->presetName = "  Crunch";
    display->setAmpName ("Clean", 0);
    display->setAmpName ("(NOT USED)", 1);

    auto lines = display->getLinesToPaint();
    ASSERT_EQ (lines.size(), 3u);
    // Slot 131 is written as 130, since numbers start from zero here, with the letter of the
    // second bank in front. The blanks before the name are dropped.
    EXPECT_EQ (lines[0].text, "B130 : Crunch");
    EXPECT_EQ (lines[0].colour, juce::Colour (0xFF112233).withMultipliedAlpha (0.5f));
    EXPECT_EQ (lines[0].area.getPosition(), juce::Point<int> (0, -15));
    EXPECT_EQ (lines[1].text, "AMP 1 : Clean");
    EXPECT_EQ (lines[1].colour, juce::Colour (0xFF445566));
    EXPECT_EQ (lines[2].text, "AMP 2 : (NOT USED)");
    EXPECT_EQ (lines[2].colour, juce::Colour (0xFF445566).withMultipliedAlpha (0.5f)) << "amp1FontColor, faded";

    // Painted: the faded line is drawn at half the alpha of the full one.
    const juce::Rectangle<int> numberArea (0, 4, 60, 22);
    juce::Image faded (juce::Image::ARGB, 400, 60, true);
    {
        juce::Graphics g (faded);
        display->paint (g);
    }
    // States are counted from zero, so index 130 belongs to slot 131, the preset shown.
    presets->setPresetState (130, 2); // every slot's state after a complete sync of the unit's banks
    EXPECT_EQ (display->getLinesToPaint()[0].colour, juce::Colour (0xFF112233));
    juce::Image full (juce::Image::ARGB, 400, 60, true);
    {
        juce::Graphics g (full);
        display->paint (g);
    }
    const int opaque = maxAlpha (full, numberArea);
    // Without this lower limit a blank image would pass too, as half of nothing is nothing. The
    // strongest alpha in an area stands for its text, and the margin of 10 allows for smoothed
    // glyph edges.
    EXPECT_GE (opaque, 200);
    EXPECT_NEAR (maxAlpha (faded, numberArea), opaque / 2, 10);
    const int firstAmp = maxAlpha (full, { 40, 32, 170, 20 });
    EXPECT_GE (firstAmp, 200);
    // Both amp lines come from the same image, so only the fading of the second can make them
    // differ.
    EXPECT_NEAR (maxAlpha (full, { 220, 32, 170, 20 }), firstAmp / 2, 10) << "the (NOT USED) amp line";
}

TEST_F (PresetDisplayComponentTest, ARefreshPaintsAgainOnlyWhenTheLinesChangedSinceTheLastWholePaint)
{
    strip->presetName = "Folk";
    display->setAmpName ("Clean", 0);
    int repaints = 0;
    // From here on each repaint the display asks for is counted; nothing is painted by it, so the
    // test decides when a paint happens.
    RepaintCounter::install (*display, repaints);
    // The image is as large as the display, so the clip takes in all of it and the lines count as
    // shown.
    const auto paintWhole = [this]
    {
        juce::Image image (juce::Image::ARGB, display->getWidth(), display->getHeight(), true);
        juce::Graphics g (image);
        display->paint (g);
    };

    display->updateDisplay();
    EXPECT_EQ (repaints, 1) << "nothing painted yet";
    paintWhole();
    for (int tick = 0; tick < 5; ++tick)
        display->updateDisplay();
    EXPECT_EQ (repaints, 1) << "the strip's ticks ask again for what is shown";

    strip->presetName = "Rock";
    display->updateDisplay();
    EXPECT_EQ (repaints, 2) << "a new name";
    paintWhole();
    display->setAmpName ("Lead", 0);
    display->updateDisplay();
    EXPECT_EQ (repaints, 3) << "a new amp line";

    // A paint of a part of the display does not count as showing the lines.
    juce::Image part (juce::Image::ARGB, 10, 10, true);
    {
        juce::Graphics g (part);
        display->paint (g);
    }
    display->updateDisplay();
    EXPECT_EQ (repaints, 4);
}

TEST_F (PresetDisplayComponentTest, APresetFolderShowsTheNameAloneWithoutTheNumberZone)
{
    strip->presetName = "Folk";
    display->setUsingPresetFolder (true);
    EXPECT_EQ (display->getLinesToPaint()[0].text, "Folk");
    EXPECT_FALSE (display->getNumberZone()->isVisible());
    // With a preset folder in use there are no numbers to type, so the request is ignored.
    display->showPresetNumberEdit (true);
    EXPECT_FALSE (display->isNumberEditorShowing());

    display->setUsingPresetFolder (false);
    EXPECT_EQ (display->getLinesToPaint()[0].text, "000 : Folk");
    EXPECT_TRUE (display->getNumberZone()->isVisible());
}

TEST_F (PresetDisplayComponentTest, TypedNumbersRecallOnlyPresetsTheSourceHas)
{
    openBankSource ("Typed");
    // The recalled slot is the typed number plus 1 minus the offset: 27 with offset 0 gives 28,
    // and 1 with offset 1 gives 1. The source has 128 presets, so 128 with offset 0 would be slot
    // 129 and is refused, as is 0 with offset 1, which would be slot 0. "B5" names a bank this
    // source lacks, and "C" has no number.
    struct Case
    {
        const char* typed;
        int offset;
        int recalled; // 0: refused
    };
    const Case cases[] = { { "27", 0, 28 }, { "127", 0, 128 }, { "1", 1, 1 }, { "A128", 1, 128 },
                           { "128", 0, 0 }, { "B5", 0, 0 },    { "C", 0, 0 }, { "0", 1, 0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.typed) + " offset " + juce::String (c.offset));
        gQOR_FX_DISPLAY_OFFSET = c.offset;
        // Each case starts from a recall of 60, a slot that no case expects, so a refusal shows as
        // an unchanged 60.
        presets->recallPreset (60, PresetManager::currentSource, -1);
        auto& editor = typeNumber (c.typed);
        display->textEditorReturnKeyPressed (editor);
        if (c.recalled > 0)
        {
            EXPECT_EQ (presets->getRequestedRecall(), c.recalled);
            EXPECT_FALSE (display->isNumberEditorShowing());
        }
        else
        {
            EXPECT_EQ (presets->getRequestedRecall(), 60) << "nothing recalled";
            EXPECT_TRUE (display->isNumberEditorShowing()) << "the editor stays open";
            EXPECT_EQ (editor.getText(), c.typed) << "with the typed text";
            // Closes the field that the refusal left open, so the next case opens it afresh.
            display->showPresetNumberEdit (false);
        }
    }
}

TEST_F (PresetDisplayComponentTest, TheNumberEditorOpensWithTheNumberAndAnUnchangedNumberRecallsNothing)
{
    openBankSource ("Same");
    strip->presetNumber = 5;
    // The strip shows slot 5 while the last recall asked for 9. Taking over the unchanged "004" as
    // a new choice would replace the 9 by a 5.
    presets->recallPreset (9, PresetManager::currentSource, -1);
    auto& editor = typeNumber ("004");
    display->showPresetNumberEdit (false);
    display->showPresetNumberEdit (true);
    EXPECT_EQ (editor.getText(), "004");
    display->textEditorReturnKeyPressed (editor);
    EXPECT_FALSE (display->isNumberEditorShowing());
    EXPECT_EQ (presets->getRequestedRecall(), 9);
}

TEST_F (PresetDisplayComponentTest, TheWheelInTheNumberEditorWrapsAtTheSourcesCount)
{
    openBankSource ("Wheel");
    strip->presetNumber = 1;
    presets->recallPreset (9, PresetManager::currentSource, -1);
    auto& editor = typeNumber ("000");
    // Each turn starts from the text the one before left. With 128 presets and offset 0 the
    // numbers run from 000 to 127 and wrap at both ends.
    const std::tuple<float, const char*> turns[] = {
        { -1.0f, "127" }, { 1.0f, "000" }, { 1.0f, "001" }, { -1.0f, "000" }, { -1.0f, "127" }, { -1.0f, "126" },
    };
    for (const auto& [delta, shown] : turns)
    {
        wheel (delta);
        EXPECT_EQ (editor.getText(), shown);
    }
    EXPECT_EQ (presets->getRequestedRecall(), 9) << "turning only changes the text";
    EXPECT_EQ (strip->presetNumber, 1);

    // With offset 1 the same presets are numbered 001 to 128, so one step up from 128 leads to 001
    // and not to 000.
    gQOR_FX_DISPLAY_OFFSET = 1;
    editor.setText ("128", false);
    wheel (1.0f);
    EXPECT_EQ (editor.getText(), "001");
}

TEST_F (PresetDisplayComponentTest, EscapeCancelsTheNameAndEveryOtherWayOfLeavingAppliesIt)
{
    openBankSource ("Name");
    presets->recallPreset (3, PresetManager::currentSource, -1);
    strip->presetName = presets->getPresetName();
    const auto before = presets->getPresetName();
    juce::TextEditor* editor = nullptr;
    // Fetches the editor again at each opening, because the field may be a new one. An ASSERT
    // leaves only this lambda, not the test.
    const auto openName = [&]
    {
        display->showPresetNameEdit (true);
        editor = display->getNameEditor();
        ASSERT_NE (editor, nullptr);
    };

    openName();
    // The stored name may be padded with blanks at its end; the editor shows it without them.
    EXPECT_EQ (editor->getText(), before.trimEnd());
    editor->setText ("Escaped", false);
    display->textEditorEscapeKeyPressed (*editor);
    // Losing the focus and a click elsewhere still follow an Escape. Both normally apply the text,
    // so they have to find the edit already cancelled.
    display->textEditorFocusLost (*editor);
    display->showPresetNameEdit (false); // a click elsewhere
    EXPECT_FALSE (display->isNameEditorShowing());
    EXPECT_EQ (presets->getPresetName(), before);

    // The lambdas hold the editor pointer by reference, so each uses the field that openName has
    // just opened and not the one from when the table was built.
    const std::tuple<const char*, std::function<void()>> ways[] = {
        { "Returned", [&] { display->textEditorReturnKeyPressed (*editor); } },
        { "Unfocused", [&] { display->textEditorFocusLost (*editor); } },
        { "Clicked away",
          [&] {
              // The event comes from the strip, outside the display's zones, and so counts as a
              // click elsewhere.
              display->mouseDown (eventAt (*strip, { 5, 5 }));
          } },
    };
    for (const auto& [typed, leave] : ways)
    {
        SCOPED_TRACE (typed);
        openName();
        editor->setText (typed, false);
        leave();
        EXPECT_FALSE (display->isNameEditorShowing());
        EXPECT_EQ (presets->getPresetName(), typed);
        EXPECT_TRUE (presets->hasChanged());
    }
}

// In a window, with the keyboard focus moving as it does for a user: a click on the name opens the editor, Escape
// and a click elsewhere leave the name alone, typing and a click elsewhere apply it.
TEST_F (PresetDisplayComponentTestOnTheDisplay, ClickingAwayAppliesTheTypedNameUnlessEscapeCancelledIt)
{
    openBankSource ("Window");
    presets->recallPreset (3, PresetManager::currentSource, -1);
    strip->presetName = presets->getPresetName();
    const auto before = presets->getPresetName();
    // A component gets the keyboard focus only within a window, so the panel needs one before the
    // first click.
    panel->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    panel->setVisible (true);
    PeerMouse mouse (*panel);
    juce::TextEditor* editor = nullptr;
    // The press and the release go through the window, so the framework moves the focus as well.
    // The pointer is fetched afterwards, since the click is what creates the field.
    const auto clickName = [&]
    {
        mouse.down (*display->getNameZone(), { 20, 5 });
        mouse.up (*display->getNameZone(), { 20, 5 });
        editor = display->getNameEditor();
    };
    const auto clickElsewhere = [&]
    {
        mouse.down (*strip, { 5, 120 });
        mouse.up (*strip, { 5, 120 });
        MessageLoop::runPosted(); // the editor's focus loss arrives as a message
    };

    clickName();
    ASSERT_TRUE (display->isNameEditorShowing());
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (editor->hasKeyboardFocus (false));
    editor->insertTextAtCaret ("Cancelled");
    editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    // Waits through the message loop, so the test holds whether the editor closes within the key
    // press or with a later message.
    EXPECT_TRUE (MessageLoop::runUntil ([this] { return ! display->isNameEditorShowing(); }));
    clickElsewhere();
    EXPECT_EQ (presets->getPresetName(), before);

    clickName();
    ASSERT_TRUE (display->isNameEditorShowing());
    // The name ends up as exactly "Applied", so the insertion has to replace the old name and not
    // add to it.
    editor->insertTextAtCaret ("Applied");
    clickElsewhere();
    EXPECT_FALSE (display->isNameEditorShowing());
    EXPECT_EQ (presets->getPresetName(), "Applied");
    // Takes the window away, so that it cannot hold the focus during a later test.
    panel->removeFromDesktop();
}

TEST_F (PresetDisplayComponentTest, DraggingFromTheDisplayStartsADragOfIt)
{
    panel->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    panel->setVisible (true);
    display->showPresetNameEdit (true);
    {
        PeerMouse mouse (*panel);
        // The press alone has to close the name editor, before any movement turns it into a drag.
        mouse.down (*display->getNumberZone(), { 5, 5 });
        EXPECT_FALSE (display->isNameEditorShowing()) << "the press closed the name editor";
        // Moves in several steps, as a hand does, so the display gets a series of drag events and
        // not one jump.
        mouse.dragInSteps (*display->getNumberZone(), { 60, 40 }, 5);
        EXPECT_TRUE (display->isDragAndDropActive());
        EXPECT_EQ (display->getCurrentDragDescription(), "");
        mouse.up (*display->getNumberZone(), { 60, 40 });
    }
    // The drag ends with a later message, so the window has to stay until the display reports no
    // drag.
    EXPECT_TRUE (MessageLoop::runUntil ([this] { return ! display->isDragAndDropActive(); }));
    panel->removeFromDesktop();
}

// Every framework text field keeps the desktop's mouse poll running while it exists: the display has its entry
// fields only while they are edited, and a field reopened before its release stays.
TEST_F (PresetDisplayComponentTest, TheEntryFieldsExistOnlyWhileEdited)
{
    openBankSource ("Fields");
    presets->recallPreset (3, PresetManager::currentSource, -1);
    strip->presetName = presets->getPresetName();
    EXPECT_EQ (display->getNameEditor(), nullptr);
    EXPECT_EQ (display->getNumberEditor(), nullptr);

    display->showPresetNameEdit (true);
    ASSERT_NE (display->getNameEditor(), nullptr);
    EXPECT_TRUE (display->isParentOf (display->getNameEditor()));
    EXPECT_EQ (display->getNumberEditor(), nullptr) << "only the field being edited";
    display->getNameEditor()->setText ("Committed", false);
    // The handler is given the very field it closes. That is why the field's release is left to a
    // later message: it must outlive the call that is using it.
    display->textEditorReturnKeyPressed (*display->getNameEditor());
    EXPECT_EQ (presets->getPresetName(), "Committed") << "the typed text is taken before the field goes";
    EXPECT_TRUE (MessageLoop::runUntil ([this] { return display->getNameEditor() == nullptr; }));

    display->showPresetNumberEdit (true);
    ASSERT_NE (display->getNumberEditor(), nullptr);
    display->textEditorEscapeKeyPressed (*display->getNumberEditor());
    display->showPresetNumberEdit (true); // opened again before the release came
    MessageLoop::runPosted();
    ASSERT_NE (display->getNumberEditor(), nullptr) << "a field in use is kept";
    EXPECT_TRUE (display->isNumberEditorShowing());
    display->showPresetNumberEdit (false);
    EXPECT_TRUE (MessageLoop::runUntil ([this] { return display->getNumberEditor() == nullptr; }));
}

TEST_F (PresetDisplayComponentTest, APressOnTheNameZoneKeepsTheNameEditorOpen)
{
    display->showPresetNameEdit (true);
    // The events carry the component that was pressed, and the display goes by that. Neither the
    // name zone nor the editor itself counts as a click elsewhere.
    display->mouseDown (eventAt (*display->getNameZone(), { 3, 3 }));
    EXPECT_TRUE (display->isNameEditorShowing());
    display->mouseDown (eventAt (*display->getNameEditor(), { 3, 3 }));
    EXPECT_TRUE (display->isNameEditorShowing());
    // Leaves by Escape, so the test applies no name.
    display->textEditorEscapeKeyPressed (*display->getNameEditor());
}

TEST_F (PresetDisplayComponentTest, TheEditorsTakeOnlyTheirCharactersUpToTheirLength)
{
    display->showPresetNumberEdit (true);
    auto* number = display->getNumberEditor();
    number->setText ({}, false);
    // The "x" and the "-" are left out, which gives "b1337", and the limit of four characters cuts
    // that to "b133", enough for a bank letter and three digits.
    number->insertTextAtCaret ("b1x3-37");
    EXPECT_EQ (number->getText(), "b133");

    display->showPresetNameEdit (true);
    auto* name = display->getNameEditor();
    name->setText ({}, false);
    // The accented letter is left out and the rest is cut at 31 characters: "Caf ~ 0123456789 "
    // takes 17 and the letters "a" to "n" take 14.
    name->insertTextAtCaret (juce::String::fromUTF8 ("Caf\xc3\xa9 ~ 0123456789 abcdefghijklmnopqrstuvwxyz"));
    EXPECT_EQ (name->getText(), "Caf ~ 0123456789 abcdefghijklmn");
    display->textEditorEscapeKeyPressed (*name);
}

TEST_F (PresetDisplayComponentTest, ChoosingBankCPresetFiveRecallsSlot261)
{
    openUnitSource();
    // A menu answer is the slot number itself. The two banks before C hold 128 presets each, so
    // the fifth of bank C is 2 * 128 + 5 = 261.
    dialogs.answer (261);
    display->showPresetSelectMenu();
    EXPECT_EQ (strip->presetNumber, 261);
    EXPECT_EQ (presets->getRequestedRecall(), 261);

    const auto before = presets->getRequestedRecall();
    dialogs.answer (0); // dismissed
    display->showPresetSelectMenu();
    EXPECT_EQ (strip->presetNumber, 261);
    EXPECT_EQ (presets->getRequestedRecall(), before);
}

TEST_F (PresetDisplayComponentTest, WithoutASourceNoMenuIsShown)
{
    display->showPresetSelectMenu(); // an unscripted menu would fail the test
    EXPECT_TRUE (dialogs.lastMenu.empty());
}

TEST_F (PresetDisplayComponentTest, ABankFileMenuRecallsTheChosenPresetAtTheMenuButton)
{
    openBankSource ("Bank");
    dialogs.answer (12);
    display->showPresetSelectMenu();
    ASSERT_EQ (dialogs.lastMenu.size(), 128u);
    // Both the number and the bank's names count from zero while slots count from one, so answer
    // 12 recalls slot 12, whose name is "Bank 11".
    EXPECT_EQ (dialogs.lastMenu.front().text, "000 : Bank 0");
    EXPECT_EQ (strip->presetNumber, 12);
    EXPECT_EQ (presets->getCurrentPresetIndex(), 12);
    EXPECT_EQ (presets->getPresetName().trimEnd(), "Bank 11");
}

// One notch of a real wheel, delivered through the window as the system delivers it: the display passes it to the
// strip only where the wheel setting asks, and the strip steps once although it also hears the display's events.
TEST_F (PresetDisplayComponentTest, OneWheelNotchStepsThePresetOnceWhereTheSettingAsks)
{
    openBankSource ("Notch");
    panel->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    panel->setVisible (true);
    PeerMouse mouse (*panel);
    // About 0.195, far less than a whole unit. The step has to follow from the direction, as
    // rounding this amount would give no step.
    constexpr float realNotch = 50.0f / 256.0f; // what the X11 peer reports for one notch

    struct Case
    {
        const char* where;
        int option;
        juce::Point<int> at;
        int steps;
    };
    // Option 1 steps at each point tried and option 0 at none; option 2 steps over the number and
    // the menu button but not over the name. The button covers x 10 to 30, the number zone begins
    // at 30, and x 200 lies on the name.
    const Case cases[] = {
        { "name, wheel steps", 1, { 200, 20 }, 1 },  { "amp line, wheel steps", 1, { 200, 50 }, 1 },
        { "number, wheel steps", 1, { 40, 20 }, 1 }, { "name, wheel off", 0, { 200, 20 }, 0 },
        { "bare, wheel off", 0, { 200, 50 }, 0 },    { "name, number only", 2, { 200, 20 }, 0 },
        { "number, number only", 2, { 40, 20 }, 1 }, { "menu button, number only", 2, { 15, 15 }, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.where);
        gQOR_FX_PSM_MOUSEWHEEL_OPTION = c.option;
        // Each case starts from 50, in the middle of the range, so no wrap can hide a wrong count.
        strip->presetNumber = 50;
        mouse.wheel (*display, c.at, realNotch);
        // If the display and the strip both acted on the one event, this would read 52 and not 51.
        EXPECT_EQ (strip->presetNumber, 50 + c.steps);
        mouse.wheel (*display, c.at, -realNotch);
        // The notch back has to undo the first. Where the wheel is off, a step taken only
        // downwards would show here as 49.
        EXPECT_EQ (strip->presetNumber, 50);
    }
    panel->removeFromDesktop();
}
