// The interpolator test dialog: it shows and writes the filter's gain multipliers and the interpolator cutoff, sets
// the test switches, and opens from the settings menu with Control held.

#include "controlunit/DebugDialog.h"
#include "controlunit/ControlLayoutManager.h"
#include "controlunit/ControlStripMenus.h"
#include "core/EngineConstants.h"
#include "core/QorFxFilter.h"
#include "skins/SkinManager.h"
#include "support/LayoutChecks.h"
#include "support/NullProtocol.h"
#include "support/ScriptedDialogs.h"
#include "widgets/QorFxKnob.h"
#include "windows/Nyo_LookAndFeel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// Saves the process-wide cutoff and test switches around each test. The modifier keys are cleared
// as well, since one test sets Ctrl and later ones would otherwise see it held.
struct DebugDialogTest : testing::Test
{
    void SetUp() override
    {
        savedCutoff = gInterpCutoff;
        savedTest = gTestInterp;
        savedTestIR = gTestInterpIR;
    }

    void TearDown() override
    {
        gInterpCutoff = savedCutoff;
        gTestInterp = savedTest;
        gTestInterpIR = savedTestIR;
        juce::ModifierKeys::currentModifiers = {};
    }

    /** Turns a knob to a position (0 .. 1 of its travel) as the user does. */
    static void turn (DebugDialog& dialog, QorFxKnob& knob, double position)
    {
        // Calling the listener directly makes the write happen before turn() returns, without a
        // message loop.
        knob.setValueReal (position);
        dialog.changeListenerCallback (&knob);
    }

    QorFxFilter filter;
    float savedCutoff = 0.0f;
    bool savedTest = false, savedTestIR = false;
};
} // namespace

TEST_F (DebugDialogTest, OpensWithTheFiltersMultipliersAndTheCutoff)
{
    // Two different gains, so that knobs wired to the wrong multiplier would show.
    filter.inputGainMultiplier = 4.0;
    filter.outputGainMultiplier = 1.5;
    gInterpCutoff = 2.0f / 3.0f;
    DebugDialog dialog (&filter);
    EXPECT_EQ (dialog.getBounds(), juce::Rectangle<int> (0, 0, 400, 400));
    // The knobs are read with a tolerance, but the stored values further down are compared
    // exactly: even writing back a slightly rounded knob value would fail.
    EXPECT_NEAR (dialog.getInputGainKnob().getValue(), 4.0, 0.05);
    EXPECT_NEAR (dialog.getOutputGainKnob().getValue(), 1.5, 0.05);
    EXPECT_NEAR (dialog.getCutoffKnob().getValue(), 2.0 / 3.0, 0.005);
    EXPECT_EQ (dialog.getOkButton().getBounds(), juce::Rectangle<int> (300, 360, 80, 24));
    EXPECT_EQ (dialog.getSnapshotButton().getBounds(), juce::Rectangle<int> (10, 360, 100, 24));
    EXPECT_EQ (dialog.getTestDriveButton().getBounds(), juce::Rectangle<int> (10, 212, 100, 24));
    // Opening writes nothing back.
    EXPECT_EQ (filter.inputGainMultiplier, 4.0);
    EXPECT_EQ (gInterpCutoff, 2.0f / 3.0f);
}

TEST_F (DebugDialogTest, ItsTextsAreWholeAndApart)
{
    DebugDialog dialog (&filter);
    Nyo_LookAndFeel look; // the editor's own
    dialog.setLookAndFeel (&look);
    expectTidyLayout (dialog, "the debug dialog");
    // The look is destroyed before the dialog, being declared after it, so the dialog must let go
    // of it here.
    dialog.setLookAndFeel (nullptr);
}

TEST_F (DebugDialogTest, TheKnobsWriteTheMultipliersAndTheCutoffOverTheirWholeTravel)
{
    DebugDialog dialog (&filter);
    turn (dialog, dialog.getInputGainKnob(), DebugDialog::gainToPosition (4.0));
    EXPECT_NEAR (filter.inputGainMultiplier, 4.0, 0.05);
    turn (dialog, dialog.getOutputGainKnob(), 1.0);
    EXPECT_NEAR (filter.outputGainMultiplier, 10.0, 1e-9);
    // The second turn must have left the first multiplier alone: about 4 against 10.
    EXPECT_EQ (filter.inputGainMultiplier == filter.outputGainMultiplier, false);

    turn (dialog, dialog.getCutoffKnob(), 0.0);
    // The bottom of the travel is 0.001, not 0, so the knob cannot bring the cutoff to zero.
    EXPECT_NEAR (gInterpCutoff, 0.001f, 1e-6f);
    turn (dialog, dialog.getCutoffKnob(), 1.0);
    EXPECT_NEAR (gInterpCutoff, 1.0f, 1e-6f);
}

TEST_F (DebugDialogTest, TheTestSwitchesFollowTheirButtons)
{
    gTestInterp = false;
    gTestInterpIR = false;
    DebugDialog dialog (&filter);
    EXPECT_FALSE (dialog.getTestSwitch().getToggleState());
    dialog.getTestSwitch().setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (gTestInterp);
    dialog.getTestDriveButton().triggerClick();
    // triggerClick() only posts the click, so messages have to be dispatched before the switch
    // changes. The toggle above notifies synchronously and needs no wait.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_TRUE (gTestInterpIR);
}

TEST_F (DebugDialogTest, OpensFromTheSettingsMenuWithControlHeldOnly)
{
    ScriptedDialogsScope scope;
    auto* skins = SkinManager::getInstance();
    ControlLayoutManager strip (&filter, skins);
    NullProtocol unitProtocol; // the editor's unit: the settings menu offers its configuration items
    strip.protocol = &unitProtocol;

    // Answer 0 dismisses the menu, which still leaves its items in lastMenu for inspection.
    scope.dialogs.answer (0);
    strip.showSettingsMenu();
    for (const auto& item : scope.dialogs.lastMenu)
        EXPECT_NE (item.id, ControlStripMenus::settingsDebug) << "offered without Control";

    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::ctrlModifier;
    // Both answers are queued before the menu opens: the first picks the item, the second handles
    // the dialog that this brings up during the same call.
    scope.dialogs.answer (ControlStripMenus::settingsDebug);
    bool shown = false;
    scope.dialogs.answerModal (
        [&shown] (juce::Component& content)
        {
            shown = dynamic_cast<DebugDialog*> (&content) != nullptr;
            return 1;
        });
    strip.showSettingsMenu();
    EXPECT_TRUE (shown);
    ASSERT_FALSE (scope.dialogs.getShown().empty());
    EXPECT_EQ (scope.dialogs.getShown().back().title, "Debug...");
    // An answer left over would mean that the menu or the dialog did not come up.
    EXPECT_FALSE (scope.dialogs.hasUnusedAnswers());
    // unitProtocol is destroyed before the strip, so the strip must not keep the pointer.
    strip.protocol = nullptr;
}

TEST_F (DebugDialogTest, AKnobWritesOnlyWhileItHoldsTheModelsLock)
{
    DebugDialog dialog (&filter);
    // The knob stands at 1.0 while the global is put to 0.5, so the delayed write can be seen as a
    // change from 0.5 to 1.0.
    dialog.getCutoffKnob().setValueReal (1.0);
    gInterpCutoff = 0.5f;

    // The clock thread is inside its processing: the write must wait for it.
    juce::WaitableEvent locked, release;
    std::thread clockThread (
        [&]
        {
            // The lock has to be held by a thread other than the writer's: a juce::CriticalSection
            // lets its owner enter again, and the write would not wait.
            const juce::ScopedLock sl (filter.getModelLock());
            locked.signal();
            release.wait (10000);
        });
    // The writer may start only once the lock is known to be taken; otherwise it could get in
    // first.
    ASSERT_TRUE (locked.wait (10000));
    std::atomic<bool> written { false };
    std::thread writer (
        [&]
        {
            dialog.changeListenerCallback (&dialog.getCutoffKnob());
            written = true;
        });
    juce::WaitableEvent never;
    // Nobody signals this event, so the wait is a plain pause of 200 ms.
    never.wait (200); // a write that does not wait for the lock is done long before this
    EXPECT_FALSE (written.load());
    EXPECT_EQ (gInterpCutoff, 0.5f);
    // The release must precede the joins, since the writer cannot finish while the clock thread
    // holds the lock.
    release.signal();
    writer.join();
    clockThread.join();
    EXPECT_TRUE (written.load());
    EXPECT_NEAR (gInterpCutoff, 1.0f, 1e-6f);
}

// The knobs draw the skin's own dial and ring, and each name is read whole above its dial, never drawn over it.
TEST_F (DebugDialogTest, EachKnobNameIsWholeAndClearOfItsDial)
{
    auto* skins = SkinManager::getInstance();
    ASSERT_TRUE (skins->loadDocument (juce::File (QE_SOURCE_DIR).getChildFile ("resources/Skins/QE.sqory")).wasOk());
    // Restores the shared skin manager on any exit from here on. Being declared before the dialog,
    // the guard runs after the dialog is gone.
    const juce::ScopeGuard unskinned { [skins]
                                       {
                                           skins->clearXML();
                                           skins->clearCaches();
                                       } };
    for (const auto* picture : { "common_knob.png", "common_knob_bg.png", "common_knob_readout.png" })
        EXPECT_TRUE (skins->findImage (juce::String (picture).hashCode64()).isValid()) << "the skin lacks " << picture;

    DebugDialog dialog (&filter);
    Nyo_LookAndFeel look;
    dialog.setLookAndFeel (&look);
    for (auto* knob : { &dialog.getInputGainKnob(), &dialog.getOutputGainKnob(), &dialog.getCutoffKnob() })
    {
        auto& name = knob->getNameLabel();
        SCOPED_TRACE (name.getLabel());
        // Laid out as the label draws it: fitted into its box in its font, in as many lines as it allows.
        juce::GlyphArrangement glyphs;
        // The last argument, a minimum horizontal scale of 1, forbids squeezing the text, so a
        // name that is too long has to shrink or be cut, and the checks below catch both.
        glyphs.addFittedText (name.getPaintFont(), name.getLabel(), 0.0f, 0.0f, (float) name.getWidth(),
                              (float) name.getHeight(), juce::Justification::centred, QorFxLabel::maximumLines, 1.0f);
        juce::String shown;
        for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        {
            shown << glyphs.getGlyph (i).getCharacter();
            EXPECT_NEAR (glyphs.getGlyph (i).getBounds().getHeight(), name.getPaintFont().getHeight(), 0.01f)
                << "the name is shrunk to fit";
        }
        // Spaces and line breaks are ignored because wrapping may change them; any other
        // difference is lost or replaced text.
        EXPECT_EQ (shown.removeCharacters (" \n"), name.getLabel().removeCharacters (" ")) << "the name is cut";

        const auto dial = inkBounds (knob->getOverlay());
        const auto text = inkBounds (name);
        // Empty rectangles intersect nothing, so without these two checks an undrawn dial or name
        // would pass the overlap test.
        EXPECT_FALSE (dial.isEmpty()) << "no dial drawn";
        EXPECT_FALSE (text.isEmpty()) << "no name drawn";
        EXPECT_FALSE (text.intersects (dial))
            << "the name at " << text.toString() << " is drawn over the dial at " << dial.toString();
        EXPECT_TRUE (knob->getLocalBounds().contains (text));
    }
    expectTidyLayout (dialog, "the debug dialog with the skin's knobs");
    dialog.setLookAndFeel (nullptr);
}
